#pragma once
#include <QLabel>
#include <QSize>

namespace QOR {

// Shows one named image of the widget set; size (-1, -1) is the image's natural size (16 × 16).
class ImageContainer : public QLabel
{
    Q_OBJECT
public:
    explicit ImageContainer(const QString& imageName = QString(), const QSize& size = QSize(-1, -1),
                            QWidget* parent = nullptr);
    // An empty name shows no image.
    void setImage(const QString& imageName, const QSize& size = QSize(-1, -1));
    QString imageName() const { return m_name; }
    QSize imageSize() const { return m_size; }

private:
    QString m_name;
    QSize m_size;
};

} // namespace QOR
