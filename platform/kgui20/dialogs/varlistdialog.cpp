/*
 * Turns variable lists and nested data elements into a three-column Qt item tree and shows one
 * such tree per tab. The model copies names, type codes and value texts into its own nodes in the
 * constructor, and its Qt overrides answer from those nodes. The dialog records each tab's view
 * and model in m_sections, whose order must match the tab order because refreshCurrent looks a
 * section up by the current tab. A refresh asks the virtual getVariables for an entry's variables
 * and passes the result to setVariables, which rebuilds that entry's rows.
 */
#include "kgui20/dialogs/varlistdialog.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace QOR {

// One row of the tree. Children are held through unique_ptr, so a node keeps its address when the
// vector grows; the parent pointers and the pointers inside the model indexes depend on that.
struct VarlistDialogModel::Node
{
    QString name, value;
    int typ = 0;   // type code of a variable (Variable::getTyp), 0 for entries and elements
    Node* parent = nullptr;
    // Position within the parent's children. parent() builds its index from it, so whoever moves a
    // node must update it.
    int row = 0;
    int entry = -1;        // top rows: the entry's position
    bool element = false;  // a child element (holds rows of its own)
    std::vector<std::unique_ptr<Node>> children;

    // Takes the row number before the push, so the first child gets 0 and the third gets 2. The
    // returned pointer is borrowed; this node stays the owner.
    Node* add(const QString& n, int t, const QString& v)
    {
        auto node = std::make_unique<Node>();
        node->name = n;
        node->typ = t;
        node->value = v;
        node->parent = this;
        node->row = int(children.size());
        children.push_back(std::move(node));
        return children.back().get();
    }
};

namespace {
// The codes are character values, so a code without a case is shown as its own letter.
QString typText(int code)
{
    switch (code) {
    case 'S': return QStringLiteral("Text");
    case 'N': return QStringLiteral("Zahl");
    case 'E': return QStringLiteral("Euro");
    case 'D': return QStringLiteral("Datum");
    case 'B': return QStringLiteral("Bool");
    case 'G': return QStringLiteral("leer");
    default: return QString(QChar(code));   // a table and other framework kinds
    }
}

// Copies each variable's value as text at this moment and answers how many rows were added.
int addVariables(VarlistDialogModel::Node* node, const Varlist& list)
{
    for (int i = 0; i < list.size(); ++i) {
        const Variable& v = list.at(i);
        node->add(v.name(), v.getTyp(), v.value().getText());
    }
    return list.size();
}

// Adds the element's own variables first, then one row per child element, filled by recursion. The
// answer counts variables only: an element with 3 variables and one child holding 2 gives 5,
// though 6 rows were added.
int addElement(VarlistDialogModel::Node* node, const DatenBase* element)
{
    int count = addVariables(node, element->vars());
    for (const DatenBase* child : element->children()) {
        VarlistDialogModel::Node* sub = node->add(child->key(), 0, QString());
        sub->element = true;
        count += addElement(sub, child);
    }
    return count;
}

// Searches depth first and answers the first match, so an element nested under an earlier sibling
// wins over a later sibling of the same name. Variable rows with that name are skipped, and the
// start node itself is not compared.
const VarlistDialogModel::Node* findElement(const VarlistDialogModel::Node* node, const QString& key)
{
    for (const auto& c : node->children) {
        if (!c->element)
            continue;
        if (c->name == key)
            return c.get();
        if (const VarlistDialogModel::Node* found = findElement(c.get(), key))
            return found;
    }
    return nullptr;
}
} // namespace

VarlistDialogModel::VarlistDialogModel(const QList<VarlistDialogModelData>& entries, const QString& title, QObject* parent)
    : QAbstractItemModel(parent), m_title(title), m_entries(entries), m_root(std::make_unique<Node>())
{
    // Each entry gets a top row, even one with neither list nor element, so row i under the root
    // is m_entries[i]. The lookups by entry number depend on this.
    for (int i = 0; i < m_entries.size(); ++i) {
        VarlistDialogModelData& e = m_entries[i];
        Node* top = m_root->add(e.name, 0, QString());
        top->entry = i;
        // An element takes precedence when an entry carries both an element and a list.
        if (e.element)
            m_variableCount += addElement(top, e.element);
        else if (e.list)
            m_variableCount += addVariables(top, *e.list);
        // Read once: the case's lists may go away while the model is shown.
        e.list = nullptr;
        e.element = nullptr;
    }
}

