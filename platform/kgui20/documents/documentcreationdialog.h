#pragma once
#include "kcore20/elster/documentcreationitem.h"
#include <QDialog>
#include <QVector>

class QComboBox;
class QLabel;
class QScrollArea;
class QTextEdit;
class QVBoxLayout;

// The editor of a generated document: one part per item in order; fixed parts are shown, the
// others edited (the letter head by its sender, parts with text blocks to insert).
class DocumentCreationDialog : public QDialog
{
    Q_OBJECT
public:
    DocumentCreationDialog(QWidget* parent, const QString& title, int mode);
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    void setTitle(const QString& title) { setWindowTitle(title); }
    // The topic above the parts: a keyword and the text that explains it (HTML).
    void setDescription(const QString& keyword, const QString& html);
    QString descriptionText() const;
    // The letter already holds an objection for the topic.
    void setEinspruch(bool on) { m_einspruch = on; }
    bool isEinspruch() const { return m_einspruch; }
    QVector<DocumentCreationItem> items() const { return getItems(); }
    void setItems(const QVector<DocumentCreationItem>& items, bool focusFirst);
    // The items as edited.
    QVector<DocumentCreationItem> getItems() const;
    // What the editors of one item do, for callers that fill the dialog without typing.
    void setItemText(int index, const QString& html);
    void setSenderKind(int index, int kind);
    void insertValue(int index, int valueIndex);
    // Runs modally (through the interaction seam); QDialog::Accepted when the user took the text.
    int exec() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Editor {
        QTextEdit* text = nullptr;
        QComboBox* senders = nullptr;
        QComboBox* values = nullptr;
    };
    void clear();

    int m_mode;
    QVector<DocumentCreationItem> m_items;
    QVector<Editor> m_editors;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_description = nullptr;
    bool m_einspruch = false;
    QVBoxLayout* m_bodyLayout = nullptr;
};
