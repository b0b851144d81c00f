// Icons come from the bundled theme through the icon table; the lettered box is only the fallback.
#include "QorSdkGui/icon.h"
#include "kgui20/mainwindow/rscommands.h"
#include "testkit/testkit.h"
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtTest>

namespace {

// The share of pixels that are drawn at all, and the mean lightness of those.
struct Ink
{
    double cover = 0;
    double lightness = 0;
};

Ink inkOf(const QPixmap& pm)
{
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    double light = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 128) {
                ++drawn;
                light += c.lightnessF();
            }
        }
    Ink ink;
    ink.cover = img.isNull() ? 0 : double(drawn) / (img.width() * img.height());
    ink.lightness = drawn ? light / drawn : 0;
    return ink;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT
private slots:
    void svgPluginIsThere() { QVERIFY(QImageReader::supportedImageFormats().contains("svg")); }

    void namesFindTheirTableEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("theme");
        QTest::newRow("plain") << "SPEICHERN" << "document-save";
        QTest::newRow("prefix") << "ICON_SPEICHERN" << "document-save";
        QTest::newRow("own entry before the stem") << "SPEICHERN_UNTER" << "document-save-as";
        QTest::newRow("size and shade") << "SPEICHERN_HELL" << "document-save";
        QTest::newRow("kind and size") << "icon:VEZAVEN_16" << "view-financial-account-cash";
        QTest::newRow("navigation prefix") << "ICON_NAVI_MANNFRAU" << "system-users";
        QTest::newRow("picture") << "pixmap:BELEGEBUCHUNGEN_GREY_16" << "view-financial-list";
        QTest::newRow("category") << "KATEGORIE_799999" << "view-financial-account-cash";
    }
    void namesFindTheirTableEntry()
    {
        QFETCH(QString, name);
        QFETCH(QString, theme);
        bool found = false;
        QCOMPARE(QOR::Icon::themeName(name, &found), theme);
        QVERIFY(found);
        QVERIFY(QOR::Icon::isBundled(name));
    }

    // Every icon of the ribbon, the menus and the quick-access bar has a bundled drawing.
    void everyCommandIconIsBundled()
    {
        QFile f(QStringLiteral(":/commands/commands.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString error;
        const QVector<rsCommandRow> rows = rsCommands::parse(QString::fromUtf8(f.readAll()), &error);
        QVERIFY2(error.isEmpty() && !rows.isEmpty(), qPrintable(error));
        QStringList missing;
        for (const rsCommandRow& r : rows)
            if (!QOR::Icon::isBundled(r.icon) || inkOf(QOR::Icon::pixmap(r.icon, QSize(32, 32))).cover < 0.02)
                missing << QStringLiteral("%1 (%2)").arg(r.icon, r.caption);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // A table entry whose drawing is not bundled is a fault of the table or of scripts/icons.sh.
    void everyTableEntryHasItsDrawing()
    {
        QFile f(QStringLiteral(":/icons/icons.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList missing;
        int entries = 0;
        for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            ++entries;
            const QString theme = line.section(QLatin1Char('='), 1).trimmed();
            for (const QSize& s : {QSize(16, 16), QSize(32, 32)})
                if (!theme.isEmpty() && QOR::Icon::themeFile(theme, s).isEmpty())
                    missing << theme;
        }
        QVERIFY(entries > 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        QVERIFY(QFile::exists(QStringLiteral(":/icons/breeze/COPYING.LGPL-3")));
    }

    void darkBackgroundsGetTheLightDrawing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << "SPEICHERN" << QSize(22, 22);
        QTest::newRow("large") << "ICON_BUCHUNGSUEBERSICHT" << QSize(24, 24);
    }
    void darkBackgroundsGetTheLightDrawing()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const Ink dark = inkOf(QOR::Icon::pixmap(name, size));
        const Ink light = inkOf(QOR::Icon::pixmap(name + QStringLiteral("_HELL"), size));
        const Ink styled = inkOf(QOR::Icon::pixmap(name, size, 1));
        QVERIFY(dark.cover > 0.05);
        QVERIFY(dark.lightness < 0.35);
        QVERIFY2(light.lightness > 0.7, qPrintable(QString::number(light.lightness)));
        QVERIFY(styled.lightness > 0.7);
    }

    void sizesAreKept_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("16") << QSize(16, 16);
        QTest::newRow("32") << QSize(32, 32);
        QTest::newRow("wide") << QSize(48, 24);
    }
    void sizesAreKept()
    {
        QFETCH(QSize, size);
        const QPixmap pm = QOR::Icon::pixmap(QStringLiteral("ICON_NEU"), size);
        QCOMPARE(pm.size(), size);
        QVERIFY(inkOf(pm).cover > 0.02);
    }

    void blankEntryDrawsNothing()
    {
        QVERIFY(QOR::Icon::isBundled(QStringLiteral("ICON_LEER")));
        QCOMPARE(inkOf(QOR::Icon::pixmap(QStringLiteral("ICON_LEER"), QSize(16, 16))).cover, 0.0);
    }

    void unknownNameIsBoxedAndLoggedOnce()
    {
        const QString name = QStringLiteral("ICON_GIBTESNICHT");
        QVERIFY(!QOR::Icon::isBundled(name));
        QOR::Icon::pixmap(name, QSize(24, 24));
        const QPixmap pm = QOR::Icon::pixmap(name, QSize(24, 24));
        QVERIFY(inkOf(pm).cover > 0.05);
        QCOMPARE(testkit::logLines().filter(QStringLiteral("GIBTESNICHT")).size(), 1);
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
