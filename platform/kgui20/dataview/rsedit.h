#pragma once
#include "kcore20/data/rswhisperlist.h"
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>

class DatenBase;
class QStandardItemModel;

// An edit field of the dialog language bound to one variable of a data element. A change by
// the user goes into the variable and is announced by dataChanged.
class rsEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit rsEdit(QWidget* parent = nullptr);
    // The variable the edit shows and writes (none: the edit keeps its text to itself).
    void setVariable(DatenBase* data, const QString& name);
    QString variable() const { return m_var; }
    // Takes the variable's value without announcing it.
    void updateFromData();

signals:
    void dataChanged(const QString& text);
    void completerSetted();

private:
    DatenBase* m_data = nullptr;
    QString m_var;
};

// The completer of a completion list: entryCompleted carries the chosen column's text and the
// whole entry (its columns joined by tabs).
class rsWhisperCompleter : public QCompleter
{
    Q_OBJECT
public:
    rsWhisperCompleter(const rsWhisperList& list, QObject* parent);
    rsWhisperList list() const { return m_list; }
    // Chooses entry i as the user would.
    void choose(int i);

signals:
    void entryCompleted(const QString& text, const QString& entry);

private:
    rsWhisperList m_list;
    QStandardItemModel* m_model;
};

// An edit with a completion list that opens under it.
class rsFormattedEdit : public rsEdit
{
    Q_OBJECT
public:
    explicit rsFormattedEdit(QWidget* parent = nullptr);
    // The list in place of the one before; the edit's completer is new (completerSetted).
    void setWhisperListBox(const rsWhisperList& list, const QString& text, bool open);
    void remWhisperListBox();
    bool hasWhisperList() const { return m_completer != nullptr; }
    rsWhisperList whisperList() const;
    bool isWhisperListOpen() const { return m_open; }
    int whisperListOpens() const { return m_opens; }
    // The button that opens the list by hand; this edit has none (the list opens by typing).
    QWidget* getWhisperButton() const { return nullptr; }

public slots:
    void showWhisperListBox();

private:
    QPointer<rsWhisperCompleter> m_completer;
    bool m_open = false;
    int m_opens = 0;
};
