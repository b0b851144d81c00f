/*
 * Lets the user pick one member record from a list, with a text filter and sortable columns. The
 * records pass from the table model through the sorting proxy to the view; filtering happens in
 * the table model, which keeps the full list and an index list of the visible rows. A row seen in
 * the view must therefore be mapped back through the proxy and then through that index list to
 * reach its record. After the dialog has closed, the caller asks whether a new member was wanted
 * and otherwise fetches the record of the current row.
 */
#include "vezave/ovlwebportalauswahl.h"
#include "vezave/ovlwebportal.h"
#include "kcore20/options/venoini.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/label.h"
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// The order here is the column order for cells and headers alike; kSpaltenAnzahl must equal the
// number of entries, because the range checks rely on it.
const char* const kSpalten[] = {OvlTag::MGNr, OvlTag::NName, OvlTag::VName};
const int kSpaltenAnzahl = 3;
} // namespace

QOR_OvlWebPortalMitgliedTableModel::QOR_OvlWebPortalMitgliedTableModel(const QList<MitgliedDaten>& mitglieder,
                                                                       QObject* parent)
    : QAbstractTableModel(parent), m_alle(mitglieder)
{
    // m_suchtexte runs parallel to m_alle: entry i is the search text of record i. Neither list
    // changes afterwards, so filtering can use one index for both.
    m_suchtexte.reserve(m_alle.size());
    for (const MitgliedDaten& m : m_alle)
        m_suchtexte << OvlWebPortal::getAnzeigeText(m, true);
    // The empty filter fills m_sichtbar with every index; without this call the table would start
    // without rows.
    setFilter(QString());
}

QOR_OvlWebPortalMitgliedTableModel::~QOR_OvlWebPortalMitgliedTableModel() = default;

int QOR_OvlWebPortalMitgliedTableModel::rowCount(const QModelIndex&) const { return m_sichtbar.size(); }

int QOR_OvlWebPortalMitgliedTableModel::columnCount(const QModelIndex&) const { return kSpaltenAnzahl; }

QVariant QOR_OvlWebPortalMitgliedTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_sichtbar.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    // The row counts visible records only: with m_sichtbar holding 2 and 5, row 1 shows m_alle
    // entry 5.
    const MitgliedDaten& m = m_alle.at(m_sichtbar.at(index.row()));
    // Answered before the column check, since the tool tip describes the whole record and is the
    // same in each column.
    if (role == Qt::ToolTipRole)
        return OvlWebPortal::getAnzeigeText(m, false);
    if (index.column() < 0 || index.column() >= kSpaltenAnzahl)
        return QVariant();
    return m.value(QLatin1String(kSpalten[index.column()]));
}

QVariant QOR_OvlWebPortalMitgliedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal && section >= 0 && section < kSpaltenAnzahl)
        return OvlWebPortal::getSpaltentitel().value(QLatin1String(kSpalten[section]));
    return QString::number(section + 1);
}

// Rebuilds the visible rows from the full list each time, so a shortened filter brings records
// back. "muster e" finds "12 Muster Erika" because number and names are searched as one text. The
// model reset also clears the view's current row.
void QOR_OvlWebPortalMitgliedTableModel::setFilter(const QString& text)
{
    beginResetModel();
    m_filter = text;
    m_sichtbar.clear();
    m_sichtbar.reserve(m_alle.size());
    for (int i = 0; i < m_alle.size(); ++i)
        if (text.isEmpty() || m_suchtexte.at(i).indexOf(text, 0, Qt::CaseInsensitive) >= 0)
            m_sichtbar << i;
    endResetModel();
}

MitgliedDaten QOR_OvlWebPortalMitgliedTableModel::getMitglied(const QModelIndex& index) const
{
    // An index of the sorting proxy is refused here, as its row number follows the sorted order
    // and would pick another record.
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.model() != this
        || index.row() >= m_sichtbar.size())
        return MitgliedDaten();
    return m_alle.at(m_sichtbar.at(index.row()));
}

QOR_OvlWebPortalMitgliedSortModel::QOR_OvlWebPortalMitgliedSortModel(QObject* parent) : QSortFilterProxyModel(parent) {}

QOR_OvlWebPortalMitgliedSortModel::~QOR_OvlWebPortalMitgliedSortModel() = default;

// Member numbers are compared as text too, not by value, so "10" comes before "9".
bool QOR_OvlWebPortalMitgliedSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString a = sourceModel()->data(left, Qt::DisplayRole).toString();
    const QString b = sourceModel()->data(right, Qt::DisplayRole).toString();
    return QString::localeAwareCompare(a, b) < 0;
}

const char* const QOR_OvlWebPortalMitgliedAuswahl::iniSchluessel = "OVL_MitgliedAuswahl_HeaderState";

