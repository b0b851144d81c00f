#include "kgui20/elster/qorelstercore.h"
#include "kcore20/elster/elsterapidata.h"
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
struct Limits
{
    int maxLength;
    int maxMZI;
};

// Read once; a damaged table gives no limits at all.
const QHash<QString, Limits>& table()
{
    static const QHash<QString, Limits> t = [] {
        QHash<QString, Limits> out;
        QFile f(QStringLiteral(":/elster/feldkennungen.json"));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        const QJsonObject o = doc.object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QJsonObject field = it.value().toObject();
            if (!field.value(QStringLiteral("maxLength")).isDouble() || !field.value(QStringLiteral("maxMZI")).isDouble())
                return QHash<QString, Limits>();
            out.insert(it.key(), Limits{field.value(QStringLiteral("maxLength")).toInt(),
                                        field.value(QStringLiteral("maxMZI")).toInt()});
        }
        return out;
    }();
    return t;
}
} // namespace

ElsterAPI::DataRecordInfo qorElsterCore::getRecordInfo(const ElsterAPI::DataRecordRequest& request) const
{
    const auto it = table().constFind(request.getFeldkennung());
    return it == table().constEnd() ? ElsterAPI::DataRecordInfo() : ElsterAPI::DataRecordInfo(it->maxLength, it->maxMZI);
}

QString qorElsterCoreHelper::toString(ElsterAPI::TaxDataType type, bool withYear)
{
    QString name;
    switch (type) {
    case ElsterAPI::DatenartESt: name = QStringLiteral("Einkommensteuererklärung"); break;
    case ElsterAPI::DatenartEUER: name = QStringLiteral("Einnahmenüberschussrechnung"); break;
    case ElsterAPI::DatenartFeststellung: name = QStringLiteral("Feststellungserklärung"); break;
    case ElsterAPI::DatenartUSt: name = QStringLiteral("Umsatzsteuererklärung"); break;
    case ElsterAPI::DatenartLStErm: name = QStringLiteral("Antrag auf Lohnsteuer-Ermäßigung"); break;
    case ElsterAPI::DatenartGewSt: name = QStringLiteral("Gewerbesteuererklärung"); break;
    case ElsterAPI::DatenartUStVA: name = QStringLiteral("Umsatzsteuer-Voranmeldung"); break;
    case ElsterAPI::DatenartUStSVZ: name = QStringLiteral("Umsatzsteuer-Sondervorauszahlung"); break;
    case ElsterAPI::DatenartUnbekannt: break;
    }
    // A number from outside the enumeration (a damaged case) is named as such.
    if (name.isEmpty())
        name = QStringLiteral("Unbekannte Datenart (%1)").arg(int(type));
    return withYear ? name + QLatin1Char(' ') + QString::number(ElsterAPI::Service::componentYear()) : name;
}

QString qorElsterCoreHelper::toShortString(ElsterAPI::TaxDataType type) { return ElsterAPI::shortName(type); }
