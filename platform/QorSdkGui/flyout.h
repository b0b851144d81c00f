#pragma once
#include <QFrame>

namespace QOR {

// A pop-up panel that points at the widget it belongs to and closes when the user clicks
// elsewhere.
class Flyout : public QFrame
{
    Q_OBJECT
public:
    Flyout(QWidget* anchor, const QPoint& globalPos, Qt::WindowFlags flags = Qt::WindowFlags(), QWidget* parent = nullptr);
    // Flyout flags of the widget set (4: a popup panel that closes on a click outside it).
    enum FlyoutFlags : int { FlyoutNone = 0, FlyoutPopup = 4 };
    // At a global point, the main window as the window it belongs to.
    Flyout(QWidget* parent, const QPoint& globalPos, FlyoutFlags flags, QWidget* mainWindow);
    // Centred on its parent (no pointer).
    Flyout(QWidget* parent, FlyoutFlags flags, QWidget* mainWindow);
    void setDeleteOnClose(bool on) { setAttribute(Qt::WA_DeleteOnClose, on); }
    QWidget* mainWindow() const { return m_mainWindow; }
    bool isCentred() const { return m_centred; }
    QWidget* anchor() const { return m_anchor; }
    QPoint anchorPoint() const { return m_point; }
    // Where the pointer sits on the panel's edge (bit flags of the widget set).
    void setPointerPosition(int flags) { m_pointer = flags; }
    int pointerPosition() const { return m_pointer; }
    // The panel's one content widget; a new one replaces (and deletes) the old.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* m_anchor;
    QPoint m_point;
    int m_pointer = 0;
    QWidget* m_content = nullptr;
    QWidget* m_mainWindow = nullptr;
    bool m_centred = false;
};

} // namespace QOR