QOR_OvlWebPortalMitgliedAuswahl::QOR_OvlWebPortalMitgliedAuswahl(const QList<MitgliedDaten>& mitglieder,
                                                                 const bool& allowNew, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QOR_OvlWebPortalMitgliedAuswahl"));
    setWindowTitle(allowNew ? QStringLiteral("Mitglied auswählen oder neu anlegen") : QStringLiteral("Mitglied auswählen"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // QDialog emits finished for accept and reject alike, so the header state is stored after a
    // cancel as well.
    connect(this, &QDialog::finished, this, &QOR_OvlWebPortalMitgliedAuswahl::slotFinished);

    auto* filterZeile = new QHBoxLayout;
    auto* filterLabel = new QOR::Label(QStringLiteral("Filter:"), this);
    auto* filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("filter"));
    connect(filter, &QLineEdit::textChanged, this, &QOR_OvlWebPortalMitgliedAuswahl::changeFilter);
    filterZeile->addWidget(filterLabel);
    filterZeile->addWidget(filter, 1);

    m_modell = new QOR_OvlWebPortalMitgliedTableModel(mitglieder, this);
    m_sortierung = new QOR_OvlWebPortalMitgliedSortModel(this);
    m_sortierung->setSourceModel(m_modell);

    m_tabelle = new QTableView(this);
    m_tabelle->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabelle->setSortingEnabled(true);
    m_tabelle->horizontalHeader()->setSectionsMovable(false);
    m_tabelle->setModel(m_sortierung);
    m_tabelle->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Tool tip events of a table reach its viewport, not the view itself, and their position is
    // already in the coordinates indexAt expects.
    m_tabelle->viewport()->installEventFilter(this);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->setAlignment(Qt::AlignLeft);
    auto* auswaehlen = new QOR::Button(QOR::KnownButtonStrings::Auswaehlen(), this);
    auswaehlen->setObjectName(QStringLiteral("auswaehlen"));
    auswaehlen->setButtonStyle(4);
    connect(auswaehlen, &QPushButton::clicked, this, &QDialog::accept);
    knoepfe->addWidget(auswaehlen);
    if (allowNew) {
        auto* neu = new QOR::Button(QOR::KnownButtonStrings::NeuAnlegen(), this);
        neu->setObjectName(QStringLiteral("neuanlegen"));
        neu->setButtonStyle(7);
        connect(neu, &QPushButton::clicked, this, &QOR_OvlWebPortalMitgliedAuswahl::neuanlegen);
        knoepfe->addWidget(neu);
    }
    auto* abbrechen = new QOR::Button(QOR::KnownButtonStrings::Abbrechen(), this);
    abbrechen->setObjectName(QStringLiteral("abbrechen"));
    abbrechen->setButtonStyle(7);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    knoepfe->addWidget(abbrechen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterZeile);
    layout->addWidget(m_tabelle, 1);
    layout->addLayout(knoepfe);
    resize(600, 600);

    // restoreState ignores data it cannot read: the default header then stays.
    const QString state = VenoIni::getInstance()->getString(QLatin1String(iniSchluessel));
    // Done last, when model and default resize mode are set, so that the stored state applies to
    // existing columns and overrides the defaults.
    if (!state.isEmpty())
        m_tabelle->horizontalHeader()->restoreState(QByteArray::fromHex(state.toUtf8()));
}

QOR_OvlWebPortalMitgliedAuswahl::~QOR_OvlWebPortalMitgliedAuswahl() = default;

bool QOR_OvlWebPortalMitgliedAuswahl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_tabelle->viewport() || event->type() != QEvent::ToolTip)
        return QDialog::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = m_tabelle->indexAt(help->pos()).data(Qt::ToolTipRole).toString();
    // Below the last row indexAt gives an invalid index and so an empty text; a tip still showing
    // from another row is then removed.
    if (text.isEmpty())
        QToolTip::hideText();
    else   // Qt guesses rich text from the text itself: escaped inside a paragraph it stays literal
        QToolTip::showText(help->globalPos(), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped()),
                           m_tabelle->viewport());
    return true;
}

// Accepting does not require a current row, for instance right after a filter change, so callers
// must expect an empty record.
MitgliedDaten QOR_OvlWebPortalMitgliedAuswahl::getMitglied() const
{
    const QModelIndex current = m_tabelle->currentIndex();
    if (!current.isValid())
        return MitgliedDaten();
    return m_modell->getMitglied(m_sortierung->mapToSource(current));
}

void QOR_OvlWebPortalMitgliedAuswahl::neuanlegen()
{
    // Both buttons end the dialog as accepted; only this flag tells them apart. It is set first
    // because accept() closes the dialog, and a row may still be current, so the flag has to be
    // asked before the record.
    m_neuAnlegen = true;
    accept();
}

void QOR_OvlWebPortalMitgliedAuswahl::changeFilter(const QString& text) { m_modell->setFilter(text); }

void QOR_OvlWebPortalMitgliedAuswahl::slotFinished()
{
    // The header state is binary; hex digits let it be kept as an INI string, and the constructor
    // reverses this with fromHex.
    VenoIni::getInstance()->writeString(VenoIni::mainSection(), QLatin1String(iniSchluessel),
                                        QString::fromLatin1(m_tabelle->horizontalHeader()->saveState().toHex()));
}
