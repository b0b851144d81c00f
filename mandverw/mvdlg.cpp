// The client-data synchronisation: which case elements take part, where they live, the field
// map of the client database, the comparison with the client record and the difference dialog.
#include "mvdlg.h"
#include "kcore20/resources/address.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/program/mandantglobal.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindexrelease.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/text/zdate.h"
#include "kgui20/casefile/rscaseslots.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "kgui20/widgets/rswaitcursor.h"
#include "kgui20/dataview/verwaltung.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QHeaderView>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlError>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
const char* const Source = "mandverw/mvdlg";
constexpr int IdentityRole = Qt::UserRole + 1;

QString variantText(int variant) { return QString::number(variant); }
} // namespace

// ---- Element locator ---------------------------------------------------------------------

MVSyncElement::MVSyncElement(DatenBase* root, const QString& module, const QString& element, int variant,
                             bool fromTakeoverSource, int year)
    : m_root(root), m_fromTakeoverSource(fromTakeoverSource), m_year(year), m_element(element), m_variant(variant),
      m_module(module)
{
    m_modulePath = module + QStringLiteral("_[M]");
    m_elementName = element + QLatin1Char('_');
    if (variant != 0)
        m_elementName += QStringLiteral("(%1)").arg(variantText(variant));
    if (element == QLatin1String("Aa0020") || element == QLatin1String("Aa0030")) {
        const QString secondModule = module == QLatin1String("Kont") ? QStringLiteral("Kont") : QStringLiteral("Ad");
        m_secondModulePath = secondModule + QStringLiteral("_[M]");
        m_secondElementName = (element == QLatin1String("Aa0020") ? QStringLiteral("Ad0020") : QStringLiteral("Ad0031")) + QLatin1Char('_');
    }
    if (m_root)
        lookUp();
}

void MVSyncElement::lookUp()
{
    m_moduleData = m_root->GetDB(m_modulePath, true, false, true);
    m_elementData = m_moduleData ? m_moduleData->GetDB(m_elementName, true, false, true) : nullptr;
    if (!m_elementData && !m_secondElementName.isEmpty()) {
        DatenBase* second = m_root->GetDB(m_secondModulePath, true, false, true);
        DatenBase* data = second ? second->GetDB(m_secondElementName, true, false, true) : nullptr;
        if (data) {
            m_moduleData = second;
            m_elementData = data;
        }
    }
}

DatenBase* MVSyncElement::elementDataForWriting(int create)
{
    if (create != 1 || m_elementData || !m_root)
        return m_elementData;
    // The case model keeps the bank details and the tax number only in the second place: an
    // element made at the first would be of no class and hold none of their fields.
    const bool firstKnown = rsAddDatenBaseBuildList::isRegistered(m_element + QLatin1Char('_'));
    const bool secondKnown = !m_secondElementName.isEmpty() && rsAddDatenBaseBuildList::isRegistered(m_secondElementName);
    if (firstKnown || !secondKnown) {
        if (!m_moduleData)
            m_moduleData = m_root->GetDB(m_modulePath, false, true, true);
        if (m_moduleData)
            m_elementData = m_moduleData->GetDB(m_elementName, false, true, true);
    }
    if (!m_elementData && !m_secondModulePath.isEmpty() && !m_secondElementName.isEmpty()) {
        DatenBase* second = m_root->GetDB(m_secondModulePath, false, true, true);
        if (second) {
            m_moduleData = second;
            m_elementData = second->GetDB(m_secondElementName, false, true, true);
        }
    }
    return m_elementData;
}

// ---- Scope -----------------------------------------------------------------------------------

QVector<MVSyncElement>& mvGetSyncElements(int scope, int productYear, ProjektIndex)
{
    static QVector<MVSyncElement> list(10);
    if (scope != MVSync_fromMV) {
        qor_logAssert(Source, __LINE__,
                      QStringLiteral("false Syncronition zwischen Tellumar und Mandantenverwaltung ist nicht festgelegt"));
        return list;
    }
    DatenBase* root = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    struct Def
    {
        const char* element;
        const char* module;
        int variant;
    };
    static const Def all[9] = {{"Stamm001", "Kont", 0}, {"Aa0030", "Kont", 0}, {"Bnr0001", "Pl", 1},
                               {"Bnr0001", "Pl", 2},    {"Gef0001", "Gef", 0},  {"Aa0001", "Aa", 0},
                               {"Aa0006", "Aa", 0},     {"Aa0020", "Aa", 0x1050}, {"Aa0030", "Aa", 0x1019}};
    int from = 5, to = 9;
    if (QOR::Project::isModiActive(0x20380)) {
        from = 0;
        to = 2;
    } else if (QOR::Project::isModiActive(0x4000)) {
        from = 2;
        to = 4;
    } else if (QOR::Project::isModiActive(8)) {
        from = 4;
        to = 5;
    } else if (QOR::Project::isModiActive(0x1000)) {
        from = to = 0;
    }
    int slot = 0;
    for (int i = from; i < to; ++i)
        list[slot++] = MVSyncElement(root, QLatin1String(all[i].module), QLatin1String(all[i].element), all[i].variant, false,
                                     productYear);
    list[slot] = MVSyncElement();
    return list;
}

