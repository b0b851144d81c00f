#pragma once
#include <QString>

class QWidget;

// The framework's error box, shown when constructed; all boxes go through QorServices::Message.
// Flags in the style of the system's message boxes: the low bits 3 ask "Ja"/"Nein"/"Abbrechen",
// 4 "Ja"/"Nein", anything else shows "OK"; 0x2000 task-modal (accepted; every box is modal here).
// A closed question counts as Cancel, or as No when there is no Cancel.
class rsError
{
public:
    rsError(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Fehler"), unsigned flags = 0);
    rsError(QWidget* parent, const QString& text, bool taskModal, const QString& title, unsigned flags);
    bool isYes() const { return m_answer == Yes; }
    bool isNo() const { return m_answer == No; }
    bool isCancel() const { return m_answer == Cancel; }
    bool isOk() const { return m_answer == Ok; }

private:
    enum Answer { Ok, Yes, No, Cancel };
    void show(QWidget* parent, const QString& text, const QString& title, unsigned flags);
    Answer m_answer = Ok;
};

void rsWarning(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Achtung"), unsigned flags = 0);
void Hinweis(QWidget* parent, const QString& caption, const QString& text);

// The extended message box: an HTML page with a title; the name the page is known by travels
// as the question's detail. Answers the pressed button, -1 when closed.
int RS_MessageEx(QWidget* parent, const QString& html, const QString& title, const QString& fileName, int flags,
                 int defaultButton);
