/*
 * Lets the user edit a list of text items in one scrollable dialog, with optional boxes for
 * choosing a sender or inserting a text block. setItems copies the items and builds their widgets,
 * keeping m_editors[i] as the counterpart of m_items[i]; the other methods rely on that pairing.
 * Changes made through setItemText reach the item and its editor at once. Typed text stays in the
 * editor until exec ends with acceptance, so getItems should be read after that.
 */
#include "kgui20/documents/documentcreationdialog.h"
#include "qorservices512/interaction.h"
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QAbstractItemView>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

DocumentCreationDialog::DocumentCreationDialog(QWidget* parent, const QString& title, int mode) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("DocumentCreationDialog"));
    setWindowTitle(title);
    auto* l = new QVBoxLayout(this);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    m_description->hide();
    l->addWidget(m_description);
    m_scroll = new QScrollArea(this);
    // Lets the body follow the viewport's width, so that long texts wrap.
    m_scroll->setWidgetResizable(true);
    m_body = new QWidget(m_scroll);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_scroll->setWidget(m_body);
    l->addWidget(m_scroll, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Übernehmen"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
    resize(800, 700);
}

// The keyword is escaped, but html is inserted as markup, so plain text must be escaped by the
// caller. With both empty the label is hidden.
void DocumentCreationDialog::setDescription(const QString& keyword, const QString& html)
{
    const QString head = keyword.isEmpty() ? QString() : QStringLiteral("<b>%1</b><br>").arg(keyword.toHtmlEscaped());
    m_description->setText(head + html);
    m_description->setVisible(!keyword.isEmpty() || !html.isEmpty());
}

QString DocumentCreationDialog::descriptionText() const { return m_description->text(); }

void DocumentCreationDialog::clear()
{
    // takeAt hands over the layout item, so both it and its widget are deleted here. The closing
    // stretch has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem* it = m_bodyLayout->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    // The stored pointers refer to widgets that were just deleted, so they must go as well.
    m_editors.clear();
}

void DocumentCreationDialog::setItems(const QVector<DocumentCreationItem>& items, bool focusFirst)
{
    clear();
    m_items = items;
    QString section;
    for (int i = 0; i < m_items.size(); ++i) {
        const DocumentCreationItem& item = m_items[i];
        Editor e;
        // A heading appears when the title changes, and items with an empty title do not interrupt
        // a section: A, A, B gives two headings, A, empty, A gives one.
        if (!item.sectionTitle.isEmpty() && item.sectionTitle != section) {
            section = item.sectionTitle;
            auto* t = new QLabel(QStringLiteral("<b>%1</b>").arg(section.toHtmlEscaped()), m_body);
            m_bodyLayout->addWidget(t);
        }
        if (!item.label.isEmpty())
            m_bodyLayout->addWidget(new QLabel(item.label.toHtmlEscaped(), m_body));
        if (item.type == DocumentCreationItem::Fixed) {
            auto* fixed = new QLabel(item.text, m_body);
            fixed->setWordWrap(true);
            m_bodyLayout->addWidget(fixed);
            // Fixed items get an entry without an editor too; skipping it would shift the indexes
            // of all later items.
            m_editors << e;
            continue;
        }
        if (item.type == DocumentCreationItem::Head && !item.addressHeads.isEmpty()) {
            e.senders = new QComboBox(m_body);
            // The kinds are sorted to give the box a stable order, and each row carries its kind
            // as item data, so a row number is never taken for a kind.
            QList<int> kinds = item.addressHeads.keys();
            std::sort(kinds.begin(), kinds.end());
            for (int k : kinds)
                e.senders->addItem(item.addressHeads.value(k).getName(), k);
            // findData answers -1 for a kind that is not offered; qMax turns that into the first
            // row.
            e.senders->setCurrentIndex(qMax(0, e.senders->findData(item.senderKind)));
            m_bodyLayout->addWidget(e.senders);
            // The handler captures the index by value, since item and e are gone when it runs, and
            // looks the box up in m_editors at that time.
            const int index = i;
            connect(e.senders, QOverload<int>::of(&QComboBox::activated), this,
                    [this, index](int row) { setSenderKind(index, m_editors[index].senders->itemData(row).toInt()); });
        }
        if (!item.insertableValues.isEmpty()) {
            e.values = new QComboBox(m_body);
            e.values->addItem(QStringLiteral("Textbaustein einfügen ..."));
            // A wheel over the closed box scrolls the letter; it must not insert a block.
            e.values->setFocusPolicy(Qt::StrongFocus);
            // Routes the box's events through eventFilter, which passes wheel movements on to the
            // scroll area.
            e.values->installEventFilter(this);
            for (const auto& v : item.insertableValues)
                e.values->addItem(v.first);
            m_bodyLayout->addWidget(e.values);
            const int index = i;
            // Row 0 is the prompt, so row 3 inserts insertableValues[2]. Afterwards the box
            // returns to the prompt; activated reports only user choices, so this does not trigger
            // another insertion.
            connect(e.values, QOverload<int>::of(&QComboBox::activated), this, [this, index](int row) {
                if (row > 0)
                    insertValue(index, row - 1);
                m_editors[index].values->setCurrentIndex(0);
            });
        }
        e.text = new QTextEdit(m_body);
        e.text->setObjectName(QStringLiteral("text_") + item.key);
        e.text->setHtml(item.text);
        m_bodyLayout->addWidget(e.text);
        m_editors << e;
    }
    // Takes up the spare height below the last item.
    m_bodyLayout->addStretch(1);
    if (focusFirst)
        for (const Editor& e : m_editors)
            if (e.text) {
                e.text->setFocus();
                break;
            }
}

