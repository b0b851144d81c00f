// Every colour a shipped resource names is in the palette; an unknown name is drawn black.
#include "QorSdkGui/palette.h"
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestPalette : public QObject
{
    Q_OBJECT
private slots:
    void resourceColoursAreKnown()
    {
        static const QRegularExpression name(QStringLiteral("(?:@|\\$COLOR\\()(COLOR_[A-Z0-9_]+)"));
        QStringList unknown;
        int names = 0;
        QDirIterator it(QStringLiteral(":/"), QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.startsWith(QLatin1String(":/qt-project.org")) || !it.fileInfo().isFile()
                || !QStringList{"css", "txt", "xml", "rsc"}.contains(it.fileInfo().suffix()))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = name.globalMatch(text); m.hasNext();) {
                const QString colour = m.next().captured(1);
                ++names;
                if (!QOR::Palette::hasColor(colour))
                    unknown << path + QStringLiteral(": ") + colour;
            }
        }
        QVERIFY(names > 0);
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