// Defined here because Node is incomplete in the header, and destroying m_root needs the complete
// type.
VarlistDialogModel::~VarlistDialogModel() = default;

// An entry number out of range or an unknown key gives an empty map. Variables of the same name
// collapse into one, the last row winning, and the result is ordered by name.
QMap<QString, VarInfo> VarlistDialogModel::variables(int entry, const QString& key) const
{
    QMap<QString, VarInfo> out;
    if (entry < 0 || entry >= int(m_root->children.size()))
        return out;
    const Node* node = m_root->children[size_t(entry)].get();
    if (!key.isEmpty())
        node = findElement(node, key);
    if (!node)
        return out;
    for (const auto& c : node->children)
        if (!c->element)
            out.insert(c->name, VarInfo{c->name, c->typ, c->value});
    return out;
}

// The new variable rows follow the map's key order and come before the child elements. An empty
// map removes the entry's direct variables.
void VarlistDialogModel::setVariables(int entry, const QMap<QString, VarInfo>& vars)
{
    if (entry < 0 || entry >= int(m_root->children.size()))
        return;
    // The reset must begin before any node is freed, because views hold indexes with raw Node
    // pointers. It also makes a view drop its selection and opened rows.
    beginResetModel();
    Node* top = m_root->children[size_t(entry)].get();
    // Child elements are moved aside with their subtrees, and their variables stay in the count.
    // Replacing 4 direct variables by 6 therefore raises m_variableCount by 2.
    std::vector<std::unique_ptr<Node>> elements;
    for (auto& c : top->children)
        if (c->element)
            elements.push_back(std::move(c));
        else
            --m_variableCount;
    top->children.clear();
    for (const VarInfo& v : vars) {
        top->add(v.name, v.typ, v.value);
        ++m_variableCount;
    }
    // The elements need new row numbers behind the variables: after 6 variables, two elements get
    // rows 6 and 7.
    for (auto& c : elements) {
        c->row = int(top->children.size());
        top->children.push_back(std::move(c));
    }
    endResetModel();
}

// Each index carries a pointer to its own node, not to the parent's. An invalid parent stands for
// the hidden root.
QModelIndex VarlistDialogModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* p = parent.isValid() ? static_cast<const Node*>(parent.internalPointer()) : m_root.get();
    if (row < 0 || row >= int(p->children.size()) || column < 0 || column >= 3)
        return QModelIndex();
    return createIndex(row, column, p->children[size_t(row)].get());
}

QModelIndex VarlistDialogModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    const Node* p = static_cast<const Node*>(child.internalPointer())->parent;
    // Top rows hang under m_root, which has no index of its own, so their parent is reported as
    // invalid.
    if (!p || p == m_root.get())
        return QModelIndex();
    return createIndex(p->row, 0, const_cast<Node*>(p));
}

int VarlistDialogModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children; without this check the rows would be offered
    // again under the other columns.
    if (parent.column() > 0)
        return 0;
    const Node* p = parent.isValid() ? static_cast<const Node*>(parent.internalPointer()) : m_root.get();
    return int(p->children.size());
}

int VarlistDialogModel::columnCount(const QModelIndex&) const { return 3; }

QVariant VarlistDialogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const Node* n = static_cast<const Node*>(index.internalPointer());
    switch (index.column()) {
    case 0: return n->name;
    // Entries and elements have type code 0 and show an empty type cell.
    case 1: return n->typ ? typText(n->typ) : QString();
    default: return n->value;
    }
}

QVariant VarlistDialogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return QStringLiteral("Name");
    case 1: return QStringLiteral("Typ");
    default: return QStringLiteral("Wert");
    }
}

VarlistDialog::VarlistDialog(QWidget* parent) : QDialog(parent), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("VarlistDialog"));
    setWindowTitle(QStringLiteral("Variablenlisten"));
    setModal(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* refresh = buttons->addButton(QStringLiteral("Aktualisieren"), QDialogButtonBox::ActionRole);
    connect(refresh, &QPushButton::clicked, this, &VarlistDialog::refreshCurrent);
    // Closing only hides the window, so the sections stay for the next showViewer, and hideEvent
    // stores the geometry.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    resize(1000, 700);
}

