/*
 * Plays an animation through a movie scaled to the label's fixed size, starting it on
 * construction; if the movie is not valid, the label gets none and isPlaying() stays false.
 */
#include "animationwidget.h"
#include <QMovie>

namespace QOR {

AnimationWidget::AnimationWidget(QWidget* parent, const QString& animation, const QSize& size, int)
    : QLabel(parent), m_animation(animation)
{
    setFixedSize(size);
    setAlignment(Qt::AlignCenter);
    m_movie = new QMovie(animation, QByteArray(), this);
    if (m_movie->isValid()) {
        m_movie->setScaledSize(size);
        setMovie(m_movie);
        m_movie->start();
    }
}

bool AnimationWidget::isPlaying() const { return m_movie && m_movie->state() == QMovie::Running; }

} // namespace QOR
