#include "kcore20/program/project.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/navigation/rsnavieditingstatus.h"
#include "kcore20/data/datenbase.h"
#include "kgui20/navigation/rsordermode.h"
#include "kbae20/ea0001_.h"
#include "kcore20/data/vezave.h"
#include "kcore20/casefile/projektindex.h"
#include <QTextStream>

rsNaviNode::rsNaviNode(const QString& dlgPath, const QString& title, int showOwner, const QorServices::NaviPath& dataPath)
    : m_path(dlgPath), m_title(title), m_showOwner(showOwner), m_dataPath(dataPath)
{
}

rsNaviTreeBase_::rsNaviTreeBase_() = default;

rsNaviTreeBase_::~rsNaviTreeBase_()
{
    if (rs_getNaviTree() == this)
        rs_setNaviTree(nullptr);
}

rsNaviNode* rsNaviTreeBase_::addNode(std::unique_ptr<rsNaviNode> node, rsNaviNode* parent)
{
    rsNaviNode* n = node.get();
    n->m_parent = parent;
    if (parent)
        parent->m_children.push_back(std::move(node));
    else
        m_top.push_back(std::move(node));
    if (!m_byPath.contains(n->getPath()))
        m_byPath.insert(n->getPath(), n);
    return n;
}

void rsNaviTreeBase_::clear()
{
    m_byPath.clear();
    m_top.clear();
    ++m_generation;
}

rsNaviNode* rsNaviTreeBase_::getNode(const QString& dlgPath) const { return m_byPath.value(dlgPath); }

rsNaviNode* rsNaviTreeBase_::getNode(const QString& dlgPath, rsNaviNode* start, int) const
{
    rsNaviNode* n = getNode(dlgPath);
    if (!n || !start)
        return n;
    for (rsNaviNode* p = n; p; p = p->parent())
        if (p == start)
            return n;
    return nullptr;
}

DatenBase* rsNaviTreeBase_::getDB(const QorServices::NaviPath& dataPath) const
{
    if (dataPath.isEmpty())
        return nullptr;
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    return v ? v->GetDB(dataPath.toString(), true, false, true) : nullptr;
}

namespace {
rsNaviNode* findByData(rsNaviNode* n, const QorServices::NaviPath& path)
{
    if (n->getDataPath() == path)
        return n;
    for (int i = 0; i < n->childCount(); ++i)
        if (rsNaviNode* hit = findByData(n->child(i), path))
            return hit;
    return nullptr;
}

rsNaviTreeBase_* g_tree = nullptr;

QHash<QString, QString>& lastEditPaths()
{
    static QHash<QString, QString> m;
    return m;
}
} // namespace

rsNaviNode* rsNaviTreeBase_::getNodeByDataPath(const QorServices::NaviPath& path, rsNaviNode* start) const
{
    if (path.isEmpty())
        return nullptr;
    auto find = [&](const QorServices::NaviPath& p) -> rsNaviNode* {
        if (start)
            return findByData(start, p);
        for (const auto& n : m_top)
            if (rsNaviNode* hit = findByData(n.get(), p))
                return hit;
        return nullptr;
    };
    if (rsNaviNode* hit = find(path))
        return hit;
    // A variable's path ("So_[M]\Sa0017_\sa17_Kosten"): the dialog of its element.
    QString p = path.toString();
    for (int cut = p.lastIndexOf(QLatin1Char('\\')); cut > 0; cut = p.lastIndexOf(QLatin1Char('\\'))) {
        p.truncate(cut);
        if (rsNaviNode* hit = find(QorServices::NaviPath(p)))
            return hit;
    }
    return nullptr;
}

rsNaviTreeBase_* rs_getNaviTree() { return g_tree; }
void rs_setNaviTree(rsNaviTreeBase_* tree) { g_tree = tree; }

