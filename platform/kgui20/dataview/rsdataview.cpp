#include "kgui20/dataview/rsdataview.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/datenpfad.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/data/vezave.h"
#include "qorservices512/message.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QPointer>
#include <QStyledItemDelegate>
#include <cmath>
#include <memory>

namespace {
const int FieldRole = Qt::UserRole + 1;

// The editor of a value cell. The typed text is handed to the view after the editor has
// closed, so that a refusal message never runs inside the editor's own commit.
class ValueDelegate : public QStyledItemDelegate
{
public:
    explicit ValueDelegate(rsDataView* view) : QStyledItemDelegate(view), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const DatenTyp::Typ typ = m_view->typeAt(index.row());
        if (typ == DatenTyp::Bool) {
            auto* box = new QComboBox(parent);
            box->addItems({QString(), QStringLiteral("Ja"), QStringLiteral("Nein")});
            return box;
        }
        auto* edit = new QLineEdit(parent);
        if (typ == DatenTyp::Euro)
            edit->setPlaceholderText(QStringLiteral("0,00"));
        else if (typ == DatenTyp::Datum)
            edit->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        if (typ == DatenTyp::Euro || typ == DatenTyp::Zahl)
            edit->setAlignment(Qt::AlignRight);
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentText(text);
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(editor))
            text = box->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        if (text == index.data(Qt::EditRole).toString())
            return;
        const int row = index.row();
        QPointer<rsDataView> view(m_view);
        QMetaObject::invokeMethod(
            m_view, [view, row, text] {
                if (view)
                    view->setValueText(row, text);
            },
            Qt::QueuedConnection);
    }

private:
    rsDataView* m_view;
};

QString quoted(const QString& text) { return QStringLiteral("„") + text.trimmed() + QStringLiteral("“"); }
} // namespace

rsDataView::rsDataView(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("rsDataView"));
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Angabe"), QStringLiteral("Wert")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegateForColumn(1, new ValueDelegate(this));
}

DatenBase* rsDataView::element(bool create) const
{
    DatenBase* root = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!root || m_elementPath.isEmpty())
        return nullptr;
    return root->GetDB(m_elementPath, !create, create, true);
}

void rsDataView::showNode(const rsNaviNode* node)
{
    m_elementPath = node ? node->getDataPath().toString() : QString();
    m_title = node ? node->getTitle() : QString();
    m_fields = node ? node->getFields() : rsNaviNode::FieldList();
    m_types.clear();

    // The declared types come from the element's class, also before the element exists.
    std::unique_ptr<DatenBase> prototype;
    const DatenBase* source = element(false);
    if (!source && !m_elementPath.isEmpty()) {
        const DatenPfad p = DatenPfad::parse(m_elementPath);
        if (p.isValid() && !p.elements().isEmpty()) {
            prototype.reset(rsAddDatenBaseBuildList::build(p.elements().last().name));
            if (prototype)
                prototype->initVars();
        }
        source = prototype.get();
    }
    if (m_fields.isEmpty() && source)
        for (const QString& name : source->vars().names())
            m_fields.append({name, name});
    for (const auto& f : m_fields) {
        const Variable* v = source ? source->vars().find(f.first) : nullptr;
        m_types << (v ? (v->declaredTyp() != DatenTyp::Leer ? v->declaredTyp() : v->value().typ()) : DatenTyp::Text);
    }
    setRowCount(m_fields.size());
    for (int row = 0; row < m_fields.size(); ++row) {
        auto* label = new QTableWidgetItem(m_fields[row].second);
        label->setFlags(Qt::ItemIsEnabled);
        label->setData(FieldRole, m_fields[row].first);
        setItem(row, 0, label);
        fillRow(row);
    }
}

void rsDataView::refresh()
{
    for (int row = 0; row < rowCount(); ++row)
        fillRow(row);
}

