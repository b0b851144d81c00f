#pragma once
#include <QLabel>

class QMovie;

namespace QOR {

// A looping animation from a resource, shown at a fixed size (a still frame when it is missing).
class AnimationWidget : public QLabel
{
    Q_OBJECT
public:
    AnimationWidget(QWidget* parent, const QString& animation, const QSize& size, int stylingMethod = 0);
    QString animation() const { return m_animation; }
    bool isPlaying() const;

private:
    QString m_animation;
    QMovie* m_movie = nullptr;
};

} // namespace QOR
