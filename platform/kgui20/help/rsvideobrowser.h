#pragma once
#include <QList>
#include <QObject>
#include <QString>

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
    // The video's file ("videos/<id>.*" beside the program or in the data folder); empty when the
    // installation has none. Tiles and buttons of a video that is not installed are not shown.
    static QString installedFile(int id);
    static bool isInstalled(int id) { return !installedFile(id).isEmpty(); }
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
