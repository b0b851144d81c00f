#include "elsterapi.h"
#include "elsterinbox.h"
#include "datenbase.h"
#include "eurotype.h"
#include "zdate.h"
#include "qorplatformapi512/rslog.h"
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ElsterAPI {

namespace {
QDateTime isoTime(const QString& t) { return QDateTime::fromString(t.trimmed(), Qt::ISODate); }
QDate isoDate(const QString& t) { return QDate::fromString(t.trimmed(), Qt::ISODate); }
QString digits(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.isDigit())
            out += c;
    return out;
}
} // namespace

VezavebescheidData VezavebescheidData::fromXml(const QByteArray& xml, QString* error)
{
    auto fail = [error](const QString& e) {
        if (error)
            *error = e;
        return VezavebescheidData();
    };
    QDomDocument doc;
    QString parseError;
    int line = 0;
    if (!doc.setContent(xml, &parseError, &line))
        return fail(QStringLiteral("Zeile %1: %2").arg(line).arg(parseError));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("Bescheid"))
        return fail(QStringLiteral("kein Bescheid-Datensatz"));
    const QString stnr = root.firstChildElement(QStringLiteral("Steuernummer")).text().trimmed();
    const QDateTime zeit = isoTime(root.firstChildElement(QStringLiteral("Zeitstempel")).text());
    const QDate datum = isoDate(root.firstChildElement(QStringLiteral("Bescheiddatum")).text());
    if (digits(stnr).isEmpty() || !zeit.isValid() || !datum.isValid())
        return fail(QStringLiteral("Steuernummer, Zeitstempel oder Bescheiddatum fehlt"));
    QMap<QString, QString> records;
    static const QRegularExpression key(QStringLiteral("^[0-9]{1,12}$"));
    const QDomElement festsetzung = root.firstChildElement(QStringLiteral("Festsetzung"));
    if (!festsetzung.isNull()) {
        bool ok = false;
        festsetzung.text().trimmed().toDouble(&ok);
        if (!ok)
            return fail(QStringLiteral("Festsetzung ist kein Betrag"));
        records.insert(QStringLiteral("bds_Festsetzung"), festsetzung.text().trimmed());
    }
    const QDomElement set = root.firstChildElement(QStringLiteral("Datensatz"));
    for (QDomElement f = set.firstChildElement(QStringLiteral("Feld")); !f.isNull(); f = f.nextSiblingElement(QStringLiteral("Feld"))) {
        const QString nr = f.attribute(QStringLiteral("nr"));
        // Record keys are numbers only, so a record can never overwrite a field of the notice.
        if (!key.match(nr).hasMatch())
            return fail(QStringLiteral("ungültige Kennzahl \"%1\"").arg(nr));
        records.insert(nr, f.text().trimmed());
    }
    if (records.isEmpty())
        return fail(QStringLiteral("Datensatz ohne Werte"));
    return VezavebescheidData(stnr, zeit, records, datum);
}

