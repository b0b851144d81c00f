#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QLabel;
class QListWidget;
class QListWidgetItem;

// What the main window asks of its search: run a search, and forget it when a case closes.
class rsSearchInterface
{
public:
    virtual ~rsSearchInterface() = default;
    virtual void search(const QString& text) = 0;
    virtual void reset() = 0;
};

// The program's search: the commands of the current mode (by caption), the input pages of the
// navigation (by title and field label) and the help pages that hold every word of the text.
// Activating a hit runs the command, opens the page or the help.
class rsSearchDialog : public QDialog, public rsSearchInterface
{
    Q_OBJECT
public:
    explicit rsSearchDialog(QWidget* parent = nullptr);

    void search(const QString& text) override;
    void reset() override;

    // One line per hit, "Befehl: ...", "Eingabe: ..." or "Hilfe: ...", in the order shown.
    QStringList hits() const;
    // Opens the hit at row (what a double click does); false when there is none.
    bool activate(int row);
    QString text() const;

private:
    void open(QListWidgetItem* item);

    QLineEdit* m_edit = nullptr;
    QLabel* m_note = nullptr;
    QListWidget* m_list = nullptr;
};
