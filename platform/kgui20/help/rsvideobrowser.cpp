#include "kgui20/help/rsvideobrowser.h"
#include "qorplatformapi512/rslog.h"

rsVideoBrowser* rsVideoBrowser::instance()
{
    static rsVideoBrowser* b = new rsVideoBrowser();
    return b;
}

void rsVideoBrowser::play(int id, int needCD)
{
    m_requests.append({id, needCD});
    rs_logInfo(QStringLiteral("Video %1 angefordert").arg(id));
    emit played(id);
}

QList<int> rsVideoBrowser::playedIds() const
{
    QList<int> ids;
    for (const Request& r : m_requests)
        ids << r.id;
    return ids;
}

void rs_buildVideoPopupWidget(QWidget*, int videoId, int needCD) { rsVideoBrowser::instance()->play(videoId, needCD); }
