#include "kgui20/help/rssearchdialog.h"
#include "kgui20/help/rshelpwindow.h"
#include "kgui20/mainwindow/rscommands.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
enum Role { KindRole = Qt::UserRole, TargetRole };
enum Kind { Page = 1, Help = 2, Command = 3 };

bool containsAll(const QString& text, const QStringList& words)
{
    for (const QString& w : words)
        if (!text.contains(w, Qt::CaseInsensitive))
            return false;
    return !words.isEmpty();
}

template <typename F>
void walk(rsNaviNode* node, const F& f)
{
    f(node);
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), f);
}
} // namespace

rsSearchDialog::rsSearchDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("rsSearchDialog"));
    setWindowTitle(QStringLiteral("Suche"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(QStringLiteral("Suchbegriff"));
    m_edit->setClearButtonEnabled(true);
    auto* find = new QPushButton(QStringLiteral("Suchen"), this);
    row->addWidget(m_edit, 1);
    row->addWidget(find);
    layout->addLayout(row);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    layout->addWidget(m_note);
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(find, &QPushButton::clicked, this, [this] { search(m_edit->text()); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { search(m_edit->text()); });
    connect(m_list, &QListWidget::itemActivated, this, &rsSearchDialog::open);
    resize(560, 420);
}

QString rsSearchDialog::text() const { return m_edit->text(); }

void rsSearchDialog::search(const QString& text)
{
    m_edit->setText(text);
    m_list->clear();
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        m_note->setText(QStringLiteral("Bitte geben Sie einen Suchbegriff ein."));
        return;
    }
    auto add = [this](const QString& line, int kind, const QString& target) {
        auto* item = new QListWidgetItem(line, m_list);
        item->setData(KindRole, kind);
        item->setData(TargetRole, target);
    };
    // The commands of the current mode by their caption, first: a hit runs the command as its
    // ribbon button does.
    rsCommands* commands = rsCommands::getInstance();
    for (const rsCommandRow& r : commands->rows()) {
        const QAction* a = commands->action(r.id);
        if (!a || !a->isVisible() || !a->isEnabled() || !containsAll(r.caption, words))
            continue;
        add(QStringLiteral("Befehl: %1 (%2 › %3)").arg(r.caption, r.tab, r.group), Command, QString::number(r.id));
    }
    if (rsNaviTreeBase_* tree = rs_getNaviTree()) {
        for (rsNaviNode* top : tree->topLevelNodes())
            walk(top, [&](rsNaviNode* n) {
                if (!n->isVisible() || n->getDlgPath().isEmpty())
                    return;
                const QString where = n->getTitlePath(QStringLiteral(" > "));
                if (containsAll(n->getTitle(), words)) {
                    add(QStringLiteral("Eingabe: ") + where, Page, n->getDlgPath());
                    return;
                }
                for (const auto& field : n->getFields())
                    if (containsAll(field.second, words)) {
                        add(QStringLiteral("Eingabe: %1 - %2").arg(where, field.second), Page, n->getDlgPath());
                        return;
                    }
            });
    }
    for (const QString& page : rsHelpWindow::search(words.join(QLatin1Char(' '))))
        add(QStringLiteral("Hilfe: ") + rsHelpWindow::pageTitle(page), Help, page);
    m_note->setText(m_list->count() == 0
                        ? QStringLiteral("Zu \"%1\" wurde nichts gefunden.").arg(text.simplified())
                        : QStringLiteral("%1 Treffer zu \"%2\". Ein Doppelklick öffnet den Treffer.").arg(m_list->count()).arg(text.simplified()));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void rsSearchDialog::reset()
{
    m_edit->clear();
    m_list->clear();
    m_note->clear();
}

QStringList rsSearchDialog::hits() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

bool rsSearchDialog::activate(int row)
{
    QListWidgetItem* item = m_list->item(row);
    if (!item)
        return false;
    open(item);
    return true;
}

void rsSearchDialog::open(QListWidgetItem* item)
{
    const QString target = item->data(TargetRole).toString();
    if (item->data(KindRole).toInt() == Command) {
        // The search steps aside, so what the command shows is not behind it.
        QAction* a = rsCommands::getInstance()->action(target.toInt());
        if (!a || !a->isVisible() || !a->isEnabled()) {
            m_note->setText(QStringLiteral("Dieser Befehl steht im aktuellen Programmteil nicht zur Verfügung."));
            return;
        }
        hide();
        a->trigger();
    } else if (item->data(KindRole).toInt() == Help) {
        rsHelpWindow::instance()->showPage(QString(), target);
    } else if (rsCommonMainWindow* w = rs_getCommonMainWindow()) {
        w->openDialog(target);
        w->activateWindow();
    }
}
