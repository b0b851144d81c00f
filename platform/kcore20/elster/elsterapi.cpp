#include "kcore20/elster/elsterapi.h"
#include <QJsonObject>
#include <QRegularExpression>

namespace ElsterAPI {

namespace {
const QRegularExpression& keyPattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.]+$"));
    return re;
}

QDateTime isoTime(const QString& text) { return QDateTime::fromString(text.trimmed(), Qt::ISODate); }

// A layout fault of a JSON form: Qt's own error kind for a value that does not fit.
void layoutFault(QJsonParseError& error)
{
    error.error = QJsonParseError::IllegalValue;
    error.offset = 0;
}

bool readObject(const QString& text, QJsonParseError& error, QJsonObject& object)
{
    error = QJsonParseError();
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    if (!doc.isObject()) {
        layoutFault(error);
        return false;
    }
    object = doc.object();
    return true;
}
} // namespace

VezavebescheidData VezavebescheidData::fromString(const QString& text, Error& error)
{
    QString stnr;
    QDateTime zeit;
    QMap<QString, QString> records;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        const QString where = QStringLiteral(" (Zeile %1)").arg(i + 1);
        if (eq < 0 || !keyPattern().match(key).hasMatch()) {
            error = Error(QStringLiteral("Der Bescheiddatensatz enthält eine ungültige Zeile") + where + QLatin1Char('.'), i + 1);
            return VezavebescheidData();
        }
        if (key == QLatin1String("StNr")) {
            stnr = value;
        } else if (key == QLatin1String("Zeitstempel")) {
            zeit = isoTime(value);
            if (!zeit.isValid()) {
                error = Error(QStringLiteral("Der Zeitstempel des Bescheiddatensatzes ist ungültig") + where + QLatin1Char('.'), i + 1);
                return VezavebescheidData();
            }
        } else if (records.contains(key)) {
            error = Error(QStringLiteral("Die Kennzahl %1 ist im Bescheiddatensatz doppelt enthalten").arg(key) + where
                              + QLatin1Char('.'),
                          i + 1);
            return VezavebescheidData();
        } else {
            records.insert(key, value);
        }
    }
    if (records.isEmpty()) {
        error = Error(QStringLiteral("Der Bescheiddatensatz enthält keine Daten."));
        return VezavebescheidData();
    }
    return VezavebescheidData(stnr, zeit, records);
}

VezavebescheidPDF VezavebescheidPDF::fromJson(const QString& text, QJsonParseError& error)
{
    QJsonObject o;
    if (!readObject(text, error, o))
        return VezavebescheidPDF();
    const QJsonValue pdf = o.value(QStringLiteral("pdf"));
    const QByteArray bytes = QByteArray::fromBase64(pdf.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QString datum = o.value(QStringLiteral("bescheiddatum")).toString();
    const QDate date = QDate::fromString(datum, Qt::ISODate);
    if (!pdf.isString() || bytes.isEmpty() || (!datum.isEmpty() && !date.isValid())) {
        layoutFault(error);
        return VezavebescheidPDF();
    }
    return VezavebescheidPDF(bytes, date, o.value(QStringLiteral("steuernummer")).toString(),
                             isoTime(o.value(QStringLiteral("zeitstempel")).toString()));
}

QString VezavebescheidPDF::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject o;
    o.insert(QStringLiteral("pdf"), QString::fromLatin1(m_pdf.toBase64()));
    o.insert(QStringLiteral("bescheiddatum"), m_datum.toString(Qt::ISODate));
    o.insert(QStringLiteral("steuernummer"), m_stnr);
    o.insert(QStringLiteral("zeitstempel"), m_zeit.toString(Qt::ISODate));
    return QString::fromUtf8(QJsonDocument(o).toJson(format));
}

Vezavebescheid Vezavebescheid::fromJson(const QString& text, QJsonParseError& error)
{
    QJsonObject o;
    if (!readObject(text, error, o))
        return Vezavebescheid();
    const QJsonValue recs = o.value(QStringLiteral("records"));
    if (!recs.isObject() || recs.toObject().isEmpty()) {
        layoutFault(error);
        return Vezavebescheid();
    }
    QMap<QString, QString> records;
    const QJsonObject r = recs.toObject();
    for (auto it = r.constBegin(); it != r.constEnd(); ++it) {
        if (!it.value().isString() || !keyPattern().match(it.key()).hasMatch()) {
            layoutFault(error);
            return Vezavebescheid();
        }
        records.insert(it.key(), it.value().toString());
    }
    return Vezavebescheid(VezavebescheidData(o.value(QStringLiteral("steuernummer")).toString(),
                                             isoTime(o.value(QStringLiteral("zeitstempel")).toString()), records));
}

QString Vezavebescheid::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject o;
    o.insert(QStringLiteral("steuernummer"), m_data.getVezavenummer());
    o.insert(QStringLiteral("zeitstempel"), m_data.getZeitstempel().toString(Qt::ISODate));
    QJsonObject r;
    const QMap<QString, QString> records = m_data.getRecords();
    for (auto it = records.constBegin(); it != records.constEnd(); ++it)
        r.insert(it.key(), it.value());
    o.insert(QStringLiteral("records"), r);
    return QString::fromUtf8(QJsonDocument(o).toJson(format));
}

} // namespace ElsterAPI

int ElsterAPI::Service::firstSupportedYear(TaxDataType type)
{
    switch (type) {
    case DatenartESt: return 2010;
    case DatenartEUER: return 2017;
    case DatenartFeststellung: return 2011;
    case DatenartUSt: return 2011;
    case DatenartLStErm: return 2016;
    case DatenartGewSt: return 2011;
    case DatenartUStVA:
    case DatenartUStSVZ: return 2005;
    case DatenartUnbekannt: break;
    }
    return 0;
}

bool ElsterAPI::Service::isDataTypeSupported(TaxDataType type, int year) const
{
    const int first = firstSupportedYear(type);
    return first > 0 && year >= first && year <= componentYear();
}
