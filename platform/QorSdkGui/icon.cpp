#include "icon.h"
#include "palette.h"
#include "qorplatformapi512/rslog.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSet>

namespace QOR {

namespace {

// Program icon name -> theme icon name, from the table in the resources.
const QHash<QString, QString>& iconTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        QFile f(QStringLiteral(":/icons/icons.txt"));
        if (!f.open(QIODevice::ReadOnly)) {
            rs_logError(QStringLiteral("Die Symboltabelle :/icons/icons.txt fehlt."));
            return t;
        }
        for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            const int eq = line.indexOf(QLatin1Char('='));
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || eq <= 0)
                continue;
            t.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
        return t;
    }();
    return table;
}

// The names a bare name is looked up by, most specific first.
QStringList lookupNames(const QString& bare)
{
    static const QStringList prefixes = {QStringLiteral("ICON_NAVI_"), QStringLiteral("ICON_")};
    static const QStringList suffixes = {QStringLiteral("_16"),   QStringLiteral("_24"),   QStringLiteral("_32"),
                                         QStringLiteral("_48"),   QStringLiteral("_SMALL"), QStringLiteral("_HELL"),
                                         QStringLiteral("_GRAU"), QStringLiteral("_GREY"),  QStringLiteral("_WHITE")};
    QStringList stems{bare};
    for (const QString& p : prefixes)
        if (bare.startsWith(p) && bare.size() > p.size()) {
            stems << bare.mid(p.size());
            break;
        }
    QStringList out;
    for (QString stem : stems) {
        out << stem;
        for (bool cut = true; cut;) {
            cut = false;
            for (const QString& s : suffixes)
                if (stem.endsWith(s) && stem.size() > s.size()) {
                    stem.chop(s.size());
                    out << stem;
                    cut = true;
                }
        }
    }
    // Then the families: "VIDEO_EUR" is drawn as "VIDEO", "SORT_DATEUP" as "SORT_DATE" or "SORT".
    for (QString stem : QStringList(out)) {
        for (int cut = stem.lastIndexOf(QLatin1Char('_')); cut > 0; cut = stem.lastIndexOf(QLatin1Char('_'))) {
            stem.truncate(cut);
            out << stem;
        }
    }
    return out;
}

bool isLightName(const QString& bare)
{
    return bare.contains(QLatin1String("_HELL")) || bare.contains(QLatin1String("_WHITE"));
}

// The theme drawing at the size; light recolours the theme's dark text colour for dark backgrounds.
QPixmap themePixmap(const QString& file, const QSize& size, bool light)
{
    static QHash<QString, QPixmap> cache;
    const QString key = file + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x')
                        + QString::number(size.height()) + (light ? QStringLiteral("|l") : QString());
    const auto hit = cache.constFind(key);
    if (hit != cache.constEnd())
        return *hit;
    QFile f(file);
    QByteArray svg = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (light)
        svg.replace("#232629", "#fcfcfc").replace("#31363b", "#eff0f1");
    QBuffer buffer(&svg);
    QImageReader reader(&buffer, "svg");
    const QSize natural = reader.size();
    QSize target = size;
    if (natural.isValid() && !natural.isEmpty())
        target = natural.scaled(size, Qt::KeepAspectRatio);
    reader.setScaledSize(target);
    const QImage image = reader.read();
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    if (image.isNull()) {
        rs_logError(QStringLiteral("Symbol %1 kann nicht gezeichnet werden: %2").arg(file, reader.errorString()));
    } else {
        QPainter p(&pm);
        p.drawImage(QPoint((size.width() - image.width()) / 2, (size.height() - image.height()) / 2), image);
    }
    cache.insert(key, pm);
    return pm;
}

} // namespace

QString Icon::bareName(const QString& name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

QString Icon::themeName(const QString& name, bool* found)
{
    const QHash<QString, QString>& table = iconTable();
    for (const QString& n : lookupNames(bareName(name))) {
        const auto it = table.constFind(n);
        if (it != table.constEnd()) {
            if (found)
                *found = true;
            return *it;
        }
    }
    if (found)
        *found = false;
    return QString();
}

QString Icon::themeFile(const QString& theme, const QSize& size)
{
    if (theme.isEmpty())
        return QString();
    const bool small = !size.isValid() || size.height() <= 22;
    const QString first = QStringLiteral(":/icons/breeze/%1/%2.svg").arg(small ? 16 : 32).arg(theme);
    if (QFile::exists(first))
        return first;
    const QString second = QStringLiteral(":/icons/breeze/%1/%2.svg").arg(small ? 32 : 16).arg(theme);
    return QFile::exists(second) ? second : QString();
}

bool Icon::isBundled(const QString& name)
{
    const QString bare = bareName(name);
    if (bare.isEmpty() || QFile::exists(QStringLiteral(":/icons/") + bare + QStringLiteral(".png")))
        return !bare.isEmpty();
    bool found = false;
    const QString theme = themeName(bare, &found);
    return found && (theme.isEmpty() || !themeFile(theme, QSize(16, 16)).isEmpty());
}

QPixmap Icon::pixmap(const QString& name, const QSize& size, int style)
{
    const QString bare = bareName(name);
    const QString png = QStringLiteral(":/icons/") + bare + QStringLiteral(".png");
    if (!bare.isEmpty() && QFile::exists(png))
        return QIcon(png).pixmap(size);
    const QSize pmSize = size.isValid() && !size.isEmpty() ? size : QSize(16, 16);
    QPixmap pm(pmSize);
    pm.fill(Qt::transparent);
    if (bare.isEmpty())
        return pm;
    bool found = false;
    const QString theme = themeName(bare, &found);
    if (found) {
        if (theme.isEmpty())
            return pm;   // a blank entry
        const QString file = themeFile(theme, pmSize);
        if (!file.isEmpty())
            return themePixmap(file, pmSize, style != 0 || isLightName(bare));
    }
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
    static QSet<QString> logged;
    if (!logged.contains(bare)) {
        logged.insert(bare);
        rs_logWarning(QStringLiteral("Symbol ohne Bild in der Symboltabelle: %1").arg(bare));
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
