#include "kgui20/mainwindow/qorlesezeichenflyout.h"
#include "kgui20/dialogs/rsplausicollector.h"
#include "kgui20/mainwindow/rscommands.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/navigation/rsnaviview.h"
#include "kcore20/data/vezave.h"
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
int g_opened = 0;
int g_updates = 0;
int g_count = 0;
QPointer<qorLesezeichenFlyout> g_flyout;
const int BookmarksCommand = 1205;

rsNaviNode* nodeOf(const QString& dataPath)
{
    rsNaviTreeBase_* tree = rs_getNaviTree();
    return tree && !dataPath.isEmpty() ? tree->getNodeByDataPath(QorServices::NaviPath(dataPath)) : nullptr;
}
} // namespace

qorLesezeichenFlyout::qorLesezeichenFlyout(QWidget* parent) : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("qorLesezeichenFlyout"));
    setWindowTitle(QStringLiteral("Lesezeichen und Notizen"));
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("<b>Lesezeichen und Notizen</b>"), this);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    head->addWidget(title, 1);
    head->addWidget(close);
    layout->addLayout(head);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    layout->addWidget(m_note);
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(QStringLiteral("Notiz zur aktuellen Seite"));
    m_add = new QPushButton(QStringLiteral("Lesezeichen setzen"), this);
    row->addWidget(m_edit, 1);
    row->addWidget(m_add);
    layout->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_add, &QPushButton::clicked, this, [this] { addBookmark(m_edit->text()); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { addBookmark(m_edit->text()); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { activate(m_list->row(item)); });
    resize(420, 320);
}

void qorLesezeichenFlyout::open(QWidget* parent)
{
    ++g_opened;
    if (!g_flyout)
        g_flyout = new qorLesezeichenFlyout(parent);
    g_flyout->fill();
    if (parent) {
        const QPoint at = parent->mapToGlobal(QPoint(qMax(0, parent->width() - g_flyout->width() - 16), 120));
        g_flyout->move(at);
    }
    g_flyout->show();
    g_flyout->raise();
}

int qorLesezeichenFlyout::openCount() { return g_opened; }
qorLesezeichenFlyout* qorLesezeichenFlyout::instance() { return g_flyout; }

void qorLesezeichenFlyout::fill()
{
    m_list->clear();
    QList<rsPlausiInfo> notes;
    rsPlausiCollector::collectMarkierteDialoge(notes);
    for (const rsPlausiInfo& n : notes) {
        rsNaviNode* node = nodeOf(n.dataPath);
        const QString page = node ? node->getTitlePath(QStringLiteral(" > ")) : n.name;
        auto* item = new QListWidgetItem(n.message.isEmpty() ? page : page + QStringLiteral(": ") + n.message, m_list);
        item->setData(Qt::UserRole, node ? node->getDlgPath() : QString());
    }
    m_note->setText(notes.isEmpty() ? QStringLiteral("Für diesen Fall sind noch keine Lesezeichen gesetzt. Öffnen Sie eine Seite, "
                                                     "geben Sie eine Notiz ein und klicken Sie auf \"Lesezeichen setzen\".")
                                    : QStringLiteral("Ein Doppelklick öffnet die Seite des Lesezeichens."));
    rsNaviView* view = rs_getNaviView();
    rsNaviNode* current = view ? view->currentNode() : nullptr;
    m_add->setEnabled(current && !current->getDataPath().isEmpty());
}

QStringList qorLesezeichenFlyout::entries() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

QString qorLesezeichenFlyout::note() const { return m_note->text(); }

bool qorLesezeichenFlyout::activate(int row)
{
    QListWidgetItem* item = m_list->item(row);
    if (!item)
        return false;
    const QString dlgPath = item->data(Qt::UserRole).toString();
    if (dlgPath.isEmpty()) {
        m_note->setText(QStringLiteral("Die Seite dieses Lesezeichens gibt es in diesem Programmteil nicht."));
        return false;
    }
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        w->openDialog(dlgPath);
    return true;
}

bool qorLesezeichenFlyout::addBookmark(const QString& text)
{
    rsNaviView* view = rs_getNaviView();
    rsNaviNode* current = view ? view->currentNode() : nullptr;
    if (!current || current->getDataPath().isEmpty()) {
        m_note->setText(QStringLiteral("Bitte öffnen Sie zuerst die Seite, für die Sie ein Lesezeichen setzen möchten."));
        return false;
    }
    if (text.trimmed().isEmpty()) {
        m_note->setText(QStringLiteral("Bitte geben Sie eine Notiz für das Lesezeichen ein."));
        m_edit->setFocus();
        return false;
    }
    const ProjektIndex index = ProjektIndex::activeIndex();
    rsPlausiCollector::addNotiz(index, current->getDataPath().toString(), current->getTitle(), text.trimmed());
    if (Vezave* v = GetVezavePtrGlobal(index))
        v->SetSichernNoetig();
    m_edit->clear();
    QOR::NotizHelper::updateNumberOfNotizenLesezeichen(true);
    fill();
    return true;
}

namespace QOR {
void NotizHelper::updateNumberOfNotizenLesezeichen(bool withGui)
{
    ++g_updates;
    QList<rsPlausiInfo> notes;
    rsPlausiCollector::collectMarkierteDialoge(notes);
    g_count = notes.size();
    if (!withGui)
        return;
    // The ribbon entry says how many there are.
    if (QAction* a = rsCommands::getInstance()->action(BookmarksCommand)) {
        const QString base = a->text().section(QStringLiteral(" ("), 0, 0);
        a->setText(g_count > 0 ? QStringLiteral("%1 (%2)").arg(base).arg(g_count) : base);
    }
}
int NotizHelper::updateCount() { return g_updates; }
int NotizHelper::numberOfNotizenLesezeichen() { return g_count; }
} // namespace QOR
