#include "vezavevarpath.h"
#include <QHash>

QString rs_mapVezaveVar2DataPath(const QString& variable, parseStruct*)
{
    // The inputs the computation reads from the case (TVezave::LeseFalldaten).
    static const QHash<QString, QString> paths = {
        {QStringLiteral("NichtselbstaendigeArbeit[0].Bruttoarbeitslohn"), QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn")},
        {QStringLiteral("Werbungskosten"), QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Werbungskosten")},
        {QStringLiteral("Vorsorgeaufwendungen"), QStringLiteral("So_[M]\\So0001_\\so1_Vorsorgeaufwendungen")},
        {QStringLiteral("Spenden"), QStringLiteral("So_[M]\\So0001_\\so1_Spenden")},
    };
    return paths.value(variable);
}
