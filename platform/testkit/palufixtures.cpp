#include "testkit/palufixtures.h"
#include <QTextCodec>

namespace testkit {

namespace {
QByteArray pdfString(const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    QByteArray raw = ascii ? text.toLatin1() : QByteArray("\xFE\xFF") + QTextCodec::codecForName("UTF-16BE")->fromUnicode(text);
    QByteArray out = "(";
    for (char c : raw) {
        if (c == '\\' || c == '(' || c == ')')
            out += '\\';
        out += c;
    }
    return out + ')';
}
} // namespace

QByteArray paluFormPdf(const QorImport::PaluImportHeader& header, const QList<QorImport::ElsterFeld>& fields)
{
    QList<QorImport::ElsterFeld> all{QorImport::ElsterFeld(QStringLiteral("Kopf.VZ"), QString::number(header.getVZ())),
                                     QorImport::ElsterFeld(QStringLiteral("Kopf.StNr"), header.getStrNr()),
                                     QorImport::ElsterFeld(QStringLiteral("Kopf.Typ"), QString::number(header.getTyp()))};
    all += fields;
    QList<QByteArray> objects;
    QByteArray refs;
    for (int i = 0; i < all.size(); ++i)
        refs += QByteArray::number(4 + i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + refs + "] >> >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [" + refs + "] >>";
    for (const QorImport::ElsterFeld& f : all) {
        QByteArray o = "<< /Type /Annot /Subtype /Widget /FT /Tx /T " + pdfString(f.getKey()) + " /V " + pdfString(f.getWert());
        if (f.getTyp() != DatenTyp::Leer)
            o += " /DatenTyp " + QByteArray::number(int(f.getTyp()));
        o += " /Rect [0 0 0 0] /P 3 0 R >>";
        objects << o;
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const int xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int off : offsets)
        pdf += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref)
           + "\n%%EOF\n";
    return pdf;
}

QByteArray elfoExportXml(const ElsterAPI::Erklaerungsdatensatz& data, const QString& erstellzeit)
{
    QByteArray set = data.toXml();
    const int start = set.indexOf("?>");
    if (start >= 0)
        set = set.mid(start + 2);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Datenexport aus ElsterFormular -->\n<Elster>\n"
           "  <TransferHeader>\n    <ProduktName>ElsterFormular</ProduktName>\n    <Erstellzeit>"
           + erstellzeit.toUtf8() + "</Erstellzeit>\n  </TransferHeader>\n" + set.trimmed() + "\n</Elster>\n";
}

} // namespace testkit
