#include "kgui20/dataview/rsprintchoicedialog.h"
#include "kgui20/dataview/rsformprint.h"
#include "qorservices512/message.h"
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

rsPrintChoiceDialog::rsPrintChoiceDialog(QWidget* parent, const rsFviewTreeNode& tree, const QString& title) : QDialog(parent)
{
    setObjectName(QStringLiteral("rsPrintChoiceDialog"));
    setWindowTitle(QStringLiteral("Drucken"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("<b>%1</b><br>Wählen Sie die Seiten, die gedruckt werden sollen:").arg(title.toHtmlEscaped()), this);
    intro->setObjectName(QStringLiteral("intro"));
    layout->addWidget(intro);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("pages"));
    for (const rsFviewTreeNode::Page& p : tree.pages) {
        auto* item = new QListWidgetItem(rsFormPrint::pageTitle(p.id), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(p.selected ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    const struct
    {
        const char* name;
        const char* caption;
        Answer answer;
        QDialogButtonBox::ButtonRole role;
    } kinds[] = {{"print", "Drucken", Print, QDialogButtonBox::AcceptRole},
                 {"preview", "Vorschau", Preview, QDialogButtonBox::ActionRole},
                 {"printer", "Druckereinstellungen", PrinterSetup, QDialogButtonBox::ActionRole},
                 {"cancel", "Abbrechen", Cancelled, QDialogButtonBox::RejectRole}};
    for (const auto& k : kinds) {
        QPushButton* b = buttons->addButton(QString::fromUtf8(k.caption), k.role);
        b->setObjectName(QLatin1String(k.name));
        b->setAutoDefault(false);
        const Answer a = k.answer;
        connect(b, &QPushButton::clicked, this, [this, a] { choose(a); });
    }
    layout->addWidget(buttons);
    resize(520, 420);
}

void rsPrintChoiceDialog::choose(Answer answer)
{
    if (answer == Cancelled) {
        m_answer = Cancelled;
        reject();
        return;
    }
    if (answer != PrinterSetup) {
        bool any = false;
        for (int i = 0; i < m_list->count(); ++i)
            any = any || m_list->item(i)->checkState() == Qt::Checked;
        if (!any) {
            QorServices::Message::message(this, QStringLiteral("Drucken"),
                                          QStringLiteral("Bitte wählen Sie mindestens eine Seite aus, die gedruckt werden soll."));
            return;
        }
    }
    m_answer = answer;
    accept();
}

void rsPrintChoiceDialog::applyTo(rsFviewTreeNode& tree) const
{
    for (int i = 0; i < tree.pages.size() && i < m_list->count(); ++i)
        tree.pages[i].selected = m_list->item(i)->checkState() == Qt::Checked;
}
