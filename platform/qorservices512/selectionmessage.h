/*
 * Builds a box with one large button per record and turns a click into a typed choice.
 * ChoiceTraits derives the type of the choice from T, SelectionMessageBox makes the buttons and
 * stores the clicked value before closing, and SelectionMessage adds macro expansion, help and
 * links. Its exec pauses the progress display and calls runModal, which goes through
 * Interaction::ask and either shows the dialog or plays a given answer on the same buttons.
 * Callers read choice afterwards, or use a static exec that returns it.
 */
#pragma once
#include "QorSdkGui/overviewbutton.h"
#include "QorSdkGui/selectionmessageboxbase.h"
#include "qorservices512/appcontext.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/interaction.h"
#include "qorservices512/parser.h"
#include "qorservices512/qorprogressbar.h"
#include "qorservices512/selectionmessagedetails.h"
#include "qorservices512/waitcursor.h"
#include <QFrame>
#include <QLoggingCategory>
#include <QVBoxLayout>
#include <QVector>
#include <optional>
#include <type_traits>

// The choice message box: a column of large buttons; a click closes the box and hands the
// caller the button's value. T is int (each button carries a number), void (the choice is the
// button's position) or a caller's enumeration.
namespace QOR {

template <class T>
struct ButtonBase : SelectionMessageBoxBase::ButtonBase
{
    // The braces make a default-built button carry 0 instead of an undefined number.
    T value{};
    ButtonBase() = default;
    ButtonBase(T v, const QString& iconName, const QSize& iconSize, const QString& title,
               const QString& description = QString(), const QString& note = QString())
        : SelectionMessageBoxBase::ButtonBase(iconName, iconSize, title, description, note), value(v)
    {
    }
};

// Has no value member, since a void box answers with the button's position; the base constructors
// are taken over as they are.
template <>
struct ButtonBase<void> : SelectionMessageBoxBase::ButtonBase
{
    using SelectionMessageBoxBase::ButtonBase::ButtonBase;
    ButtonBase() = default;
};

namespace detail {
// int and void keep the choice as an int (-1: none); an enumeration as an optional value.
template <class T, bool IsEnum = std::is_enum<T>::value>
struct ChoiceTraits
{
    using type = int;
    // A button must not carry -1 itself, or its click would look like a closed box.
    static type none() { return -1; }
    static type delivered(const QOR::ButtonBase<T>& b, int) { return b.value; }
};
template <>
struct ChoiceTraits<void, false>
{
    using type = int;
    static type none() { return -1; }
    static type delivered(const QOR::ButtonBase<void>&, int position) { return position; }
};
// An enumeration may use any number for its members, so "nothing chosen" is an empty optional and
// not a reserved value.
template <class T>
struct ChoiceTraits<T, true>
{
    using type = std::optional<T>;
    static type none() { return std::nullopt; }
    static type delivered(const QOR::ButtonBase<T>& b, int) { return b.value; }
};
} // namespace detail

template <class T>
class SelectionMessageBox : public SelectionMessageBoxBase
{
public:
    using Button = QOR::ButtonBase<T>;
    using Traits = detail::ChoiceTraits<T>;
    using Choice = typename Traits::type;

    SelectionMessageBox(QWidget* parent, const QString& title, const QString& text, const QString& additionalText,
                        const QVector<Button>& buttons, int buttonType, const QString& helpPage)
        : SelectionMessageBoxBase(parent, title, text, additionalText, buttonType, helpPage), choice(Traits::none()),
          m_buttons(buttons)
    {
        // m_buttons and m_overviewButtons keep the same order, so one index names a record and its
        // widget; runModal relies on this when it clicks by position.
        for (int i = 0; i < m_buttons.size(); ++i) {
            const Button& record = m_buttons[i];
            auto* frame = new QFrame(buttonsContainer());
            frame->setObjectName(QStringLiteral("buttonContainer"));
            auto* frameLayout = new QVBoxLayout(frame);
            frameLayout->setContentsMargins(0, 0, 0, 0);
            frameLayout->setSpacing(0);

            auto* button = new OverviewButton(frame, 0);
            button->setIcon(record.iconName, record.iconSize);
            button->setTitle(record.title);
            button->setDescription(record.description);
            button->setNote(record.note);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

            // Worked out now and copied into the lambda, because record and i are gone by the time
            // of the click. With int buttons carrying 10 and 20 the second delivers 20; in a void
            // box it delivers 1.
            const Choice value = Traits::delivered(record, i);
            QObject::connect(button, &QAbstractButton::clicked, this, [this, value]() {
                // Set before accept, which ends the modal loop; the caller reads choice after
                // that.
                choice = value;
                accept();
            });
            frameLayout->addWidget(button, 0);
            buttonsContainer()->layout()->addWidget(frame);
            m_overviewButtons.append(button);
        }
        // first() needs a filled list, and a box may be built without buttons.
        if (!m_overviewButtons.isEmpty())
            m_overviewButtons.first()->setFocus();
    }
    ~SelectionMessageBox() override = default;

    int exec() override
    {
        // Reset on each run, so a box that is shown again and then closed does not report the
        // earlier click.
        choice = Traits::none();
        return QDialog::exec();
    }

    QVector<Button> buttons() const { return m_buttons; }
    QVector<OverviewButton*> overviewButtons() const { return m_overviewButtons; }

    Choice choice;

protected:
    QVector<Button> m_buttons;
    QVector<OverviewButton*> m_overviewButtons;
};

} // namespace QOR

namespace QorServices {

template <class T>
class SelectionMessage : public QOR::SelectionMessageBox<T>
{
    using Box = QOR::SelectionMessageBox<T>;

public:
    using Button = typename Box::Button;

