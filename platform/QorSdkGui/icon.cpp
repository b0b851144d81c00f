#include "icon.h"
#include "palette.h"
#include <QDir>
#include <QFile>
#include <QPainter>

namespace QOR {

QString Icon::bareName(const QString& name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

QPixmap Icon::pixmap(const QString& name, const QSize& size, int style)
{
    const QString bare = bareName(name);
    for (const char* ext : {".png", ".svg"}) {
        const QString file = QStringLiteral(":/icons/") + bare + QLatin1String(ext);
        if (!bare.isEmpty() && QFile::exists(file))
            return QIcon(file).pixmap(size);
    }
    QPixmap pm(size.isValid() && !size.isEmpty() ? size : QSize(16, 16));
    pm.fill(Qt::transparent);
    if (bare.isEmpty())
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const bool picture = name.startsWith(QLatin1String("pixmap:"));
    const QColor base = Palette::color(style == 0 ? QStringLiteral("COLOR_BRAND") : QStringLiteral("COLOR_TEXT_ON_DARK"));
    const QRectF r = QRectF(pm.rect()).adjusted(1, 1, -1, -1);
    if (bare == QLatin1String("PLAY")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(r);
        p.setBrush(base);
        const QPointF c = r.center();
        const qreal s = r.width() / 4;
        p.drawPolygon(QPolygonF(QVector<QPointF>{QPointF(c.x() - s * 0.7, c.y() - s), QPointF(c.x() - s * 0.7, c.y() + s), QPointF(c.x() + s, c.y())}));
        return pm;
    }
    if (bare.contains(QLatin1String("ARROW_RIGHT"))) {
        // A chevron, not a lettered box: it points the way on large buttons.
        p.setPen(QPen(base, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = r.center();
        const qreal s = qMin(r.width(), r.height()) / 4;
        p.drawPolyline(QPolygonF(QVector<QPointF>{QPointF(c.x() - s / 2, c.y() - s), QPointF(c.x() + s / 2, c.y()),
                                                  QPointF(c.x() - s / 2, c.y() + s)}));
        return pm;
    }
    p.setPen(QPen(base, 1.5));
    p.setBrush(picture ? QBrush(Palette::color(QStringLiteral("COLOR_MAINMENU_BACKGROUND"))) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r, 3, 3);
    if (picture) {
        p.setPen(Palette::color(QStringLiteral("COLOR_TEXT_ON_DARK")));
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, bare.section(QLatin1Char('_'), 1));
    } else if (r.height() >= 12) {
        QFont f = p.font();
        f.setPixelSize(int(r.height() * 0.5));
        f.setBold(true);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, bare.section(QLatin1Char('_'), -1).left(1));
    }
    return pm;
}

void Icon::registerPixmapScheme()
{
    static const bool done = [] {
        QDir::addSearchPath(QStringLiteral("pixmap"), QStringLiteral(":/icons"));
        return true;
    }();
    Q_UNUSED(done)
}

Icon::Icon(const QString& name, int style) : QIcon(pixmap(name, QSize(32, 32), style)) {}

} // namespace QOR