VarlistDialog::~VarlistDialog() = default;

// A null model is ignored and adds no tab.
void VarlistDialog::addSection(const ButtonText& title, const IconName& icon, VarlistDialogModel* model)
{
    if (!model)
        return;
    model->setParent(this);
    auto* view = new QTreeView(m_tabs);
    view->setUniformRowHeights(true);   // large lists stay quick to scroll
    view->setModel(model);
    view->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    view->setColumnWidth(0, 320);
    view->setColumnWidth(1, 60);
    // The tab and the section record are appended together, which keeps tab i and m_sections[i]
    // the same section.
    m_tabs->addTab(view, title.text());
    m_sections.append(Section{title.text(), icon, model, view});
}

void VarlistDialog::clearSections()
{
    for (const Section& s : m_sections) {
        // removeTab only takes the page out of the tab widget without deleting it, so the view is
        // deleted here, before the model it shows.
        m_tabs->removeTab(m_tabs->indexOf(s.view));
        delete s.view;
        delete s.model;
    }
    m_sections.clear();
}

int VarlistDialog::sectionCount() const { return m_sections.size(); }
QString VarlistDialog::sectionTitle(int i) const { return i >= 0 && i < m_sections.size() ? m_sections[i].title : QString(); }
IconName VarlistDialog::sectionIcon(int i) const { return i >= 0 && i < m_sections.size() ? m_sections[i].icon : IconName(); }
VarlistDialogModel* VarlistDialog::sectionModel(int i) const
{
    return i >= 0 && i < m_sections.size() ? m_sections[i].model : nullptr;
}

// The stored geometry is applied on the first call only; later calls leave the window where the
// user put it. A key extension must be set before that first call to have its settings read.
void VarlistDialog::showViewer()
{
    if (!m_placed) {
        m_placed = true;
        const QByteArray geometry = QByteArray::fromBase64(
            rsOptionsGlobal::getInstance()->getOptionData(optionKey(), QStringLiteral("Private")).toString().toLatin1());
        if (!geometry.isEmpty())
            restoreGeometry(geometry);
    }
    show();
    raise();
    activateWindow();
}

// Writes the geometry as Base64 text under the key that showViewer decodes it from.
void VarlistDialog::hideEvent(QHideEvent* event)
{
    rsOptionsGlobal::getInstance()->updateOptionData(optionKey(), QStringLiteral("Private"),
                                                     QString::fromLatin1(saveGeometry().toBase64()));
    QDialog::hideEvent(event);
}

// The first entry with this type and index wins, in section order. Its position i doubles as the
// model's entry number, and no match gives an empty map.
QMap<QString, VarInfo> VarlistDialog::getVariables(const QString& name, VarlistModelType type, int index) const
{
    for (const Section& s : m_sections) {
        const QList<VarlistDialogModelData> entries = s.model->entries();
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].type == type && entries[i].index == index)
                return s.model->variables(i, name);
    }
    return {};
}

void VarlistDialog::refreshCurrent()
{
    const int tab = m_tabs->currentIndex();
    if (tab < 0 || tab >= m_sections.size())
        return;
    const Section& s = m_sections[tab];
    QModelIndex current = s.view->currentIndex();
    // Climbs from a variable or nested element to its top row, so a selection two levels below
    // entry 2 still gives 2. With nothing selected, entry 0 is taken.
    while (current.isValid() && current.parent().isValid())
        current = current.parent();
    const int entry = current.isValid() ? current.row() : 0;
    const QList<VarlistDialogModelData> entries = s.model->entries();
    // Lists handed over directly were built for the viewer and do not change.
    if (entry >= entries.size() || entries[entry].type == VarlistDirect)
        return;
    // The empty name asks for the entry's own variables, the only rows setVariables replaces. The
    // base getVariables answers with texts a model already holds; new values come from an
    // override.
    s.model->setVariables(entry, getVariables(QString(), entries[entry].type, entries[entry].index));
}

} // namespace QOR