void rs_setEditingStatusAllNodes(rsNaviNode* node, int status)
{
    QList<rsNaviNode*> todo;
    if (node)
        todo << node;
    else if (rsNaviTreeBase_* tree = rs_getNaviTree())
        todo = tree->topLevelNodes();
    while (!todo.isEmpty()) {
        rsNaviNode* n = todo.takeLast();
        n->setEditingStatus(status);
        for (int i = 0; i < n->childCount(); ++i)
            todo << n->child(i);
    }
}

// Keyed by the element's data path, so that a deleted element leaves no dangling key.
QString rs_getLastEditPath(const DatenBase* element)
{
    return element ? lastEditPaths().value(element->path()) : QString();
}

void rs_setLastEditPath(const DatenBase* element, const QString& dlgPath)
{
    if (element)
        lastEditPaths().insert(element->path(), dlgPath);
}

namespace {
void collectById(rsNaviNode* n, int id, std::vector<rsNaviNode*>& out)
{
    if (n->getNodeId() == id)
        out.push_back(n);
    for (int i = 0; i < n->childCount(); ++i)
        collectById(n->child(i), id, out);
}
} // namespace

rsNaviNode* rsNaviTreeBase_::getNodeById(int nodeId, int owner, rsNaviNode* start) const
{
    if (nodeId == 0)
        return nullptr;
    std::vector<rsNaviNode*> hits;
    if (start)
        collectById(start, nodeId, hits);
    else
        for (const auto& n : m_top)
            collectById(n.get(), nodeId, hits);
    for (rsNaviNode* n : hits)
        if (owner == 0 || n->getShowOwner() == owner)
            return n;
    return hits.empty() ? nullptr : hits.front();
}

void rsNaviNode::setOrderMode(const QString& mode) { rs_setOrderMode(mode); }

QString rsNaviNode::getThemeFilterTitle(const QString&) const
{
    return m_themeFilterTitle.isEmpty() ? m_title : m_themeFilterTitle;
}

