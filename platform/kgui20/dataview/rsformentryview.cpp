#include "kgui20/dataview/rsformentryview.h"
#include "kgui20/dataview/rsdataview.h"
#include "kgui20/dataview/rsformprint.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/navigation/rsnaviview.h"
#include "kgui20/widgets/menu.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/forms/formprint.h"
#include "kcore20/forms/formregistry.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "qorservices512/message.h"
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {
QString personText(int owner)
{
    return owner == 1 ? QStringLiteral("Steuerpflichtige Person")
                      : owner == 2 ? QStringLiteral("Ehegatte/Lebenspartner") : QString();
}

void post(int id)
{
    QOR::global::PostQtWmCommand(id, 0L, rs_getCommonMainWindow());
}
// Posts a command that carries a page list (3015 show, 3016 print).
void postPageList(int id, const Identifikator& page)
{
    auto* evt = new rsCommandEvt(id);
    declSlist<Identifikator> pages;
    pages << page;
    evt->setPayload(std::make_shared<const declSlist<Identifikator>>(pages));
    QOR::global::PostQtWmCommandEvent(evt, rs_getCommonMainWindow());
}
} // namespace

rsFormEntryView::rsFormEntryView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rsFormEntryView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QHBoxLayout;
    auto* choose = new QLabel(QStringLiteral("Formular:"), this);
    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("rsFormEntryChooser"));
    // The form view never widens the window or squeezes the navigation: long names are cut.
    m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_chooser->setMinimumContentsLength(10);
    choose->setBuddy(m_chooser);
    m_previous = new QToolButton(this);
    m_previous->setText(QStringLiteral("◀"));
    m_previous->setObjectName(QStringLiteral("rsFormEntryPrevious"));
    m_previous->setToolTip(QStringLiteral("Vorheriges Formular"));
    m_previous->setAccessibleName(m_previous->toolTip());
    m_next = new QToolButton(this);
    m_next->setText(QStringLiteral("▶"));
    m_next->setObjectName(QStringLiteral("rsFormEntryNext"));
    m_next->setToolTip(QStringLiteral("Nächstes Formular"));
    m_next->setAccessibleName(m_next->toolTip());
    auto* preview = new QToolButton(this);
    preview->setText(QStringLiteral("Vorschau"));
    preview->setObjectName(QStringLiteral("rsFormEntryPreview"));
    preview->setToolTip(QStringLiteral("Das angezeigte Formular so zeigen, wie es gedruckt wird"));
    auto* toData = new QToolButton(this);
    toData->setText(QStringLiteral("Zur Dateneingabe"));
    toData->setObjectName(QStringLiteral("rsFormEntryLeave"));
    toData->setToolTip(QStringLiteral("Die Formularansicht verlassen und in den Eingabemasken weiterarbeiten"));
    bar->addWidget(choose);
    bar->addWidget(m_chooser, 1);
    bar->addWidget(m_previous);
    bar->addWidget(m_next);
    layout->addLayout(bar);

    // The head of the official form: its name and year, whose form it is.
    auto* head = new QFrame(this);
    head->setObjectName(QStringLiteral("rsFormEntryHead"));
    head->setFrameShape(QFrame::Box);
    head->setStyleSheet(QStringLiteral("#rsFormEntryHead { background: #eef3f8; border: 1px solid #8aa4bf; }"));
    auto* headLayout = new QHBoxLayout(head);
    m_form = new QLabel(head);
    m_form->setObjectName(QStringLiteral("rsFormEntryTitle"));
    m_form->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_form->setMinimumWidth(1);
    QFont f = m_form->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    m_form->setFont(f);
    m_person = new QLabel(head);
    m_person->setObjectName(QStringLiteral("rsFormEntryPerson"));
    // Both names give way before the buttons: the view never takes the navigation's room.
    m_person->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_person->setMinimumWidth(1);
    m_person->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headLayout->addWidget(m_form, 2);
    headLayout->addWidget(m_person, 1);
    headLayout->addWidget(preview);
    headLayout->addWidget(toData);
    layout->addWidget(head);

    m_lines = new rsDataView(this);
    m_lines->setObjectName(QStringLiteral("rsFormEntryLines"));
    m_lines->setFormLayout(true);
    m_lines->setContextMenuPolicy(Qt::NoContextMenu);   // the view's own menu (contextMenuEvent)
    layout->addWidget(m_lines, 1);

    connect(m_chooser, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        showSheet(index);
        if (index >= 0 && index < m_sheets.size() && !m_sheets[index].pages.isEmpty())
            emit sheetShown(m_sheets[index].pages.first().dlgPath);
    });
    auto step = [this](int by) {
        const int before = m_current;
        showSheet(m_current + by);
        if (m_current != before && m_current >= 0)
            emit sheetShown(m_sheets[m_current].pages.first().dlgPath);
    };
    connect(m_previous, &QToolButton::clicked, this, [step] { step(-1); });
    connect(m_next, &QToolButton::clicked, this, [step] { step(+1); });
    connect(preview, &QToolButton::clicked, this, &rsFormEntryView::showPreview);
    connect(toData, &QToolButton::clicked, this, [] { post(3010); });
    rebuild();
}

