#pragma once
#include "kcore20/bookings/boxitem.h"
#include <QPushButton>

namespace QOR {

// The thumbnail of a receipt; a click opens the preview of its first document.
class OrvikBoxPreviewButton : public QPushButton
{
    Q_OBJECT
public:
    explicit OrvikBoxPreviewButton(const BoxItem& item, QWidget* parent = nullptr);
    void setPreviewInfo(const BoxItem& item);
    BoxItem previewInfo() const { return m_item; }
    void setAutoPreviewOnClickEnabled(bool on) { m_autoPreview = on; }
    void drawBorder(bool on) { m_border = on; update(); }
    void limitMagnifierToMouseOver(bool on) { m_magnifierOnHover = on; }
    // The preview windows opened so far (tests).
    static int previewsShown();

signals:
    void previewRequested(const QOR::BoxItem& item);

private:
    void showPreview();

    BoxItem m_item;
    bool m_autoPreview = false;
    bool m_border = false;
    bool m_magnifierOnHover = false;
};

} // namespace QOR
