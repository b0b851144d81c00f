#include "kgui20/elster/qorelstertaxcore.h"
#include "kgui20/elster/qorelstereinspruchdata.h"
#include "kgui20/elster/qorelsterdatensatzansicht.h"
#include <QFile>
#include "qorplatformapi512/folders.h"
#include <QDir>
#include "QorSdkCore/wholefilewriter.h"
#include <QTextDocument>
#include <QXmlStreamWriter>

namespace {
QStringList& failure()
{
    static QStringList f;
    return f;
}

QString plain(const QString& html)
{
    QTextDocument d;
    d.setHtml(html);
    return d.toPlainText();
}
} // namespace

void qorElsterTaxCore::setPreviewFailure(const QStringList& lines) { failure() = lines; }

bool qorElsterTaxCore::check(const qorElsterEinspruchData& data, QStringList& errors)
{
    errors.clear();
    if (!failure().isEmpty()) {
        errors = failure();
        return false;
    }
    const QString stnr = data.getVezavenummer().trimmed();
    if (stnr.isEmpty())
        errors << QStringLiteral("Die Steuernummer fehlt.");
    if (!data.getBescheiddatum().isValid())
        errors << QStringLiteral("Das Datum des Bescheids fehlt.");
    bool anyReason = false;
    for (const auto& g : data.getBegruendungen())
        anyReason = anyReason || !g.getText().trimmed().isEmpty();
    if (!anyReason)
        errors << QStringLiteral("Der Einspruch enthält keine Begründung.");
    return errors.isEmpty();
}

bool qorElsterTaxCore::preview(qorElsterEinspruchData& data, QStringList& errors)
{
    const bool ok = check(data, errors);
    const QString folder = QorPlatformApi::Folders::writableHome() + QStringLiteral("/ELSTER-Vorschau");
    QList<qorElsterPDFPrintItem> list;
    const QString path = folder + QStringLiteral("/Einspruch-Vorschau.pdf");
    const QString title = QStringLiteral("ELSTER-Vorschau Einspruch");
    if (QDir().mkpath(folder) && writePDF(data, path, title, Receipt()))
        list << qorElsterPDFPrintItem(path, title);
    else
        errors << QStringLiteral("Die Vorschau des Einspruchs konnte nicht geschrieben werden.");
    data.setPreviewPDFItemList(list);
    return ok && !list.isEmpty();
}

QStringList qorElsterTaxCore::previewFailure() { return failure(); }

bool qorElsterTaxCore::writePDF(const qorElsterEinspruchData& data, const QString& path, const QString& title, const Receipt& receipt)
{
    QString html = QStringLiteral("<h2>%1</h2>").arg(title.toHtmlEscaped());
    if (!receipt.isEmpty())
        html += QStringLiteral("<p><b>Übertragungsprotokoll</b><br>Transferticket: %1<br>Zeitpunkt: %2%3</p>")
                    .arg(receipt.ticket.toHtmlEscaped(), receipt.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                         receipt.test ? QStringLiteral("<br><b>Testversand</b>: Der Einspruch wird vom Finanzamt nicht verarbeitet.")
                                      : QString());
    const ElsterAPI::Person p = data.getPerson();
    html += QStringLiteral("<p>%1<br>%2<br>%3 %4</p>")
                .arg(p.getName().toHtmlEscaped(), p.getStrasse().toHtmlEscaped(), p.getPLZ().toHtmlEscaped(), p.getOrt().toHtmlEscaped());
    html += QStringLiteral("<p>Steuernummer: %1<br>Bescheid vom: %2</p>")
                .arg(data.getVezavenummer().toHtmlEscaped(), data.getBescheiddatum().toString(QStringLiteral("dd.MM.yyyy")));
    for (const auto& g : data.getBegruendungen()) {
        if (g.getText().trimmed().isEmpty())
            continue;
        html += QStringLiteral("<p><b>%1</b><br>%2</p>").arg(g.getTitel().toHtmlEscaped(), plain(g.getText()).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    }
    if (data.isAdV())
        html += QStringLiteral("<p>Aussetzung der Vollziehung wird beantragt.</p>");

    const QByteArray bytes = qorElsterDatensatzAnsicht::pdf(title, html);
    return QOR::WholeFileWriter::writeAll(path, bytes, nullptr, QOR::WholeFileWriter::Access::Private);
}

QByteArray qorElsterTaxCore::toXml(const qorElsterEinspruchData& data, const Receipt& receipt)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("Einspruch"));
    x.writeAttribute(QStringLiteral("ticket"), receipt.ticket);
    x.writeAttribute(QStringLiteral("zeitpunkt"), receipt.time.toString(Qt::ISODate));
    x.writeAttribute(QStringLiteral("test"), receipt.test ? QStringLiteral("1") : QStringLiteral("0"));
    x.writeTextElement(QStringLiteral("Besitzer"), QString::number(int(data.getBesitzer())));
    x.writeTextElement(QStringLiteral("Steuernummer"), data.getVezavenummer());
    x.writeTextElement(QStringLiteral("Bescheiddatum"), data.getBescheiddatum().toString(Qt::ISODate));
    const ElsterAPI::Person p = data.getPerson();
    x.writeStartElement(QStringLiteral("Person"));
    x.writeTextElement(QStringLiteral("Name"), p.getName());
    x.writeTextElement(QStringLiteral("Strasse"), p.getStrasse());
    x.writeTextElement(QStringLiteral("PLZ"), p.getPLZ());
    x.writeTextElement(QStringLiteral("Ort"), p.getOrt());
    x.writeEndElement();
    for (const auto& g : data.getBegruendungen()) {
        x.writeStartElement(QStringLiteral("Begruendung"));
        x.writeAttribute(QStringLiteral("titel"), g.getTitel());
        x.writeCharacters(plain(g.getText()));
        x.writeEndElement();
    }
    x.writeTextElement(QStringLiteral("AussetzungDerVollziehung"), data.isAdV() ? QStringLiteral("1") : QStringLiteral("0"));
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}