QVector<rsFormEntryView::Sheet> rsFormEntryView::sheets(DatenBase* fall)
{
    QVector<const Forms::Form*> forms = Forms::Registry::instance().currentForms();
    if (QOR::Project::getCurrentModi() == 0)
        forms = Forms::Registry::instance().forms(ProgramMode::EST, 2019);
    return Forms::sheets(forms, fall);
}

void rsFormEntryView::followCase()
{
    const QVector<Sheet> now = sheets(GetVezavePtrGlobal(ProjektIndex::activeIndex()));
    bool same = m_sheets.size() == now.size();
    for (int i = 0; same && i < now.size(); ++i)
        same = now[i].official == m_sheets[i].official && now[i].owner == m_sheets[i].owner
               && now[i].pages.size() == m_sheets[i].pages.size();
    if (!same)
        rebuild();
}

void rsFormEntryView::rebuild()
{
    const Sheet before = m_current >= 0 && m_current < m_sheets.size() ? m_sheets[m_current] : Sheet();
    const QString at = currentDlgPath();
    m_sheets = sheets(GetVezavePtrGlobal(ProjektIndex::activeIndex()));
    {
        const QSignalBlocker block(m_chooser);
        m_chooser->clear();
        for (const Sheet& s : m_sheets)
            m_chooser->addItem(s.title());
    }
    int index = m_sheets.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].official == before.official && m_sheets[i].owner == before.owner)
            index = i;
    m_current = -1;
    showSheet(index);
    if (!at.isEmpty())
        showDlgPath(at);
}

void rsFormEntryView::showSheet(int index)
{
    if (index < 0 || index >= m_sheets.size()) {
        if (m_sheets.isEmpty()) {
            m_current = -1;
            m_lines->showPages({});
            updateHeader();
        }
        return;
    }
    if (index == m_current)
        return;
    m_current = index;
    {
        const QSignalBlocker block(m_chooser);
        m_chooser->setCurrentIndex(index);
    }
    m_lines->showPages(m_sheets[index].pages);
    m_lines->scrollToTop();
    updateHeader();
}

bool rsFormEntryView::showDlgPath(const QString& dlgPath)
{
    for (int i = 0; i < m_sheets.size(); ++i)
        for (const Forms::PageNode& pn : m_sheets[i].pages)
            if (pn.dlgPath == dlgPath) {
                showSheet(i);
                const int row = m_lines->rowOfPage(dlgPath);
                if (row >= 0) {
                    // The page's first line is where the user goes on.
                    int field = row + 1;
                    while (field < m_lines->rowCount() && m_lines->fieldAt(field).isEmpty() && !m_lines->isPageHeading(field))
                        ++field;
                    if (field < m_lines->rowCount() && !m_lines->fieldAt(field).isEmpty())
                        m_lines->setCurrentCell(field, 1);
                    m_lines->scrollTo(m_lines->model()->index(row, 0), QAbstractItemView::PositionAtTop);
                }
                return true;
            }
    return false;
}

QString rsFormEntryView::currentDlgPath() const
{
    if (m_current < 0 || m_current >= m_sheets.size())
        return QString();
    for (int row = m_lines->currentRow(); row >= 0; --row)
        if (m_lines->isPageHeading(row))
            for (const Forms::PageNode& pn : m_sheets[m_current].pages)
                if (m_lines->rowOfPage(pn.dlgPath) == row)
                    return pn.dlgPath;
    return QString();
}

