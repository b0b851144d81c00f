// The client text beside the case and the accessors of the client-management and association
// states.
#include "mainapp/rsdromainwindow.h"
#include "mandverw/mvmsg.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/database/rsdatasource.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kimp20/rsuxbimport.h"
#include "kkont20/kont_.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include <QUrl>

bool rsDroMainWindow::isUXBMode() { return rs_getConstTellumarParameterPtr()->isUXBMode() != 0; }

bool rsDroMainWindow::isMVMode() { return rs_getConstTellumarParameterPtr()->isMVMode() != 0; }

// In MV mode this is true even without a live import, so a caller that needs the import itself
// must ask the rsUxbImport instance, as getMandantInfoHtml does.
bool rsDroMainWindow::isUxbImportConnected() { return rsUxbImport::instance()->isConnected() || isMVMode(); }

void rsDroMainWindow::openDefaultDialog() { openDialog(QStringLiteral("DEFAULTDLG")); }

namespace {

// Values are kept trimmed but unescaped, and an empty string means "not found". Escaping waits
// until the HTML is built, because shown() and fillIfEmpty() have to see the raw text.
struct ClientValues
{
    QString mandantNr, mandantName, name, partner, telefon, email, stnr, stnrStpfl, stnrPartner;
    // Picks the label in the output and decides which set of PersData columns fills the gaps.
    bool company = false;
};

// A null element gives an empty string, and text of blanks alone becomes empty too, so the
// isEmpty() tests further on cover both cases.
QString text(const DatenBase* e, const char* field) { return e ? e->getValue(QLatin1String(field)).getText().trimmed() : QString(); }

// An element of the case that holds data (null when missing or empty); never created by asking.
DatenBase* record(Vezave* v, const QString& path)
{
    DatenBase* e = v ? v->GetDB(path, true, false, true) : nullptr;
    return e && !e->IstLeerAll() ? e : nullptr;
}

// The blank is added only between two non-empty parts: "Anna" and "" give "Anna", and two empty
// parts give an empty string, which fillIfEmpty() can still replace.
QString joined(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? b : a;
    return a + QLatin1Char(' ') + b;
}

// Tries three sources in a fixed order and stops at the first that exists: the Aa0001_ record, the
// master record of the active Konto, then Gef0001_. If none is found, company stays false and the
// values stay empty, so the client database is read with the columns for a person.
void fromCase(ClientValues& c)
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (DatenBase* p = record(v, QStringLiteral("Aa_[M]\\Aa0001_"))) {
        c.mandantNr = text(p, "aa1_Mandantennummer");
        c.name = joined(text(p, "aa1_Vorname"), text(p, "aa1_Name"));
        c.telefon = text(p, "aa1_Telefon");
        c.email = text(p, "aa1_eMail");
        if (DatenBase* s = record(v, QStringLiteral("Aa_[M]\\Aa0006_")))
            c.partner = joined(text(s, "aa6_Vorname"), text(s, "aa6_abweichenderFName"));
        // The second record is looked up only when the first one holds data. If both exist, the
        // first number is put into stnrStpfl as well while stnr keeps it, so the output can carry
        // three number lines.
        if (DatenBase* st = record(v, QStringLiteral("Ad_[M]\\Ad0031_[1]"))) {
            c.stnr = text(st, "ad31_StNr");
            if (DatenBase* partner = record(v, QStringLiteral("Ad_[M]\\Ad0031_[2]"))) {
                c.stnrStpfl = c.stnr;
                c.stnrPartner = text(partner, "ad31_StNr");
            }
        }
        return;
    }
    // Each link of the chain may be null: no active Konto, a Konto without data, or data without a
    // master record. All three cases fall through to the Gef0001_ lookup.
    KontoGlobal* konto = KontoFactory::activeKonto();
    if (Stamm001_* stamm = konto && konto->kont() ? konto->kont()->GetStamm001_Ptr(0) : nullptr) {
        c.company = true;
        c.name = stamm->firmenName.trimmed();
        if (c.name.isEmpty())
            c.name = stamm->unternehmerName.trimmed();
        c.telefon = stamm->telefonnummer.trimmed();
        if (DatenBase* st = record(v, QStringLiteral("Eur_[M]\\Ad0031_[1]")))
            c.stnr = text(st, "ad31_StNr");
        return;
    }
    if (DatenBase* g = record(v, QStringLiteral("Gef_[M]\\Gef0001_"))) {
        c.company = true;
        c.mandantNr = text(g, "gef1_Mandantennummer");
        c.name = text(g, "gef1_Bezeichnung");
        c.telefon = text(g, "gef1_Telefon");
        c.stnr = text(g, "gef1_StNr");
    }
}

