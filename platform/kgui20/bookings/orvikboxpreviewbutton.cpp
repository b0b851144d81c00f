#include "kgui20/bookings/orvikboxpreviewbutton.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include <QLabel>
#include <QPixmap>
#include <QTextDocument>

namespace QOR {

namespace {
int g_previews = 0;
}

OrvikBoxPreviewButton::OrvikBoxPreviewButton(const BoxItem& item, QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setPreviewInfo(item);
    connect(this, &QPushButton::clicked, this, [this] {
        emit previewRequested(m_item);
        if (m_autoPreview)
            showPreview();
    });
}

int OrvikBoxPreviewButton::previewsShown() { return g_previews; }

void OrvikBoxPreviewButton::setPreviewInfo(const BoxItem& item)
{
    m_item = item;
    QPixmap thumb;
    if (!item.getThumbnail().isEmpty())
        thumb.loadFromData(item.getThumbnail());
    setIcon(thumb.isNull() ? QIcon() : QIcon(thumb));
    setIconSize(QSize(57, 80));
    // The title comes from the cloud: a tooltip would read markup in it.
    setToolTip(item.getDocuments().isEmpty()
                   ? QString()
                   : Qt::convertFromPlainText(item.getDocuments().first().getFileTitle(), Qt::WhiteSpaceNormal));
}

void OrvikBoxPreviewButton::showPreview()
{
    if (m_item.getDocuments().isEmpty())
        return;
    QByteArray bytes;
    const auto e = rsCloudAccessManager::getInstance()->getOrvikBoxDocument(
        m_item.getID(), m_item.getDocuments().first().getDocumentId(), bytes, true, 300, -1);
    ++g_previews;
    auto* window = new QLabel;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(m_item.getDocuments().first().getFileTitle());
    QPixmap image;
    if (e.isOk() && image.loadFromData(bytes))
        window->setPixmap(image);
    else
        window->setText(QStringLiteral("Die Vorschau kann nicht angezeigt werden."));
    window->show();
}

} // namespace QOR