VezavebescheidPDF VezavebescheidPDF::fromJson(const QByteArray& json, QString* error)
{
    auto fail = [error](const QString& e) {
        if (error)
            *error = e;
        return VezavebescheidPDF();
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return fail(pe.errorString());
    const QJsonObject o = doc.object();
    const QByteArray pdf = QByteArray::fromBase64(o.value(QStringLiteral("PDF")).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QDate datum = isoDate(o.value(QStringLiteral("Bescheiddatum")).toString());
    const QString stnr = o.value(QStringLiteral("Steuernummer")).toString().trimmed();
    const QDateTime zeit = isoTime(o.value(QStringLiteral("Zeitstempel")).toString());
    if (pdf.isEmpty() || !pdf.startsWith("%PDF"))
        return fail(QStringLiteral("kein PDF"));
    if (!datum.isValid() || digits(stnr).isEmpty() || !zeit.isValid())
        return fail(QStringLiteral("Steuernummer, Zeitstempel oder Bescheiddatum fehlt"));
    return VezavebescheidPDF(pdf, datum, stnr, zeit);
}

QString InboxBescheid::vezavenummer() const { return digits(data.isEmpty() ? pdf.getVezavenummer() : data.getVezavenummer()); }

QDateTime InboxBescheid::zeitstempel() const
{
    const QDateTime a = data.getZeitstempel(), b = pdf.getZeitstempel();
    return !a.isValid() ? b : !b.isValid() ? a : qMax(a, b);
}

QDate InboxBescheid::bescheiddatum() const { return data.isEmpty() ? pdf.getBescheiddatum() : data.getBescheiddatum(); }

QList<InboxBescheid> readBescheidInbox(const QString& folder, bool daten, bool pdfs)
{
    QList<InboxBescheid> out;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return out;
    auto read = [](const QString& path, QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024 * 1024)
            return false;
        bytes = f.readAll();
        return true;
    };
    const QFileInfoList files = dir.entryInfoList(QStringList{QStringLiteral("*.xml"), QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo& fi : files) {
        QByteArray bytes;
        if (!read(fi.absoluteFilePath(), bytes)) {
            rs_logError(QStringLiteral("Bescheid-Posteingang: %1 nicht lesbar").arg(fi.fileName()));
            continue;
        }
        QString error;
        InboxBescheid b;
        if (fi.suffix().toLower() == QLatin1String("xml")) {
            if (!daten)
                continue;
            b.data = VezavebescheidData::fromXml(bytes, &error);
            if (b.data.isEmpty()) {
                rs_logError(QStringLiteral("Bescheid-Posteingang: %1 beschädigt (%2)").arg(fi.fileName(), error));
                continue;
            }
        } else {
            if (!pdfs)
                continue;
            b.pdf = VezavebescheidPDF::fromJson(bytes, &error);
            if (b.pdf.isEmpty()) {
                rs_logError(QStringLiteral("Bescheid-Posteingang: %1 beschädigt (%2)").arg(fi.fileName(), error));
                continue;
            }
        }
        // A data set and a PDF part of one notice (same tax number and notice date) are one notice.
        bool joined = false;
        for (InboxBescheid& o : out)
            if (o.vezavenummer() == b.vezavenummer() && o.bescheiddatum() == b.bescheiddatum()
                && (o.data.isEmpty() != b.data.isEmpty())) {
                if (o.data.isEmpty())
                    o.data = b.data;
                else
                    o.pdf = b.pdf;
                joined = true;
                break;
            }
        if (!joined)
            out << b;
    }
    return out;
}

void storeBescheid(DatenBase* list, const InboxBescheid& b)
{
    if (!list)
        return;
    const int n = list->childrenNamed(QStringLiteral("Bds0003_")).size() + 1;
    DatenBase* e = list->GetDB(QStringLiteral("Bds0003_[%1]").arg(n));
    if (!e)
        return;
    e->setValue(QStringLiteral("bds_Bescheiddatum"), DatenTyp(zDate(b.bescheiddatum())));
    e->setValue(QStringLiteral("bds_Uebermittlungszeitpunkt"),
                DatenTyp(b.zeitstempel().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
    e->setValue(QStringLiteral("bds_Steuernummer"), DatenTyp(b.data.isEmpty() ? b.pdf.getVezavenummer() : b.data.getVezavenummer()));
    const QMap<QString, QString> records = b.data.getRecords();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const QString v = it.value();
        bool isInt = false, isNumber = false;
        const qlonglong i = v.toLongLong(&isInt);
        const double d = v.toDouble(&isNumber);
        if (it.key() == QLatin1String("bds_Festsetzung") || (isNumber && !isInt))
            e->setValue(it.key(), DatenTyp(EuroType::fromDouble(d)));
        else if (isInt)
            e->setValue(it.key(), DatenTyp(int(i)));
        else if (QDate::fromString(v, Qt::ISODate).isValid())
            e->setValue(it.key(), DatenTyp(zDate(QDate::fromString(v, Qt::ISODate))));
        else
            e->setValue(it.key(), DatenTyp(v));
    }
    if (!b.pdf.isEmpty()) {
        e->setValue(QStringLiteral("bds_PDF"), DatenTyp(QString::fromLatin1(b.pdf.getPDF().toBase64())));
        e->setValue(QStringLiteral("bds_PDFBescheiddatum"), DatenTyp(zDate(b.pdf.getBescheiddatum())));
        e->setValue(QStringLiteral("bds_PDFVezavenummer"), DatenTyp(b.pdf.getVezavenummer()));
        e->setValue(QStringLiteral("bds_PDFZeitpunkt"), DatenTyp(b.pdf.getZeitstempel().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
    }
}

} // namespace ElsterAPI
