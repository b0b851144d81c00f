#pragma once
#include <QList>
#include <QObject>

// The help-video player. It only records which videos it was asked for, in order.
class rsVideoBrowser : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        int id;
        int needCD;
    };
    static rsVideoBrowser* instance();
    void play(int id, int needCD = -1);
    QList<Request> requests() const { return m_requests; }
    QList<int> playedIds() const;
    void clear() { m_requests.clear(); }

signals:
    void played(int id);

private:
    using QObject::QObject;
    QList<Request> m_requests;
};

class QWidget;
// The video pop-up of a page: hands the video to the player.
void rs_buildVideoPopupWidget(QWidget* parent, int videoId, int needCD);