// Lets the case win over the database: a telephone number already read from the case stays, and
// only an empty one takes the column's value.
void fillIfEmpty(QString& value, const QString& from)
{
    if (value.isEmpty())
        value = from.trimmed();
}

// Runs after fromCase() because it reads c.company and fills only what is still empty. Client
// number 0, no connection or no PersData row leaves the values from the case as they are.
void fromClientDatabase(ClientValues& c)
{
    const int nr = mvGetMandantNr();
    if (nr == 0)
        return;
    QSqlDatabase* db = mvConnectMandantDatabase();
    if (!db)
        return;
    rsDataSource names(db);
    if (names.exec(QStringLiteral("SELECT Name FROM Mandanten WHERE MandantNr = ?"), {nr}) && names.next())
        c.mandantName = names.fields().getString(QStringLiteral("Name")).trimmed();
    rsDataSource pers(db);
    if (!pers.exec(QStringLiteral("SELECT * FROM PersData WHERE MandantNr = ?"), {nr}) || !pers.next())
        return;
    const rsFields f = pers.fields();
    auto field = [&f](const char* name) { return f.getString(QLatin1String(name)).trimmed(); };
    // Assigned rather than filled: once a PersData row is found, its number replaces the one taken
    // from the case.
    c.mandantNr = field("aa1_Mandantennummer");
    if (c.company) {
        // The order sets the priority. The firm name in the next call counts only if the case gave
        // no name and both name columns are blank.
        fillIfEmpty(c.name, joined(field("st1_VornameUnternehmer"), field("st1_NachnameUnternehmer")));
        fillIfEmpty(c.name, field("st1_Firma"));
        fillIfEmpty(c.telefon, field("st1_TelefonNr"));
        fillIfEmpty(c.email, field("mv5_Email"));
        fillIfEmpty(c.stnr, field("VezavenummerUnternehmen"));
    } else {
        fillIfEmpty(c.name, joined(field("VornameMG"), field("NameMG")));
        fillIfEmpty(c.partner, joined(field("VornameEP"), field("NameEP")));
        fillIfEmpty(c.telefon, field("TelefonMG"));
        fillIfEmpty(c.email, field("aa1_eMail"));
        fillIfEmpty(c.stnr, field("VezavenummerMG"));
    }
}

// A value as literal text in HTML whose $-macros are expanded later: escaped, and its "$"
// written as a character reference so that no macro can come from data.
QString literal(const QString& value) { return value.toHtmlEscaped().replace(QLatin1Char('$'), QLatin1String("&#36;")); }

// Must be given the raw value: after literal() the placeholder reads "&lt;leer&gt;" and would no
// longer match.
bool shown(const QString& value) { return !value.isEmpty() && value != QLatin1String("<leer>"); }

QString mailLink(const QString& address)
{
    const QString href = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
    // Both values go into one arg() call. With chained calls the "%2" of an encoded "%2B" from the
    // first value would be taken for the second place marker.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(literal(href), literal(address));
}

} // namespace

