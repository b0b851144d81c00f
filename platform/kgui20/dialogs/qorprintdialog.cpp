#include "kgui20/dialogs/qorprintdialog.h"
#include "qorservices512/interaction.h"
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace QOR {

PrintDialog::PrintDialog(QWidget* parent)
    : QDialog(parent), m_pageGroup(new QGroupBox(QStringLiteral("Seiten"), this)), m_choice(new QButtonGroup(this)),
      m_pageEdit(new QLineEdit(this)), m_copyGroup(new QGroupBox(QStringLiteral("Exemplare"), this)), m_copies(new QSpinBox(this))
{
    setObjectName(QStringLiteral("printdialog"));
    setWindowTitle(QStringLiteral("Drucken"));
    auto* column = new QVBoxLayout(this);
    auto* pageColumn = new QVBoxLayout(m_pageGroup);
    auto* all = new QRadioButton(QStringLiteral("Alle Seiten"), m_pageGroup);
    auto* some = new QRadioButton(QStringLiteral("Seiten:"), m_pageGroup);
    m_choice->addButton(all, 0);
    m_choice->addButton(some, 1);
    all->setChecked(true);
    pageColumn->addWidget(all);
    auto* row = new QHBoxLayout;
    row->addWidget(some);
    m_pageEdit->setPlaceholderText(QStringLiteral("z. B. 1-3, 5"));
    row->addWidget(m_pageEdit);
    pageColumn->addLayout(row);
    connect(m_pageEdit, &QLineEdit::textEdited, some, [some] { some->setChecked(true); });
    column->addWidget(m_pageGroup);
    auto* copyForm = new QFormLayout(m_copyGroup);
    m_copies->setRange(1, 99);
    copyForm->addRow(QStringLiteral("Anzahl:"), m_copies);
    column->addWidget(m_copyGroup);
    m_pageGroup->hide();
    m_copyGroup->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Drucken"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

void PrintDialog::showPageChoice(int first, int last, const QString& text, const QList<int>& pages, int selection)
{
    m_first = std::min(first, last);
    m_last = std::max(first, last);
    if (!text.isEmpty())
        static_cast<QVBoxLayout*>(m_pageGroup->layout())->insertWidget(0, new QLabel(text, m_pageGroup));
    QStringList listed;
    for (int p : pages)
        listed << QString::number(p);
    m_pageEdit->setText(listed.join(QStringLiteral(", ")));
    setAllPages(selection == 0);
    m_pageGroup->show();
}

void PrintDialog::showCopyChoice() { m_copyGroup->show(); }

void PrintDialog::setAllPages(bool all) { m_choice->button(all ? 0 : 1)->setChecked(true); }

int PrintDialog::exec() { return QorServices::execDialog(this); }

bool PrintDialog::parsePages(const QString& text, int first, int last, QList<int>& pages)
{
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d{1,6})\\s*(?:-\\s*(\\d{1,6})\\s*)?$"));
    QList<int> out;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = part.match(piece);
        if (!m.hasMatch())
            return false;
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
        if (from < first || to > last || from > to)
            return false;
        for (int p = from; p <= to; ++p)
            if (!out.contains(p))
                out << p;
    }
    std::sort(out.begin(), out.end());
    pages = out;
    return true;
}

QList<int> PrintDialog::pages() const
{
    QList<int> out;
    if (m_pageGroup->isHidden())
        return out;
    if (m_choice->checkedId() == 0) {
        for (int p = m_first; p <= m_last; ++p)
            out << p;
        return out;
    }
    parsePages(m_pageEdit->text(), m_first, m_last, out);
    return out;
}

int PrintDialog::copies() const { return m_copyGroup->isHidden() ? 1 : m_copies->value(); }

} // namespace QOR