    // A null parent is replaced by the one DialogHelper gives. Texts and button records are
    // expanded before the base constructor gets them, because it builds the widgets at once and a
    // later change to the records would not reach them.
    SelectionMessage(QWidget* parent, const QString& title, const QString& text, const QString& additionalText,
                     const QVector<Button>& buttons, int buttonType, const QString& helpPage)
        : Box(parent ? parent : DialogHelper::getDialogParent(), SelectionMessageDetails::replaceMacro(title),
              SelectionMessageDetails::replaceMacro(text), SelectionMessageDetails::replaceMacro(additionalText),
              expanded(buttons), buttonType, helpPage)
    {
        // this-> is needed because the base class depends on T, so its members are not found by
        // their plain names.
        this->setWindowModality(Qt::WindowModal);
        QObject::connect(this, &QOR::Dialog::helpClicked, this,
                         [](const QString& page) { SelectionMessageDetails::openHelp(page); });
        QObject::connect(this, &QOR::SelectionMessageBoxBase::linkActivated, this,
                         [](const QString& link) { SelectionMessageDetails::openLink(link); });
    }
    SelectionMessage(QWidget* parent, const QString& title, const QString& text, const QVector<Button>& buttons,
                     int buttonType, const QString& helpPage)
        : SelectionMessage(parent, title, text, QString(), buttons, buttonType, helpPage)
    {
    }
    ~SelectionMessage() override = default;

    // Not shown in the program's test mode or in a terminal application: no choice then.
    int exec() override
    {
        // Both early returns leave choice untouched, which is "none" for a new box. The 1 equals
        // QDialog::Accepted, so the result alone does not prove that a button was picked; look at
        // choice.
        if (AppContext::isTerminalApplication()) {
            QMessageLogger().warning("message box in terminal application");
            return 1;
        }
        if (AppContext::isTestMode())
            return 1;
        // Both objects live until exec returns and so cover the whole question.
        DarkenWidgetRAII darken;
        NoOverrideCursor cursor;
        // Resumes only what this call paused. If an outer question already holds the display, this
        // is false and the display stays paused when the inner box closes.
        const bool progressWasRunning = QorProgressBar::pauseProgressBar();
        // runModal calls QDialog::exec directly and so bypasses the reset in
        // SelectionMessageBox::exec; it is repeated here.
        this->choice = Box::Traits::none();
        const int result = runModal();
        if (progressWasRunning)
            QorProgressBar::resumeProgressBar();
        return result;
    }

    // int: the clicked button's value, or -1.
    template <class U = T, typename std::enable_if<std::is_same<U, int>::value, int>::type = 0>
    static int exec(QWidget* parent, const QString& title, const QString& text, const QString& additionalText,
                    const QVector<QOR::ButtonBase<U>>& buttons, int buttonType, const QString& helpPage)
    {
        // By default U is T, so enable_if leaves this overload for int and the next one for void;
        // an enumeration has neither and uses an object of its own.
        SelectionMessage<int> m(parent, title, text, additionalText, buttons, buttonType, helpPage);
        m.exec();
        // The result of exec is dropped, as choice tells more: it is still -1 after a close or an
        // early return.
        return m.choice;
    }
    // void: the clicked button's position, or -1.
    template <class U = T, typename std::enable_if<std::is_void<U>::value, int>::type = 0>
    static int exec(QWidget* parent, const QString& title, const QString& text, const QVector<QOR::ButtonBase<void>>& buttons,
                    int buttonType, const QString& helpPage)
    {
        SelectionMessage<void> m(parent, title, text, QString(), buttons, buttonType, helpPage);
        m.exec();
        return m.choice;
    }

private:
    // Takes the vector by value, so the caller's records keep their unexpanded texts.
    static QVector<Button> expanded(QVector<Button> buttons)
    {
        for (Button& b : buttons) {
            b.title = Parser::replaceMacro(b.title);
            b.description = Parser::replaceMacro(b.description);
            b.note = Parser::replaceMacro(b.note);
        }
        return buttons;
    }

    // The modal loop, or the test's scripted answer (button position, -1 closed).
    int runModal()
    {
        Question q;
        q.kind = Question::Choice;
        q.title = this->titleText();
        q.text = this->text();
        // Titles go in button order, so the position in the answer fits m_overviewButtons.
        for (const Button& b : this->m_buttons)
            q.buttons << b.title;
        if (this->checkBoxShown()) {
            q.checkboxText = this->checkBoxText();
            q.checkboxState = this->checkBoxIsChecked();
        }
        bool shown = false;
        int result = 0;
        // If ask runs the lambda, the real dialog was shown and a click has already stored choice.
        // The empty Answer says nothing about that, so shown marks the case and the answer is
        // ignored.
        const Answer a = Interaction::ask(q, [&]() {
            shown = true;
            result = QDialog::exec();
            return Answer();
        });
        if (shown)
            return result;
        // Comes before the click, so the check box has its final state when the box closes.
        if (this->checkBoxShown())
            this->setCheckBoxChecked(a.checked);
        // click() raises the same signal as the user's click, so choice and accept are handled by
        // the same lambda. Position 0 presses the first button; with two buttons, -1 or 2 rejects
        // and leaves choice at "none".
        if (a.button >= 0 && a.button < this->m_overviewButtons.size())
            this->m_overviewButtons[a.button]->click();
        else
            this->reject();
        // accept and reject set the result even without a modal loop, so it can be read here.
        return QDialog::result();
    }
};

} // namespace QorServices