QString rsDroMainWindow::getMandantInfoHtml(int format)
{
    // Outside plain MV mode the import supplies the whole text, or an empty string when it is not
    // connected.
    if (!(isMVMode() && !isUXBMode()))
        return rsUxbImport::instance()->isConnected() ? rsUxbImport::instance()->getMandantInfo(format) : QString();

    ClientValues c;
    // The case comes first, since it sets company and has priority; the database then only
    // completes it.
    fromCase(c);
    fromClientDatabase(c);
    const QString label = c.company ? QStringLiteral("Unternehmen") : QStringLiteral("Steuerpflichtiger");

    QString html;
    if (format == 0) {
        // Drops the paragraph for an empty value. The callers test the raw value themselves and
        // pass an empty string for the placeholder, which could not be recognised here once
        // escaped.
        auto line = [&html](const QString& title, const QString& value) {
            if (shown(value))
                html += QStringLiteral("<p>$SEMIBOLD_ON()%1:$SEMIBOLD_OFF()<br>%2</p>").arg(title, value);
        };
        html += QStringLiteral("<p>$SEMIBOLD_ON()Mandant:$SEMIBOLD_OFF()<br>%1 - %2</p>").arg(literal(c.mandantNr), literal(c.mandantName));
        html += QStringLiteral("<p>$SEMIBOLD_ON()%1:$SEMIBOLD_OFF()<br>%2</p>").arg(label, literal(c.name));
        line(QStringLiteral("Ehe-/Lebenspartner"), shown(c.partner) ? literal(c.partner) : QString());
        line(QStringLiteral("Telefonnummer"), shown(c.telefon) ? literal(c.telefon) : QString());
        line(QStringLiteral("E-Mail"), shown(c.email) ? mailLink(c.email) : QString());
        line(QStringLiteral("Steuernummer"), shown(c.stnr) ? literal(c.stnr) : QString());
        line(QStringLiteral("Steuernummer Stpfl."), shown(c.stnrStpfl) ? literal(c.stnrStpfl) : QString());
        line(QStringLiteral("Steuernummer Partner"), shown(c.stnrPartner) ? literal(c.stnrPartner) : QString());
        return html;
    }

    // Writes its row unconditionally, so optional values are tested before the call. The value
    // must already be escaped.
    auto row = [&html](const QString& title, const QString& value) {
        html += QStringLiteral("<tr><td>$SEMIBOLD_ON()%1$SEMIBOLD_OFF()</td><td>%2</td></tr>").arg(title, value);
    };
    html += QStringLiteral("<table width=\"100%\">\n");
    html += QStringLiteral("<tr><td colspan=\"2\"><font size=\"+1\">$SEMIBOLD_ON()Mandantendaten$SEMIBOLD_OFF()</font></td></tr>");
    row(QStringLiteral("Mandant"), QStringLiteral("%1 - %2").arg(literal(c.mandantNr), literal(c.mandantName)));
    html += QStringLiteral("<tr><td width=\"200\">$SEMIBOLD_ON()%1$SEMIBOLD_OFF()</td><td>%2</td></tr>").arg(label, literal(c.name));
    if (!c.partner.isEmpty())
        row(QStringLiteral("Ehe-/Lebenspartner"), literal(c.partner));
    html += QStringLiteral("<tr><td colspan=\"2\">&nbsp;</td></tr>");
    if (shown(c.telefon))
        row(QStringLiteral("Telefonnummer"), literal(c.telefon));
    if (shown(c.email))
        row(QStringLiteral("E-Mail"), mailLink(c.email));
    if (shown(c.stnr))
        row(QStringLiteral("Steuernummer"), literal(c.stnr));
    if (shown(c.stnrStpfl))
        row(QStringLiteral("Steuernummer Stpfl."), literal(c.stnrStpfl));
    if (shown(c.stnrPartner))
        row(QStringLiteral("Steuernummer Partner"), literal(c.stnrPartner));
    html += QStringLiteral("</table>\n");
    return html;
}