namespace {
struct NodeDef
{
    int level;          // 1 a theme, 2 a dialog below the theme before it
    QString name;       // name in the definition, found by the theme filter
    QString dlgPath;
    QString title;
    QString dataPath;   // empty for a theme
    int nodeId;
    int owner;
    QString fields;     // "field=Label;..."
    QString filterTitle = QString();
};

// The data element of a filter theme (Vezave keeps which element belongs to which theme).
QString themeData(unsigned int bit) { return Vezave::getDBPathesOfFilter(bit).value(0); }

// Themes, each followed by its dialogs. Dialogs of a filter theme carry the node id by which
// the navigation filter hides them.
QVector<NodeDef> definition()
{
    return {
        {1, "AA", "AA[M]", "Persönliche Daten", QString(), 0, 3, QString()},
        {2, "AA0001", "AA[M]\\AA0001", "Steuerpflichtiger", "Aa_[M]\\Aa0001_", 4112, 1,
         "aa1_Anrede=Anrede;aa1_Vorname=Vorname;aa1_Name=Nachname;aa1_Geburtsdatum=Geburtsdatum;"
         "aa1_Strasse_Zusammengesetzt=Straße und Hausnummer;aa1_Postleitzahl=Postleitzahl;aa1_Wohnort=Wohnort;"
         "aa1_Telefon=Telefon;aa1_IdentifikationsnummerString=Steuer-Identifikationsnummer"},
        {2, "AA0006", "AA[F]\\AA0006", "Ehegatte / Lebenspartner", "Aa_[M]\\Aa0006_", 4120, 2,
         "aa6_Vorname=Vorname;aa6_abweichenderFName=Nachname;aa6_Geburtsdatum=Geburtsdatum;"
         "aa6_IdentifikationsnummerString=Steuer-Identifikationsnummer"},
        {2, "KI0000", "AA[M]\\KI0000", "Kinder", themeData(0x2000), 4368, 3, "ki1_Vorname=Vorname;ki1_Geburtsdatum=Geburtsdatum"},
        {1, "EK", "EA[M]", "Einkünfte", QString(), 0, 3, QString()},
        {2, "EA", "EA[M]\\EA0001", "Arbeitslohn", Ea0001_::elementPath(), 4608, 1,
         "ea1_Arbeitgeber=Arbeitgeber;ea1_Bruttoarbeitslohn=Bruttoarbeitslohn;ea1_Werbungskosten=Werbungskosten;"
         "ea1_Lohnsteuer=Einbehaltene Lohnsteuer;ea1_Solidaritaetszuschlag=Einbehaltener Solidaritätszuschlag;"
         "ea1_Kirchensteuer=Einbehaltene Kirchensteuer;"
         "ea1_BeschaeftigtVon=Beschäftigt vom;ea1_BeschaeftigtBis=Beschäftigt bis",
         "Arbeitslohn (nichtselbständige Arbeit)"},
        {2, "KV", "EA[M]\\KV0001", "Kapitalerträge", themeData(0x8), 6160, 1,
         "kv1_Kreditinstitut=Kreditinstitut;kv1_Kapitalertraege=Kapitalerträge", "Einkünfte aus Kapitalvermögen"},
        {2, "VV", "EA[M]\\VV0001", "Vermietung und Verpachtung", themeData(0x100), 5632, 1,
         "vv1_Objekt=Vermietetes Objekt;vv1_Mieteinnahmen=Mieteinnahmen;vv1_Werbungskosten=Werbungskosten"},
        {2, "RE", "EA[M]\\RE0001", "Renten", themeData(0x800), 8448, 1,
         "re1_Rententraeger=Rententräger;re1_Rentenbetrag=Rentenbetrag", "Renten und Versorgungsbezüge"},
        {2, "FB0001", "EA[M]\\FB0001", "Selbständige Arbeit", themeData(0x20), 5424, 1,
         "fb1_Taetigkeit=Tätigkeit;fb1_Gewinn=Gewinn", "Einkünfte aus selbständiger Arbeit"},
        {2, "GE0001", "EA[M]\\GE0001", "Gewerbebetrieb", themeData(0x40), 6432, 1,
         "ge1_Betrieb=Betrieb;ge1_Gewinn=Gewinn", "Einkünfte aus Gewerbebetrieb"},
        {2, "LF0001", "EA[M]\\LF0001", "Land- und Forstwirtschaft", themeData(0x80), 6672, 1,
         "lf1_Betrieb=Betrieb;lf1_Gewinn=Gewinn", "Einkünfte aus Land- und Forstwirtschaft"},
        {2, "EA0008", "EA[M]\\EA0008", "Lohnersatzleistungen", themeData(0x1000000), 4736, 1,
         "ea8_Leistung=Leistung;ea8_Betrag=Betrag", "Lohnersatzleistungen (z. B. Elterngeld, Arbeitslosengeld)"},
        {2, "UNT0001", "EA[M]\\UNT0001", "Unterhaltsleistungen", themeData(0x40000), 6960, 1,
         "unt1_Zahler=Zahlende Person;unt1_Betrag=Betrag", "Erhaltene Unterhaltsleistungen"},
        {2, "PO0001", "EA[M]\\PO0001", "Abgeordnetenbezüge", themeData(0x80000), 7040, 1, "po1_Betrag=Betrag"},
        {2, "WBZ0001", "EA[M]\\WBZ0001", "Wiederkehrende Bezüge", themeData(0x100000), 6944, 1, "wbz1_Art=Art;wbz1_Betrag=Betrag"},
        {2, "LE0001", "EA[M]\\LE0001", "Sonstige Leistungen", themeData(0x200000), 7008, 1,
         "le1_Art=Art;le1_Betrag=Betrag", "Sonstige Leistungen (z. B. gelegentliche Vermittlungen)"},
        {2, "AUS0000", "EA[M]\\AUS0000", "Ausländische Einkünfte", themeData(0x400000), 7168, 1, "aus1_Staat=Staat;aus1_Betrag=Betrag"},
        {2, "SPE0000", "EA[M]\\SPE0000", "Private Veräußerungsgeschäfte", themeData(0x800000), 6976, 1,
         "spe1_Wirtschaftsgut=Wirtschaftsgut;spe1_Gewinn=Gewinn"},
        {1, "SO", "SO[M]", "Abzüge", QString(), 0, 3, QString()},
        {2, "SO0001", "SO[M]\\SO0001", "Sonderausgaben", So0001_::elementPath(), 5128, 3,
         "so1_Vorsorgeaufwendungen=Vorsorgeaufwendungen;so1_UebrigeVersicherungsbeitraege=Übrige Versicherungsbeiträge;"
         "so1_Kirchensteuer=Gezahlte Kirchensteuer;so1_Spenden=Spenden;so1_Parteispenden=Parteispenden"},
        {2, "SA0012", "SO[M]\\SA0012", "Altersvorsorgebeiträge", themeData(0x4), 7616, 1,
         "sa12_Anbieter=Anbieter;sa12_Beitraege=Beiträge", "Altersvorsorgebeiträge (Riester-Verträge)"},
        {2, "SA0019", "SO[M]\\SA0019", "Kinderbetreuungskosten", themeData(0x10), 5120, 3, "sa19_Kind=Kind;sa19_Kosten=Kosten"},
        {2, "SA0004", "SO[M]\\SA0004", "Schulgeld", themeData(0x200), 7472, 3, "sa4_Schule=Schule;sa4_Betrag=Betrag"},
        {2, "SA0007", "SO[M]\\SA0007", "Unterhalt an den geschiedenen Ehegatten", themeData(0x400), 7504, 1,
         "sa7_Empfaenger=Empfänger;sa7_Betrag=Betrag"},
        {2, "SA0017", "SO[M]\\SA0017", "Haushaltsnahe Dienstleistungen", themeData(0x8000), 7664, 3,
         "sa17_Art=Art;sa17_Kosten=Kosten;sa17_Handwerkerkosten=Handwerkerleistungen;sa17_Minijobkosten=Minijobs",
         "Haushaltsnahe Dienstleistungen und Handwerkerleistungen"},
        {2, "SA0018", "SO[M]\\SA0018", "Energetische Sanierung", themeData(0x10000), 7648, 3,
         "sa18_Massnahme=Maßnahme;sa18_Kosten=Kosten", "Energetische Sanierung des eigenen Wohnhauses"},
        {1, "AB", "AB[M]", "Außergewöhnliche Belastungen", QString(), 0, 3, QString()},
        {2, "AB0023", "AB[M]\\AB0023", "Krankheitskosten", themeData(0x1000), 7792, 3, "ab23_Art=Art;ab23_Kosten=Kosten",
         "Krankheitskosten und andere außergewöhnliche Belastungen"},
        {2, "AB0007", "AB[M]\\AB0007", "Pflegepauschbetrag", themeData(0x2), 7776, 3,
         "ab7_Person=Gepflegte Person;ab7_Pflegegrad=Pflegegrad", "Pflegepauschbetrag für die Pflege von Angehörigen"},
        {2, "AB0025", "AB[M]\\AB0025", "Heimunterbringung", themeData(0x4000), 7760, 3, "ab25_Heim=Heim;ab25_Kosten=Kosten",
         "Heimunterbringung und Pflegekosten"},
        // Tips with the tax slider of the info center (node id 0: never filtered).
        {1, "TRICKS", "TRICKS[M]", "Steuererklärung optimieren", QString(), 0, 3, QString()},
        {2, "TRICKS_WK", "TRICKS[M]\\EA\\WK", "Werbungskosten", Ea0001_::elementPath(), 0, 1, "ea1_Werbungskosten=Werbungskosten"},
        {2, "TRICKS_SPENDEN", "TRICKS[M]\\SO\\SPENDEN", "Spenden", So0001_::elementPath(), 0, 3,
         "so1_Spenden=Spenden;so1_Parteispenden=Parteispenden"},
        {2, "TRICKS_HND", "TRICKS[M]\\HND", "Haushaltsnahe Aufwendungen", themeData(0x8000), 0, 3,
         "sa17_Kosten=Kosten;sa17_Handwerkerkosten=Handwerkerleistungen;sa17_Minijobkosten=Minijobs"},
        {2, "TRICKS_AB", "TRICKS[M]\\AB", "Außergewöhnliche Belastungen", themeData(0x1000), 0, 3, "ab23_Kosten=Kosten"},
    };
}
} // namespace

