#pragma once
#include <QDialog>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace QOR {

namespace DialogButton {
// Standard buttons of a styled dialog (combinable).
enum ButtonType { NoButton = 0, Ok = 1, Cancel = 2, OkCancel = 3, Close = 64 };
} // namespace DialogButton

// Styled dialog of the widget set: a QDialog with a help button for its help page (the window
// file path), whose click raises helpClicked with that page.
class Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr, const QString& helpPage = QString());

    void setWindowFilePath(const QString& helpPage);
    // Caption of the help button ("Hilfe" unless set).
    void setHelpButtonDynamicText(const QString& text);
    QPushButton* helpButton() const { return m_help; }

    // The frame's own layout, for dialogs that hand it their content: the content above an
    // action bar with the help button, an extra widget and the standard buttons. OK calls the
    // virtual accept(), Cancel reject(). Dialogs that lay themselves out call none of these.
    // buttons: DialogButton flags; defaultButton: the flag of the default button.
    void setButtons(int buttons, int defaultButton = DialogButton::Ok, int dialogFlags = 0);
    QPushButton* button(DialogButton::ButtonType which) const;
    void setContent(QWidget* content, Qt::Alignment alignment = Qt::Alignment());
    void setExtraActionBarWidget(QWidget* widget);
    void enableCloseButton(bool on);
    // The window may be resized by the user (else it keeps its size once shown).
    void enableResize(bool on);
    void enableMaximizeButton(bool on);
    bool isResizeEnabled() const { return m_resize; }
    // Window title, also shown in the frame's own title bar ("frameTitleBar", label "title").
    void setWindowTitle(const QString& title);
    // The frame's title bar is shown only for dialogs that ask for it (the window has its own).
    void setFrameTitleBarVisible(bool on);
    void setTitleBarVisible(bool on);
    int actionBarHeight() const;
    int titleBarHeight() const;

signals:
    void helpClicked(const QString& helpPage);

protected:
    QPushButton* m_help;

private:
    void ensureFrameLayout();
    QVBoxLayout* m_frame = nullptr;
    QFrame* m_titleFrame = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_actionBar = nullptr;
    bool m_resize = true;
    bool m_frameTitle = false;
    QWidget* m_content = nullptr;
    QWidget* m_extra = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace QOR
