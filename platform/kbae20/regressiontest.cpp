#include "regressiontest.h"
#include "kcore20/data/datenbase.h"

namespace {
QHash<QString, bool>& results()
{
    static QHash<QString, bool> r;
    return r;
}
} // namespace

QStringList& RegressionTestRecorder::calls()
{
    static QStringList c;
    return c;
}

void RegressionTestRecorder::setResult(const QString& test, bool equal) { results()[test] = equal; }

void RegressionTestRecorder::reset()
{
    calls().clear();
    results().clear();
}

bool RegressionTestRecorder::record(const QString& test, const QString& caseFile, int testType)
{
    calls() << QStringLiteral("%1 %2 %3").arg(test).arg(testType).arg(caseFile);
    return results().value(test, true);
}

QString RegressionTestRecorder::optionText(const QHash<QString, QVariant>& options)
{
    QStringList keys = options.keys();
    keys.sort();
    QStringList pairs;
    for (const QString& k : keys) {
        const QVariant v = options.value(k);
        QString text = v.toString();
        if (v.type() == QVariant::Bool)
            text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (v.type() == QVariant::LongLong)
            text = QStringLiteral("0x%1").arg(v.toLongLong(), 0, 16);
        pairs << k + QLatin1Char('=') + text;
    }
    return pairs.join(QLatin1Char(','));
}

QString RegressionTestRecorder::withOptions(const QString& caseFile, const QHash<QString, QVariant>& options)
{
    return options.isEmpty() ? caseFile : caseFile + QLatin1Char(' ') + optionText(options);
}

bool RegressionTestRecorder::record(const QString& test, const DatenBase* area, const QString& caseFile, int testType,
                                    const QHash<QString, QVariant>& options)
{
    calls() << QStringLiteral("%1@%2 %3 %4").arg(test, area ? area->path() : QStringLiteral("-")).arg(testType).arg(withOptions(caseFile, options));
    return results().value(test, true);
}
