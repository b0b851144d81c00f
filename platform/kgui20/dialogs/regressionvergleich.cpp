// The comparison classes of the test mode whose values come from the check and the wage-tax
// computation of the running program.
#include "kbae20/regressiontest.h"
#include "kgui20/dialogs/qorplausilistendialog.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/datenbase.h"
#include "kreli20/lohnvezavebeide.h"
#include "kreli20/zeigevezave.h"
#include "qorplatformapi512/rslog.h"
#include <QFile>

bool PlausiTest::run(const QString& caseFile, int testType, QHash<QString, QVariant>& options)
{
    record(QStringLiteral("PlausiTest"), m_area, caseFile, testType, options);
    const bool hints = options.value(QStringLiteral("useOnlyHints")).toBool();
    const unsigned long mode = options.value(QStringLiteral("plausiModeFlags"), qlonglong(0x3ff801)).toULongLong();
    QStringList lines;
    for (const qorPlausiEintrag& e : qorPlausiPruefung::pruefen(mode, ProjektIndex::activeIndex()))
        if (!hints || (e.kinds & qorPlausiEintrag::Hinweis))
            lines << QStringLiteral("0x%1|%2|%3").arg(e.kinds, 0, 16).arg(e.dataPath, e.text);
    lines.sort();
    if (lines.isEmpty()) {
        if (!options.value(QStringLiteral("createEmptyList")).toBool())
            return true;   // nothing to compare
        lines << QStringLiteral("keine Befunde");
    }
    const QString test = hints ? QStringLiteral("PlausiTest_Hinweise")
                         : options.value(QStringLiteral("vastMode")).toInt() ? QStringLiteral("PlausiTest_VaSt")
                                                                             : QStringLiteral("PlausiTest");
    if (testType == 3 && options.value(QStringLiteral("createReferenceIfNotExists")).toBool() && !caseFile.isEmpty()
        && !QFile::exists(referenceFile(caseFile, test))) {
        rs_logInfo(QStringLiteral("%1: Referenz neu erstellt (%2)").arg(test, referenceFile(caseFile, test)));
        return vergleiche(test, caseFile, 2, lines);
    }
    return vergleiche(test, caseFile, testType, lines);
}

bool GehaltTest::run(const QString& caseFile, int testType, QHash<QString, QVariant>& options)
{
    record(QStringLiteral("GehaltTest"), withOptions(caseFile, options), testType);
    QStringList lines;
    const ZeigeLohnvezave* holder = QOR::global::getLohnvezaveberechnungPtr_global(true, ProjektIndex::activeIndex());
    if (const LohnvezaveBeide* list = holder ? holder->LohnvezaveBerechnung() : nullptr)
        for (int i = 0; i < list->size(); ++i)
            if (!list->at(i).isEmpty())
                lines << list->at(i).name() + QLatin1Char('=') + list->at(i).value().getText();
    lines.sort();
    if (lines.isEmpty())
        lines << QStringLiteral("keine Lohnsteuerberechnung");
    if (options.value(QStringLiteral("modus")).toString() == QLatin1String("detail") && m_pl) {
        QStringList area;
        m_pl->dump(area, 1, 0);
        lines += area;
    }
    return vergleiche(QStringLiteral("GehaltTest"), caseFile, testType, lines);
}
