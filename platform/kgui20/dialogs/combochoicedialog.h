#pragma once
#include <QDialog>
#include <QStringList>

class QComboBox;

namespace QOR {

// A modal choice of one entry from a list: a title, a text, a labelled combo box and an
// optional further text below it, with "OK" and "Abbrechen". Run it with exec (through the
// interaction seam); getSelection is the chosen index (the preselected one until changed).
class ComboChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    ComboChoiceDialog(const QString& title, const QString& text, const QString& label, const QStringList& entries,
                      const QString& furtherText, int preselected, bool editable, QWidget* parent);
    int exec() override;
    int getSelection() const;
    void setSelection(int index);
    QComboBox* comboBox() const { return m_combo; }

private:
    QComboBox* m_combo;
};

// The same choice as radio buttons, one per entry.
class RadioChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    RadioChoiceDialog(const QString& title, const QString& text, const QString& label, const QStringList& entries,
                      const QString& furtherText, int preselected, bool flag, QWidget* parent);
    int exec() override;
    int getSelection() const;
    void setSelection(int index);

private:
    QList<class QRadioButton*> m_buttons;
};

} // namespace QOR
