#include "kgui20/dialogs/combochoicedialog.h"
#include "qorservices512/interaction.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace QOR {

namespace {
// A wrapped plain-text line of a choice dialog.
void addChoiceText(QDialog* dialog, QVBoxLayout* layout, const QString& text)
{
    auto* label = new QLabel(text, dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
}

// The optional further text and the German OK and Abbrechen buttons below the choice.
void addChoiceFooter(QDialog* dialog, QVBoxLayout* layout, const QString& furtherText)
{
    if (!furtherText.isEmpty())
        addChoiceText(dialog, layout, furtherText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}
} // namespace

ComboChoiceDialog::ComboChoiceDialog(const QString& title, const QString& text, const QString& label,
                                     const QStringList& entries, const QString& furtherText, int preselected,
                                     bool editable, QWidget* parent)
    : QDialog(parent), m_combo(new QComboBox(this))
{
    setObjectName(QStringLiteral("ComboChoiceDialog"));
    setWindowTitle(title);
    m_combo->addItems(entries);
    m_combo->setEditable(editable);
    m_combo->setCurrentIndex(preselected >= 0 && preselected < entries.size() ? preselected : 0);
    auto* layout = new QVBoxLayout(this);
    addChoiceText(this, layout, text);
    auto* form = new QFormLayout;
    form->addRow(label, m_combo);
    layout->addLayout(form);
    addChoiceFooter(this, layout, furtherText);
}

int ComboChoiceDialog::exec()
{
    // Through the seam, so a test answers it as a user would.
    return QorServices::execDialog(this, windowTitle());
}

int ComboChoiceDialog::getSelection() const { return m_combo->currentIndex(); }
void ComboChoiceDialog::setSelection(int index) { m_combo->setCurrentIndex(index); }

RadioChoiceDialog::RadioChoiceDialog(const QString& title, const QString& text, const QString& label,
                                     const QStringList& entries, const QString& furtherText, int preselected, bool,
                                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RadioChoiceDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    addChoiceText(this, layout, text);
    auto* box = new QGroupBox(label, this);
    auto* boxLayout = new QVBoxLayout(box);
    for (const QString& e : entries) {
        auto* b = new QRadioButton(e, box);
        boxLayout->addWidget(b);
        m_buttons << b;
    }
    layout->addWidget(box);
    if (!m_buttons.isEmpty())
        m_buttons.value(preselected >= 0 && preselected < m_buttons.size() ? preselected : 0)->setChecked(true);
    addChoiceFooter(this, layout, furtherText);
}

int RadioChoiceDialog::exec() { return QorServices::execDialog(this, windowTitle()); }

int RadioChoiceDialog::getSelection() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons.at(i)->isChecked())
            return i;
    return -1;
}

void RadioChoiceDialog::setSelection(int index)
{
    if (index >= 0 && index < m_buttons.size())
        m_buttons.at(index)->setChecked(true);
}

} // namespace QOR