// ---- Case variables --------------------------------------------------------------------------

bool mvSetCaseVariable(DatenTyp value, const QString& name, DatenBase* element, bool)
{
    if (!element)
        element = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!element)
        return false;
    Variable* var = element->vars().find(name);
    if (!var)
        return false;
    // Whole-number variables take no decimals from the client record.
    if (var->declaredTyp() == DatenTyp::Zahl && value.typ() != DatenTyp::Leer) {
        const DatenTyp number = value.convertedTo(DatenTyp::Zahl);
        if (!number.isEmpty())
            value = DatenTyp(std::trunc(number.toDouble()));
    }
    return element->setValue(name, value.convertedTo(var->declaredTyp()));
}

namespace {
int familienstandFromString(const QString& text)
{
    static const QStringList names{QStringLiteral("ledig"), QStringLiteral("verheiratet"), QStringLiteral("verwitwet"),
                                   QStringLiteral("geschieden"), QStringLiteral("dauernd getrennt lebend"),
                                   QStringLiteral("eingetragene Lebenspartnerschaft")};
    const int i = names.indexOf(text.trimmed().toLower());
    if (i >= 0)
        return i;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

// The case value of a variable as text, by the map row's type.
QString caseValue(const Variable* var, const QString& typ)
{
    if (!var)
        return QString();
    const DatenTyp& v = var->value();
    if (typ.isEmpty() || typ == QLatin1String("UNDEF_TYPE"))
        return v.isEmpty() ? QString() : v.toQString();
    if (typ == QLatin1String("DATE_TYPE")) {
        const zDate d = v.toDate();
        return d.isValid() ? d.toString() : QString();
    }
    if (typ == QLatin1String("INT_TYPE") || typ == QLatin1String("UINT_TYPE"))
        return QString::number(v.isEmpty() ? 0 : qint64(v.toDouble()));
    return QString();
}

bool isClientNumberRow(const QString& dlg, const QString& field)
{
    return (dlg == QLatin1String("Aa0001_") && field == QLatin1String("aa1_Mandantennummer"))
           || (dlg == QLatin1String("Stamm001_") && field == QLatin1String("st1_Mandantennummer"))
           || (dlg == QLatin1String("Gef0001_") && field == QLatin1String("gef1_Mandantennummer"));
}

void followUp(const QString& dlg, const QString& field, const QString& client, DatenBase* element)
{
    const bool flag = !client.isEmpty();
    auto state = [&] { return DatenTyp(int(QOR::global::MapBundeslandNameToBundeslandType(client, true))); };
    if (dlg == QLatin1String("Aa0001_") && field == QLatin1String("aa1_FamilienstandString"))
        mvSetCaseVariable(DatenTyp(familienstandFromString(client)), QStringLiteral("aa1_Familienstand"), element, flag);
    else if (dlg == QLatin1String("Stamm001_") && field == QLatin1String("st1_Bundesland"))
        mvSetCaseVariable(state(), QStringLiteral("_st1_Bundesland"), element, flag);
    else if (dlg == QLatin1String("Bnr0001_") && field == QLatin1String("_bnr1_bundesland"))
        mvSetCaseVariable(state(), QStringLiteral("bnr1_bundesland"), element, flag);
    else if (dlg == QLatin1String("Aa0030_")
             && (field == QLatin1String("aa30_AnderesBundesland") || field == QLatin1String("ad30_AnderesBundesland")))
        mvSetCaseVariable(state(), QStringLiteral("_ad30_AnderesBundesland"), element, flag);
}

bool taxNumbersEqual(const QString& field, const QString& column, QString client, QString casev)
{
    static const QRegularExpression fourParts(QStringLiteral("^(\\d+)\\/(\\d+)\\/(\\d+)\\/(\\d)$"));
    const bool columnMatches = column.endsWith(QLatin1String("VezavenummerMG")) || column.endsWith(QLatin1String("VezavenummerUnternehmen"));
    if (!columnMatches)
        return false;
    if (field.endsWith(QLatin1String("aa30_Vezavenummer"))) {
        client.replace(QLatin1Char(' '), QLatin1Char('/'));
        casev.replace(QLatin1Char(' '), QLatin1Char('/'));
        const QRegularExpressionMatch m = fourParts.match(casev);
        if (m.hasMatch())
            casev = m.captured(1) + '/' + m.captured(2) + '/' + m.captured(3) + m.captured(4);
        if (casev == QLatin1String("Neu"))
            casev.clear();
        return casev == client;
    }
    if (field.endsWith(QLatin1String("ad30_Vezavenummer"))) {
        if (casev == QLatin1String("Neu"))
            casev.clear();
        return casev == client;
    }
    return false;
}

struct MapRow
{
    int element = 0;
    QString dlgname, dlgfeldname, dbfeldname, bezeichnung, typ;
};

QString identity(const MVSyncElement& e, const QString& field)
{
    return e.elementName() + QLatin1Char('|') + QString::number(e.variant()) + QLatin1Char('|') + field;
}
} // namespace

bool mvIsRowChecked(QTableWidget* table, int row)
{
    if (!table || row < 0 || row >= table->rowCount())
        return false;
    const QTableWidgetItem* item = table->item(row, 3);
    return item && item->checkState() == Qt::Checked;
}

// ---- Processing dates ------------------------------------------------------------------------

int mvTransferFallAngaben(rsXMLOptionsDict* properties, bool toDatabase)
{
    if (!properties)
        properties = dynamic_cast<rsXMLOptionsDict*>(rsOptionsGlobal::getOptionsDict(QStringLiteral("FileProperties")));
    if (!properties)
        return 0;
    if (toDatabase)
        return 1; // the client database belongs to the client-management program: never written
    MandantGlobal* context = GetMandantGlobal(1);
    QSqlDatabase* db = context->GetDBConnectMandant_Ptr();
    if (!db)
        return 1;
    QSqlQuery q(*db);
    q.prepare(QStringLiteral("SELECT * FROM Mandanten WHERE MandantNr = ?"));
    q.addBindValue(qulonglong(context->GetMandantNr()));
    if (q.exec() && q.next())
        properties->setData(QStringLiteral("VezavepflichtigerMandantennummer"), q.record().value(QStringLiteral("Nummer")).toString());
    static const char* const dates[][2] = {
        {"DatumUnterlagen", "BearbeitungUnterlagenErhaltenAm"},   {"DatumFrist", "BearbeitungAbgabefrist"},
        {"DatumErstellt", "BearbeitungErklaerungErstelltAm"},     {"DatumErklaerungAnMandant", "BearbeitungErklaerungAnMandant"},
        {"DatumEingereicht", "BearbeitungErklaerungAnFinanzamt"}, {"DatumBescheidErhalten", "BearbeitungBescheidErhaltenAm"},
        {"DatumBescheid", "BearbeitungBescheidDatum"},            {"DatumFristablauf", "BearbeitungFristablauf"},
        {"DatumBescheidGeprueft", "BearbeitungBescheidGeprueftAm"}, {"DatumEinspruchEingelegt", "BearbeitungBescheidEinspruchAm"},
        {"DatumFolgebescheid", "BearbeitungFolgebescheidErhaltenAm"}, {"DatumFolgeeinspruch", "BearbeitungFolgeeinspruchAm"},
        {"DatumFallAbgeschlossen", "BearbeitungFallAbgeschlossenAm"}};
    static const char* const texts[][2] = {{"BearbeiterkuerzelErstellt", "BearbeitungErklaerungBearbeiter"},
                                           {"BearbeiterkuerzelGeprueft", "BearbeitungBescheidBearbeiter"},
                                           {"BearbeiterkuerzelEinspruchEingelegt", "BearbeitungBescheidEinspruchBearbeiter"},
                                           {"Notizen", "FallNotiz"}};
    QSqlQuery f(*db);
    f.prepare(QStringLiteral("SELECT * FROM FallAngaben WHERE MandantNr = ? AND FallNr = ?"));
    f.addBindValue(qulonglong(context->GetMandantNr()));
    f.addBindValue(qulonglong(context->GetFallNr()));
    if (f.exec() && f.next()) {
        const QSqlRecord r = f.record();
        for (const auto& d : dates) {
            const QVariant v = r.value(QLatin1String(d[0]));
            QDate date = v.toDate();
            if (!date.isValid())
                date = QDate::fromString(v.toString(), QStringLiteral("dd.MM.yyyy"));
            properties->setData(QLatin1String(d[1]), date);
        }
        for (const auto& t : texts)
            properties->setData(QLatin1String(t[1]), r.value(QLatin1String(t[0])).toString());
    }
    return 1;
}

// ---- Synchronisation -------------------------------------------------------------------------

int mvSynchronizeCase(MVSyncAction action, MVSyncDirection direction, unsigned long mode, QTableWidget* table,
                      const int* productYear, ProjektIndex index)
{
    if (!table && action != MVSync_createFromMV)
        qor_logAssert(Source, __LINE__, QStringLiteral("p_table"));
    if (direction != MVSync_fromMV && action != MVSync_compare)
        qor_logAssert(Source, __LINE__, QStringLiteral("p_syncDirection == MVSyncDirection::Mandant2Tellumar"));
    const int year = productYear ? *productYear : 2020;
    QVector<MVSyncElement>& elements = mvGetSyncElements(direction, year, index);

    MandantGlobal* context = GetMandantGlobal(1);
    QSqlDatabase* db = context->GetDBConnectMandant_Ptr();
    if (!db) {
        mvConnectMandantDatabase();
        db = context->GetDBConnectMandant_Ptr();
    }
    QSqlRecord client;
    bool haveClient = false;
    if (db) {
        QSqlQuery q(*db);
        q.prepare(QStringLiteral("SELECT * FROM PersData WHERE MandantNr = ?"));
        q.addBindValue(qulonglong(mvGetMandantNr()));
        if (q.exec() && q.next()) {
            client = q.record();
            haveClient = true;
        }
    }

    int count = 0;
    struct Difference
    {
        QString label, client, casev, id;
    };
    QList<Difference> differences;
    // Ticks of the table by the identity of the map row, so both passes agree on every row.
    QSet<QString> ticked;
    if (table && action == MVSync_updateFileData)
        for (int r = 0; r < table->rowCount(); ++r)
            if (mvIsRowChecked(table, r))
                ticked.insert(table->item(r, 3)->data(IdentityRole).toString());

    if (haveClient) {
        // The field map of every element first: a mapped column the client record lacks stops
        // the whole pass before anything in the case changes.
        QList<MapRow> rows;
        for (int e = 0; e < elements.size() && !elements[e].elementName().isEmpty(); ++e) {
            if (action == MVSync_createFromMV)
                elements[e].elementDataForWriting(1);
            if (!elements[e].elementDataForWriting(0))
                continue;
            QSqlQuery map(*db);
            map.prepare(QStringLiteral("SELECT * FROM MandantenFelder WHERE (PRODUKTJAHR_AB = 0 OR PRODUKTJAHR_AB <= ?) AND "
                                       "(PRODUKTJAHR_BIS = 0 OR PRODUKTJAHR_BIS >= ?) AND dlgname = ? AND variante = ? "
                                       "ORDER BY dlgname, variante, dlgfeldname, dbfeldname"));
            map.addBindValue(year);
            map.addBindValue(year);
            map.addBindValue(elements[e].elementName() + QLatin1Char('_'));
            map.addBindValue(QString::number(elements[e].variant()));
            if (!map.exec()) {
                rs_logError(QStringLiteral("Feldzuordnung der Mandantenverwaltung nicht lesbar: %1").arg(map.lastError().text()));
                continue;
            }
            while (map.next()) {
                const QSqlRecord r = map.record();
                MapRow row;
                row.element = e;
                row.dlgname = r.value(QStringLiteral("dlgname")).toString();
                row.dlgfeldname = r.value(QStringLiteral("dlgfeldname")).toString();
                row.dbfeldname = r.value(QStringLiteral("dbfeldname")).toString();
                row.bezeichnung = r.value(QStringLiteral("bezeichnung")).toString();
                row.typ = r.value(QStringLiteral("typ")).toString();
                rs_logInfo(QStringLiteral("SetMandantNr: dlgname[%1], dlgfeldname[%2], dbfeldname[%3], bezeichnung[%4], ")
                               .arg(row.dlgname, row.dlgfeldname, row.dbfeldname, row.bezeichnung));
                if (client.indexOf(row.dbfeldname) < 0) {
                    qor_logAssert(Source, __LINE__,
                                  QStringLiteral("Fields[dbfeldname] Datenbankfeld %1 nicht gefunden").arg(row.dbfeldname));
                    QorServices::Message::message(
                        nullptr, QStringLiteral("Fehler"),
                        QStringLiteral("Die Mandantendatenbank enthält das Feld \"%1\" nicht. Die Mandantendaten wurden nicht in "
                                       "den Fall übernommen.")
                            .arg(row.dbfeldname));
                    return 0;
                }
                rows << row;
            }
        }
        const auto flag = [&](const char* column) { return client.value(QLatin1String(column)).toString().toInt(); };
        const int contact1 = flag("mv1_kontaktuebernahme");
        const int contact2 = flag("mv2_kontaktuebernahme");

        for (const MapRow& row : rows) {
            MVSyncElement& element = elements[row.element];
            DatenBase* data = element.elementDataForWriting(0);
            QString field = row.dlgfeldname;
            if (mode == 0x800 && field == QLatin1String("aa1_AusgeuebterBeruf"))
                continue;
            if ((row.dlgname == QLatin1String("Aa0001_") && (field == QLatin1String("aa1_Telefon") || field == QLatin1String("aa1_eMail")) && contact1 == 0)
                || (row.dlgname == QLatin1String("Aa0006_") && (field == QLatin1String("aa6_Telefon") || field == QLatin1String("aa6_eMail")) && contact2 == 0))
                continue;
            const bool writes = action == MVSync_updateFileData || action == MVSync_createFromMV;
            if (isClientNumberRow(row.dlgname, field)) {
                // The client number always follows the client management; it is no choice.
                if (writes)
                    mvSetCaseVariable(DatenTyp(client.value(row.dbfeldname).toString()), field, data, true);
                continue;
            }
            QString clientValue = client.value(row.dbfeldname).toString();
            if (writes) {
                if (field == QLatin1String("ad20_binSelberKontoinhaber")) {
                    if (clientValue.isEmpty())
                        clientValue = QStringLiteral("1");
                } else if (row.dlgname == QLatin1String("Aa0030_") && year >= 2016 && field == QLatin1String("ad31_Bundesland.Beide")) {
                    clientValue = QString::number(int(QOR::global::MapBundeslandNameToBundeslandType(clientValue, true)));
                }
            }
            Variable* var = data->vars().find(field);
            if (!var) {
                QString other = field;
                other.replace(QLatin1String("ad20_"), QLatin1String("aa20_"));
                other.replace(QLatin1String("ad30_"), QLatin1String("aa30_"));
                field = other;
                var = data->vars().find(field);
            }
            QString casev = caseValue(var, row.typ);
            if (action == MVSync_compare && row.dlgname == QLatin1String("Aa0030_") && year >= 2016
                && field == QLatin1String("ad31_Bundesland.Beide") && var)
                casev = QOR::global::MapBundeslandTypeToBundeslandName(QOR::BundeslandType(var->value().toInt()), true);
            bool differs = casev != clientValue;
            if (differs && (row.typ == QLatin1String("INT_TYPE") || row.typ == QLatin1String("UINT_TYPE")) && clientValue.isEmpty()
                && casev == QLatin1String("0"))
                differs = false;
            if (differs && taxNumbersEqual(field, row.dbfeldname, clientValue, casev))
                differs = false;
            if (!differs)
                continue;
            ++count;
            const QString id = identity(element, row.dlgfeldname);
            if (action == MVSync_compare) {
                differences << Difference{row.bezeichnung, clientValue, casev, id};
            } else if (action == MVSync_updateFileData) {
                if (ticked.contains(id)) {
                    if (var)
                        mvSetCaseVariable(DatenTyp(clientValue), field, data, true);
                    followUp(row.dlgname, row.dlgfeldname, clientValue, data);
                }
            } else if (action == MVSync_createFromMV) {
                if (var)
                    mvSetCaseVariable(DatenTyp(clientValue), field, data, true);
                if (!table || ticked.contains(id))
                    followUp(row.dlgname, row.dlgfeldname, clientValue, data);
            }
        }
    }

    if (action == MVSync_compare && table) {
        table->setRowCount(differences.size());
        for (int i = 0; i < differences.size(); ++i) {
            // Client data are shown as text, never interpreted.
            table->setItem(i, 0, new QTableWidgetItem(differences[i].label));
            table->setItem(i, 1, new QTableWidgetItem(differences[i].client));
            table->setItem(i, 2, new QTableWidgetItem(differences[i].casev));
            auto* tick = new QTableWidgetItem(QString());
            tick->setTextAlignment(Qt::AlignVCenter);
            tick->setCheckState(Qt::Checked);
            tick->setData(IdentityRole, differences[i].id);
            table->setItem(i, 3, tick);
        }
        if (count != 0)
            return count;
    }

    if (QWidget* w = rs_getCommonMainWindow()) {
        const int afterDue = w->property("slotDoAfterDatenuebernameDialog").toInt();
        w->setProperty("slotDoAfterDatenuebernameDialog", 0);
        const Protokoll_* protocol = ProjektIndex::activeIndex().GetProtokoll();
        if (afterDue == 0 && !(protocol && protocol->isAfterDue()))
            mvTransferFallAngaben(nullptr, false);
    } else {
        const Protokoll_* protocol = ProjektIndex::activeIndex().GetProtokoll();
        if (!(protocol && protocol->isAfterDue()))
            mvTransferFallAngaben(nullptr, false);
    }

    if (action == MVSync_createFromMV) {
        if (PersonenList* persons = PN(ProjektIndex::activeIndex(), 0)) {
            const bool married = persons->isBefristetVerheiratet() || persons->getVerwitwetImVezavejahr(1)
                                 || QOR::Project::isModiActive(0x80000);
            const bool remove = !married
                                || (persons->isBefristetVerheiratet() && !persons->getBeideErklaerungenAbgabe()
                                    && persons->isStpflVeranlagung_Abgabe(4));
            if (remove)
                DatendesEheGattenloeschen(GetVezavePtrGlobal(ProjektIndex::activeIndex()), QorServices::BesitzerType(2), false);
        }
    }
    return count;
}

int mvSynchronizeCase(MVSyncAction action, MVSyncDirection direction, unsigned long mode, int, const int& productYear,
                      ProjektIndex index)
{
    // Only the client-management program's case editor has a client record to take over.
    if (!rs_getConstTellumarParameterPtr()->isClientMode())
        return 0;
    return mvSynchronizeCase(action, direction, mode, nullptr, &productYear, index);
}

// ---- Difference dialog -----------------------------------------------------------------------

rsMVImportDialog::rsMVImportDialog(QWidget* parent, int direction, int programMode, int* year, ProjektIndex index)
    : QOR::Dialog(parent), m_direction(direction), m_programMode(programMode), m_year(year ? *year : 2020), m_index(index)
{
    setWindowTitle(QStringLiteral("Unterschiede beim Einladen (Mandantendaten -> Fall)"));
    enableResize(true);
    setWindowModality(Qt::WindowModal);
    setWindowFilePath(QStringLiteral("help:///tech/import_uxb.html"));
    connect(this, &QOR::Dialog::helpClicked, rsLinkAction::getSingleInstanz(), &rsLinkAction::doLinkAction);
    setMinimumSize(800, 500);
    m_table = new QTableWidget(1, 4);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Mandantenverwaltung"),
                                        QStringLiteral("Steuerprogramm"), QStringLiteral("Importieren")});
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_result = mvSynchronizeCase(MVSync_compare, MVSyncDirection(m_direction), m_programMode, m_table, &m_year, m_index);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->adjustSize();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_table, 1);
    setContent(content);
    setButtons(QOR::DialogButton::OkCancel, QOR::DialogButton::Ok);
    if (m_result != 0)
        GetFensterStack(1)->KillAll();
}

int rsMVImportDialog::exec()
{
    if (m_result == 0)
        return 1;
    return QorServices::execDialog(this, windowTitle());
}

bool rsMVImportDialog::checkAccept()
{
    m_result = mvSynchronizeCase(MVSync_updateFileData, MVSyncDirection(m_direction), m_programMode, m_table, &m_year, m_index);
    if (m_result != 0)
        if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
            v->UpdateAll();
    return true;
}

void rsMVImportDialog::accept()
{
    if (checkAccept())
        QOR::Dialog::accept();
}

int mvShowImportDialog(QWidget* parent, int direction, unsigned long programMode, int* year, ProjektIndex index)
{
    const bool wait = rs_isWaitCursor();
    rs_unsetWaitCursor();
    int answer = 0;
    {
        rsMVImportDialog dialog(parent, direction, int(programMode), year, index);
        const int r = dialog.exec();
        if (dialog.differences() != 0 && r == QDialog::Accepted)
            answer = dialog.differences();
    }
    if (wait)
        rs_setWaitCursor();
    return answer;
}