rsNaviTree_* rsNaviTree_::getTree()
{
    static rsNaviTree_* tree = [] {
        auto* t = new rsNaviTree_;
        t->build();
        return t;
    }();
    return tree;
}

void rsNaviTree_::build()
{
    rsNaviNode* theme = nullptr;
    for (const NodeDef& d : definition()) {
        const QString& data = d.dataPath;
        auto node = std::make_unique<rsNaviNode>(d.dlgPath, d.title, d.owner,
                                                 data.isEmpty() ? QorServices::NaviPath() : QorServices::NaviPath(data));
        node->setNodeId(d.nodeId);
        rsNaviNode::FieldList fields;
        for (const QString& f : d.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int eq = f.indexOf(QLatin1Char('='));
            fields.append({f.left(eq), f.mid(eq + 1)});
        }
        node->setFields(fields);
        node->setName(d.name);
        node->setThemeFilterTitle(d.filterTitle);
        if (d.level == 1)
            theme = addNode(std::move(node));
        else
            addNode(std::move(node), theme);
    }
    // The EÜR areas, in the EÜR mode only (the tree is built again on every mode switch).
    if (QOR::Project::isModiActive(ProgramMode::EUE)) {
        auto books = std::make_unique<rsNaviNode>(QStringLiteral("KONT_B[M]\\BUCH010"), QStringLiteral("Buchungen"), 1);
        books->setNodeId(12840);
        books->setName(QStringLiteral("KONT_B"));
        books->setModusCondition(QStringLiteral("0x200"));
        addNode(std::move(books));
    }
}