QString rsFormEntryView::headerText() const { return m_form->text() + (m_person->text().isEmpty() ? QString() : QStringLiteral(" – ") + m_person->text()); }

void rsFormEntryView::updateHeader()
{
    const bool any = m_current >= 0 && m_current < m_sheets.size();
    m_previous->setEnabled(any && m_current > 0);
    m_next->setEnabled(any && m_current + 1 < m_sheets.size());
    if (!any) {
        m_form->setText(QStringLiteral("Für diesen Programmteil gibt es keine Formulare."));
        m_person->clear();
        return;
    }
    const Sheet& s = m_sheets[m_current];
    m_form->setText(s.year > 0 ? QStringLiteral("%1 %2").arg(s.official).arg(s.year) : s.official);
    m_person->setText(personText(s.owner));
}

Identifikator rsFormEntryView::printPage() const
{
    if (m_current < 0 || m_current >= m_sheets.size())
        return Identifikator();
    const Sheet& s = m_sheets[m_current];
    for (const Identifikator& page : rsFormPrint::pages()) {
        const bool person = s.owner == 3 || page.besitzer == s.owner;
        if (!person)
            continue;
        if (page.formular == s.official)
            return page;
        // The main form of a return is printed as page 100.
        if (page.formular.isEmpty() && page.id == 100 && rsFormPrint::pageTitle(page).startsWith(s.official + QLatin1Char(' ')))
            return page;
    }
    return Identifikator();
}

void rsFormEntryView::showPreview()
{
    const Identifikator page = printPage();
    if (page.formular.isEmpty() && page.id == 0) {
        QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                      QStringLiteral("In diesem Formular ist noch nichts eingetragen, das gedruckt würde."));
        return;
    }
    rsFormPrint::preview(window(), {page});
}

void rsFormEntryView::print()
{
    const Identifikator page = printPage();
    if (page.formular.isEmpty() && page.id == 0) {
        QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                      QStringLiteral("In diesem Formular ist noch nichts eingetragen, das gedruckt würde."));
        return;
    }
    // Through the page-list print, which keeps the printer options as they were.
    postPageList(3016, page);
}

void rsFormEntryView::command(int id)
{
    if (id != 3440)
        return;
    if (rsNaviView* navi = rs_getNaviView())
        navi->setOrderModeById(navi->orderModeId() == 2 ? 1 : 2);
}

void rsFormEntryView::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(event->globalPos());
    event->accept();
}

void rsFormEntryView::showContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* preview = menu.addAction(QStringLiteral("Vorschau dieses Formulars"));
    QAction* print = menu.addAction(QStringLiteral("Dieses Formular drucken"));
    QAction* page = menu.addAction(QStringLiteral("Als Druckseite anzeigen"));
    menu.addSeparator();
    QAction* computation = menu.addAction(QStringLiteral("Steuerberechnung anzeigen"));
    QAction* recompute = menu.addAction(QStringLiteral("Steuerberechnung neu erstellen"));
    QAction* refresh = menu.addAction(QStringLiteral("Formularinhalt neu aufbauen"));
    menu.addSeparator();
    QAction* order = menu.addAction(QStringLiteral("Reihenfolge der Navigation wechseln"));
    QAction* data = menu.addAction(QStringLiteral("Zur Dateneingabe"));
    QAction* interview = menu.addAction(QStringLiteral("Zum Interview"));
    QAction* chosen = QOR::Menu::exec(menu, globalPos);
    if (!chosen)
        return;
    if (chosen == preview)
        showPreview();
    else if (chosen == print)
        this->print();
    else if (chosen == page) {
        const Identifikator shown = printPage();
        if (!shown.formular.isEmpty() || shown.id != 0)
            postPageList(3015, shown);
        else
            showPreview();   // tells that nothing would print
    }
    else if (chosen == computation)
        post(8800);
    else if (chosen == recompute)
        post(3251);
    else if (chosen == refresh) {
        post(3204);
        post(3252);
        m_lines->refresh();
    } else if (chosen == order) {
        if (rsCommonMainWindow* w = rs_getCommonMainWindow())
            w->specialAction(QStringLiteral("switch2SPORSBandLastDLG"));
    } else if (chosen == data)
        post(3010);
    else if (chosen == interview)
        post(1412);
}
