#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace QorServices {

// Every modal question of the program (message boxes, choice boxes, file choosers, password
// prompts) passes through here. Without a handler the real dialog is shown; tests install a
// handler (testkit::InteractionScript) that answers and records the question.
struct Question
{
    // Dialog: a modal frame, answered 0 = OK.
    enum Kind { MessageBox, Choice, OpenFile, SaveFile, Folder, Password, TextInput, Menu, Dialog };
    Kind kind = MessageBox;
    QString title;
    QString text;
    QStringList buttons;   // captions in display order
    int defaultButton = -1;
    QString detail;        // file filter, start folder or prompt, by kind
    QString checkboxText;  // a box's check box, empty when it has none
    bool checkboxState = false;
    QDialog* dialog = nullptr;   // kind Dialog: the dialog to run, so a test can work it
};

struct Answer
{
    int button = -1;       // index into Question::buttons; -1 = closed without a choice
    QString text;          // chosen path or typed text
    bool checked = false;  // state of the box's check box when it closed
    bool accepted() const { return button >= 0 || !text.isEmpty(); }
};

class Interaction
{
public:
    using Handler = std::function<Answer(const Question&)>;
    static void setHandler(Handler handler);
    static void clearHandler();
    static bool hasHandler();
    // Answers through the handler when one is installed, otherwise through showReal.
    static Answer ask(const Question& question, const std::function<Answer()>& showReal);
};

// Runs a dialog modally through the seam (kind Dialog: button 0 accepts, anything else
// rejects); answers QDialog::Accepted or QDialog::Rejected.
int execDialog(QDialog* dialog, const QString& text = QString());

} // namespace QorServices