rsNaviNode* rsNaviNode::getNextChild(const rsNaviNode* current) const
{
    for (size_t i = 0; i + 1 < m_children.size(); ++i)
        if (m_children[i].get() == current)
            return m_children[i + 1].get();
    return nullptr;
}

QList<rsNaviNode*> rsNaviTreeBase_::topLevelNodes() const
{
    QList<rsNaviNode*> out;
    for (const auto& n : m_top)
        out << n.get();
    return out;
}

QString rsNaviNode::getTitlePath(const QString& separator) const
{
    QStringList titles;
    for (const rsNaviNode* n = this; n; n = n->m_parent)
        titles.prepend(n->m_title);
    return titles.join(separator);
}

namespace {
void printNaviNode(const rsNaviNode* node, int depth, QString& out)
{
    out += QString(depth * 2, QLatin1Char(' ')) + node->getTitle() + QStringLiteral(" | ") + node->getDlgPath();
    if (!node->isVisible())
        out += QStringLiteral(" (ausgeblendet)");
    out += QLatin1Char('\n');
    for (int i = 0; i < node->childCount(); ++i)
        printNaviNode(node->child(i), depth + 1, out);
}
} // namespace

QString rsNaviTreeBase_::debugPrintTree(const rsNaviNode* start) const
{
    QString out;
    if (start) {
        printNaviNode(start, 0, out);
        return out;
    }
    for (const auto& top : m_top)
        printNaviNode(top.get(), 0, out);
    return out;
}

void exportDlgTree(QTextStream& out, const QString& kind)
{
    Q_UNUSED(kind)
    if (const rsNaviTreeBase_* tree = rs_getNaviTree())
        out << tree->debugPrintTree();
}

QString rs_mapDB2DlgPath(const QString& dataPath, bool& ok)
{
    const rsNaviTreeBase_* tree = rs_getNaviTree();
    const rsNaviNode* node = tree ? tree->getNodeByDataPath(QorServices::NaviPath(dataPath)) : nullptr;
    ok = node != nullptr;
    return node ? node->getDlgPath() : QString();
}
