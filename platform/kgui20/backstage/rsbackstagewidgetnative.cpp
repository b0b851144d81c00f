/*
 * Shows the registered backstage pages in a stack beside a list of their titles. Pages are pulled
 * from the registry whenever the backstage is activated, refreshed or asked for a page, and each
 * is added once. Choosing a row switches the stack and calls the page's beforeShow(), so the page
 * reads its state before it is seen. The registry keeps ownership of the pages even while the
 * stack is their parent.
 */
#include "kgui20/backstage/rsbackstagewidgetnative.h"
#include "kgui20/backstage/backstagedialogs.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>

namespace {
// The QPointer turns null by itself when a parent deletes the widget, so instance() does not
// return a dead one.
QPointer<rsBackStageWidgetNative>& theWidget()
{
    static QPointer<rsBackStageWidgetNative> w;
    return w;
}
} // namespace

rsBackStageWidgetNative* rsBackStageWidgetNativeObject::instance() { return theWidget(); }
void rsBackStageWidgetNativeObject::setInstance(rsBackStageWidgetNative* widget) { theWidget() = widget; }
void rsBackStageWidgetNativeObject::destroy()
{
    delete theWidget().data();
    theWidget() = nullptr;
}

rsBackStageWidgetNative::rsBackStageWidgetNative(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rsBackStageWidgetNative"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setMaximumWidth(240);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_list);
    layout->addWidget(m_stack, 1);
    // A page chosen in the list reads its state anew, as one shown by its key does.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_stack->setCurrentIndex(row);
        if (auto* page = qobject_cast<QOR::BackstageDialogsInterface*>(m_stack->widget(row)))
            page->beforeShow();
    });
    hide();
}

// As children of the stack the pages would be deleted with it, so they are detached first. If the
// widget dies while active, the global backstage flag is cleared too.
rsBackStageWidgetNative::~rsBackStageWidgetNative()
{
    // The pages belong to the registry, not to this widget.
    for (QOR::BackstageDialogsInterface* page : QOR::BackstageDialogs::instance()->dialogs())
        if (page->parentWidget() == m_stack)
            page->setParent(nullptr);
    if (m_active)
        rs_setBackStageActive(false);
}

// Can be called repeatedly, as pages already in the stack are skipped. List row and stack index
// must stay equal, because the list's handler uses the row as the index.
void rsBackStageWidgetNative::fillPages()
{
    for (QOR::BackstageDialogsInterface* page : QOR::BackstageDialogs::instance()->dialogs()) {
        if (m_stack->indexOf(page) >= 0)
            continue;
        m_stack->addWidget(page);
        m_list->addItem(page->DialogTitle());
        m_list->item(m_list->count() - 1)->setData(Qt::UserRole, page->DialogKey());
    }
}

void rsBackStageWidgetNative::showPage(const QString& key)
{
    fillPages();
    int row = 0;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toString() == key)
            row = i;
    if (m_list->count() == 0)
        return;
    // Selecting the row that is already current emits no signal, so that case calls beforeShow()
    // itself. Either way the page gets the call once.
    if (m_list->currentRow() != row)
        m_list->setCurrentRow(row);   // the page is shown by the list's change
    else if (auto* page = qobject_cast<QOR::BackstageDialogsInterface*>(m_stack->widget(row)))
        page->beforeShow();
}

// The arguments are not used here. A hidden backstage only picks up new pages; its current page is
// not told to read anything.
void rsBackStageWidgetNative::refreshPages(int, int, unsigned)
{
    ++m_refreshes;
    fillPages();
    // The shown page reads its lists anew.
    if (m_active)
        if (auto* page = qobject_cast<QOR::BackstageDialogsInterface*>(m_stack->currentWidget()))
            page->beforeShow();
}

QString rsBackStageWidgetNative::currentPage() const
{
    auto* page = qobject_cast<QOR::BackstageDialogsInterface*>(m_stack->currentWidget());
    return page ? page->DialogKey() : QString();
}

void rsBackStageWidgetNative::activate()
{
    fillPages();
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    m_active = true;
    rs_setBackStageActive(true);
}

void rsBackStageWidgetNative::deactivate(bool closing)
{
    // Only a real close tells the page; otherwise the backstage is just hidden.
    if (closing)
        if (auto* page = qobject_cast<QOR::BackstageDialogsInterface*>(m_stack->currentWidget()))
            page->beforeClose();
    hide();
    m_active = false;
    rs_setBackStageActive(false);
}

void rsBackStageWidgetNative::updateWidths()
{
    ++m_widthUpdates;
    // The width is 30 average characters but at least 240: a 7 pixel average gives 210 and so 240,
    // a 10 pixel one gives 300.
    m_list->setMaximumWidth(qMax(240, m_list->fontMetrics().averageCharWidth() * 30));
}