void rsDataView::fillRow(int row)
{
    const DatenBase* e = element(false);
    const QString text = e ? displayText(e->getValue(m_fields[row].first)) : QString();
    auto* item = new QTableWidgetItem(text);
    const DatenTyp::Typ typ = m_types[row];
    if (typ == DatenTyp::Euro || typ == DatenTyp::Zahl)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags(m_readOnly ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                              : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    const QSignalBlocker block(this);
    setItem(row, 1, item);
}

int rsDataView::rowOf(const QString& field) const
{
    for (int row = 0; row < m_fields.size(); ++row)
        if (m_fields[row].first == field)
            return row;
    return -1;
}

QString rsDataView::fieldAt(int row) const { return row >= 0 && row < m_fields.size() ? m_fields[row].first : QString(); }
DatenTyp::Typ rsDataView::typeAt(int row) const { return row >= 0 && row < m_types.size() ? m_types[row] : DatenTyp::Text; }
QString rsDataView::valueText(int row) const
{
    const QTableWidgetItem* it = item(row, 1);
    return it ? it->text() : QString();
}

void rsDataView::setReadOnly(bool on)
{
    if (on == m_readOnly)
        return;
    m_readOnly = on;
    refresh();
}

QString rsDataView::displayText(const DatenTyp& value)
{
    if (value.typ() == DatenTyp::Bool)
        return value.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    return value.getText();
}

bool rsDataView::parseInput(DatenTyp::Typ typ, const QString& text, DatenTyp* out, QString* error)
{
    const QString t = text.trimmed();
    DatenTyp v;
    QString why;
    switch (typ) {
    case DatenTyp::Euro:
        v = DatenTyp(t.isEmpty() ? EuroType::null() : EuroType::fromString(t));
        if (!t.isEmpty() && v.toEuro().isNull())
            why = QStringLiteral("%1 ist kein gültiger Betrag. Bitte geben Sie den Betrag in der Form 1.234,56 ein.").arg(quoted(t));
        break;
    case DatenTyp::Datum:
        v = DatenTyp(t.isEmpty() ? zDate::badDate() : zDate::fromString(t));
        if (!t.isEmpty() && v.toDate().isBad())
            why = QStringLiteral("%1 ist kein gültiges Datum. Bitte geben Sie das Datum in der Form TT.MM.JJJJ ein.").arg(quoted(t));
        break;
    case DatenTyp::Zahl: {
        if (t.isEmpty()) {
            v = DatenTyp::empty(DatenTyp::Zahl);
            break;
        }
        bool ok = false;
        const double d = QLocale(QLocale::German).toDouble(t, &ok);
        if (ok && std::isfinite(d))
            v = DatenTyp(d);
        else
            why = QStringLiteral("%1 ist keine gültige Zahl.").arg(quoted(t));
        break;
    }
    case DatenTyp::Bool:
        if (t.isEmpty() || t == QLatin1String("Nein") || t == QLatin1String("Ja"))
            v = DatenTyp::fromBool(t == QLatin1String("Ja"));
        else
            why = QStringLiteral("Bitte wählen Sie „Ja“ oder „Nein“.");
        break;
    default:
        v = DatenTyp(text);
        break;
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    if (out)
        *out = v;
    return true;
}

bool rsDataView::setValueText(int row, const QString& text)
{
    if (m_readOnly || row < 0 || row >= m_fields.size())
        return false;
    DatenTyp value;
    QString error;
    if (!parseInput(m_types[row], text, &value, &error)) {
        fillRow(row);
        QorServices::Message::message(this, QStringLiteral("Fehler"), error);
        return false;
    }
    const QString field = m_fields[row].first;
    DatenBase* e = element(false);
    // Clearing a field of an element that does not exist changes nothing.
    if (!e && value.isEmpty()) {
        fillRow(row);
        return true;
    }
    if (!e)
        e = element(true);
    if (!e)
        return false;
    const DatenTyp old = e->getValue(field);
    const bool changed = e->setValue(field, value);
    if (changed) {
        if (ProjektIndexUndoRedo* undo = ProjektIndex::activeIndex().GetUndoRedo())
            undo->record(e->path(), field, old, e->getValue(field));
        e->postEditDB(field, 0);   // the element's values that follow the entry
    }
    fillRow(row);
    if (changed)
        emit valueEdited(m_elementPath, field);
    return true;
}