QVector<DocumentCreationItem> DocumentCreationDialog::getItems() const { return m_items; }

// Fixed items and indexes out of range are ignored. The item is updated along with the editor
// because exec reads back only editors the user has modified.
void DocumentCreationDialog::setItemText(int index, const QString& html)
{
    if (index < 0 || index >= m_items.size() || m_items[index].type == DocumentCreationItem::Fixed)
        return;
    m_items[index].text = html;
    if (QTextEdit* t = m_editors.value(index).text) {
        // Keeps the editor from announcing this change as if the user had typed it. setHtml leaves
        // the document unmodified, so exec keeps exactly this text unless the user types
        // afterwards.
        const QSignalBlocker b(t);
        t->setHtml(html);
    }
}

// Replaces the item's whole text with the letterhead of the chosen kind. A kind the item does not
// offer changes nothing.
void DocumentCreationDialog::setSenderKind(int index, int kind)
{
    if (index < 0 || index >= m_items.size() || !m_items[index].addressHeads.contains(kind))
        return;
    m_items[index].senderKind = kind;
    setItemText(index, m_items[index].addressHeads.value(kind).getBriefkopf());
}

// valueIndex counts the blocks from 0, without the prompt row of the box.
void DocumentCreationDialog::insertValue(int index, int valueIndex)
{
    if (index < 0 || index >= m_items.size() || valueIndex < 0 || valueIndex >= m_items[index].insertableValues.size())
        return;
    const QString value = m_items[index].insertableValues[valueIndex].second;
    // What was typed so far stays: the block goes behind it.
    QString text = m_items[index].text;
    // Typed text exists only in the editor until exec ends, so a modified editor takes precedence
    // over the item. An untouched one keeps the item's own markup, which toHtml would rewrite.
    if (QTextEdit* t = m_editors.value(index).text)
        if (t->document()->isModified())
            text = t->toHtml();
    setItemText(index, text + value);
}

bool DocumentCreationDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* box = qobject_cast<QComboBox*>(watched);
        // While the list is open the wheel belongs to it, so only a closed box is handled here.
        if (box && !box->view()->isVisible()) {
            for (const Editor& e : qAsConst(m_editors))
                if (e.values == box) {
                    // The viewport gets the event instead, and returning true keeps the box from
                    // changing its row.
                    QApplication::sendEvent(m_scroll->viewport(), event);
                    return true;
                }
        }
    }
    return QDialog::eventFilter(watched, event);
}

int DocumentCreationDialog::exec()
{
    // What the user typed goes into the items when the dialog is accepted.
    const int result = QorServices::execDialog(this);
    // After a cancel the editors are not read, so typed text is dropped. Untouched editors are
    // skipped as well, which leaves their items' original HTML as it was.
    if (result == QDialog::Accepted)
        for (int i = 0; i < m_items.size() && i < m_editors.size(); ++i)
            if (QTextEdit* t = m_editors[i].text)
                if (t->document()->isModified())
                    m_items[i].text = t->toHtml();
    return result;
}
