#pragma once
#include <QFrame>
#include <QPointer>

class QWidget;
class QListWidget;
class QLineEdit;
class QLabel;
class QPushButton;

// The flyout of the case's bookmarks and notes: one line per note of the active case (the page
// it marks and its text; a double click opens the page), and a field with which the user
// marks the navigation's current page with a note. The notes are the case's data
// (rsPlausiCollector), so they are saved with it.
class qorLesezeichenFlyout : public QFrame
{
    Q_OBJECT
public:
    // Shows the one flyout of the run below the parent's top edge, filled anew.
    static void open(QWidget* parent);
    static int openCount();
    // The open flyout, or null.
    static qorLesezeichenFlyout* instance();

    // The shown lines, in order.
    QStringList entries() const;
    // What a double click on the line does: opens its page; false without such a line.
    bool activate(int row);
    // What the button does: a note with text on the current page; false when there is no page
    // to mark or the text is empty (the flyout then says why).
    bool addBookmark(const QString& text);
    QString note() const;

private:
    explicit qorLesezeichenFlyout(QWidget* parent);
    void fill();

    QLabel* m_note = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_add = nullptr;
};

namespace QOR {
// Counts of the case's notes and bookmarks shown on the ribbon.
class NotizHelper
{
public:
    // Counts the notes of the active case anew (withGui: also the ribbon entry's caption).
    static void updateNumberOfNotizenLesezeichen(bool withGui);
    static int updateCount();
    // The count of the last update.
    static int numberOfNotizenLesezeichen();
};
} // namespace QOR
