#pragma once
#include "kcore20/elster/erklaerungsdatensatz.h"
#include <QList>
#include <QString>
#include <QStringList>

// How a user sees an annual return's data set: its inputs in the sections and with the labels of
// the input forms, as a page (preview) and as a PDF (ELSTER print, send report).
class qorElsterDatensatzAnsicht
{
public:
    struct Zeile
    {
        QString abschnitt;     // the official form
        QString bezeichnung;   // the field's label (the spouse's marked)
        QString wert;
        QString zeile = QString();      // line of the official form
        QString kennzahl = QString();   // the key the field is filed under
        QString person = QString();     // heading of the person, child or page the input is of
    };
    // The labelled inputs in the order of the forms of the income-tax return (the definitions of
    // the current mode, else those of the return's year); inputs no form shows are left out.
    static QList<Zeile> zeilen(const ElsterAPI::Erklaerungsdatensatz& d);
    // "Einkommensteuererklärung 2020" with "(Zusammenveranlagung)" only for a joint return.
    static QString titel(const ElsterAPI::Erklaerungsdatensatz& d, bool zusammen);
    // The data set as an HTML page; data enter it escaped.
    static QString html(const ElsterAPI::Erklaerungsdatensatz& d, bool zusammen, const QStringList& kopf = {});
    // The same as a PDF, written whole or not at all.
    static bool writePdf(const ElsterAPI::Erklaerungsdatensatz& d, bool zusammen, const QString& path, const QStringList& kopf,
                         QString* error = nullptr);

    // An HTML page as the bytes of an A4 PDF with the title; the lines version makes the page
    // from the title and one escaped paragraph per line.
    static QByteArray pdf(const QString& title, const QString& html);
    static QByteArray textPdf(const QString& title, const QStringList& lines);
};
