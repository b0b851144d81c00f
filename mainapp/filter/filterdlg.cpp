#include "filterdlg.h"
#include "qor_themefilter.h"
#include "mainapp/rsdromainwindow.h"
#include "qorservices512/selectionmessage.h"
#include "kbae20/gef_.h"
#include "kcore20/globalinst.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QVariant>
#include <memory>

namespace {

enum class Choices { Vereinfacht = 0, Vollstaendig = 1, GesondertUndEinheitlich = 2, Gesondert = 3 };
using Box = QorServices::SelectionMessage<Choices>;

const char* const FilterActive = "filterActive";

// Freibetrag kinds of the program state.
enum : int { GrosserFreibetrag = 0, KleinerFreibetrag = 1, GesonderteUndEinheitliche = 2, Gesonderte = 3 };
enum : int { FilterVereinfacht = -3, FilterVollstaendig = -1 };

GlobalInst* global() { return QOR::global::GetGlobal(); }

void markCaseAsked()
{
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("FallThemenfilterAufgerufen"), QStringLiteral("FileProperties"), 1);
}

// A question of this kind is already open on parent; otherwise marks it open.
bool alreadyAsking(QWidget* parent)
{
    if (!parent)
        return false;
    const QVariant active = parent->property(FilterActive);
    if (active.isValid() && active.toBool())
        return true;
    parent->setProperty(FilterActive, true);
    return false;
}

void endAsking(QWidget* parent)
{
    if (parent)
        parent->setProperty(FilterActive, false);
}

// Titles and descriptions are expanded here; the icon name is stored as given.
Box::Button button(Choices value, const QString& icon, const QString& title, const QString& description)
{
    return Box::Button(value, icon, QSize(24, 24), rs_replaceMacroText(title), rs_replaceMacroText(description), QString());
}

// Runs the box with the focus on the choice that matches the case now; no choice: empty.
std::optional<Choices> ask(QWidget* parent, const QString& title, const QString& text, const QVector<Box::Button>& buttons, int focus)
{
    Box box(parent, rs_replaceMacroText(title), text, QString(), buttons, 2, QString());
    if (focus >= 0 && focus < box.overviewButtons().size())
        box.overviewButtons()[focus]->setFocus();
    box.exec();
    return box.choice;
}

bool askFreibetrag(QWidget* parent)
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const bool simplified = rs_execute(QStringLiteral("isFreibetrag(KLEINER_FREIBETRAG)")) != 0;
    const QVector<Box::Button> buttons{
        button(Choices::Vereinfacht, QStringLiteral("ICON_LOSEINFACH"), QStringLiteral("$TR(FILTER_TITLE_VERINFACHTER_FREIBETRAG)"),
               QStringLiteral("$TR(FILTER_TEXT_VERINFACHTER_FREIBETRAG)")),
        button(Choices::Vollstaendig, QStringLiteral("ICON_LOSVOLLSTAENDIG"), QStringLiteral("$TR(FILTER_TITLE_VOLLSTAENDIGER_FREIBETRAG)"),
               QStringLiteral("$TR(FILTER_TEXT_VOLLSTAENDIGER_FREIBETRAG)")),
    };
    const std::optional<Choices> choice = ask(parent, QStringLiteral("$TR(FILTER_MESSAGE_TITLE_FREIBETRAG)"),
                                              QStringLiteral("<p>$TR(FILTER_MESSAGE_FREIBETRAG).</p>"), buttons, simplified ? 0 : 1);
    bool changed = false;
    if (choice) {
        const bool toSimplified = *choice == Choices::Vereinfacht;
        const int value = toSimplified ? FilterVereinfacht : FilterVollstaendig;
        if (v && v->getFreibetragFilter() != value) {
            v->setFreibetragFilter(value);
            v->SetSichernNoetig();
            changed = true;
            global()->SetWelcherFreibetrag(toSimplified ? KleinerFreibetrag : GrosserFreibetrag);
        }
        if (QWidget* main = rs_getCommonMainWindow())
            QMetaObject::invokeMethod(main, "openDialog", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("UEBER[M]")));
    }
    return changed;
}

bool askGef(QWidget* parent)
{
    if (parent)
        parent->setProperty("gefAssiCalled", false);
    const QString text = QStringLiteral("<p>$TR(FILTER_MESSAGE_GEF)<br>$TR(FILTER_MESSAGE_CURRENT_GEF)</p>");
    const bool uniform = rs_execute(QStringLiteral("isFreibetrag(GESONDERTE_UND_EINHEITLICHE_FESTSTELLUNG)")) != 0;
    // Outside the second edition line the icons are the sample ones.
    const QVector<Box::Button> buttons{
        button(Choices::GesondertUndEinheitlich, rs_replaceMacroText(QStringLiteral("ICON_MANNFRAU$IF(!(isVELMOVersion());_MUSTER)")),
               QStringLiteral("<b>$TR(FILTER_TITLE_GEF)</b>"), QStringLiteral("$TR(FILTER_TEXT_GEF)")),
        button(Choices::Gesondert, rs_replaceMacroText(QStringLiteral("ICON_MANN$IF(!(isVELMOVersion());_MUSTER)")),
               QStringLiteral("<b>$TR(FILTER_TITLE_GF)</b>"), QStringLiteral("$TR(FILTER_TEXT_GF)")),
    };
    const std::optional<Choices> choice = ask(parent, QStringLiteral("$TR(FILTER_MESSAGE_TITLE_GEF)"), text, buttons, uniform ? 0 : 1);
    if (!choice)
        return false;
    const int kind = global()->getWelcherFreibetrag();
    // Only a switch between the two kinds changes anything.
    const bool toUniform = *choice == Choices::GesondertUndEinheitlich;
    const int from = toUniform ? Gesonderte : GesonderteUndEinheitliche;
    if (kind != from)
        return false;
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (v && v->checkFilterNeedChangeQuestion(from)) {
        const QString question = rs_replaceMacroText(toUniform ? QStringLiteral("$TR(FILTER_CHANGE_QUESTION_GEF)")
                                                                : QStringLiteral("$TR(FILTER_CHANGE_QUESTION_GF)"));
        if (qorMessageQuestion(parent, question, false, QStringLiteral("Frage zur Umstellung"), false).isNo())
            return false;
    }
    global()->SetWelcherFreibetrag(toUniform ? GesonderteUndEinheitliche : Gesonderte);
    return true;
}

// confirmed: the dialog closed with OK. Answers whether the filter word changed.
bool askThemes(bool themeFilterLogOnCancel, bool& confirmed)
{
    const Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const unsigned int before = v ? v->getMainFilter() : 0;
    std::unique_ptr<QOR::ThemeFilter> dialog(new QOR::ThemeFilter(rs_getCommonMainWindow(), themeFilterLogOnCancel));
    confirmed = QorServices::execDialog(dialog.get()) == QDialog::Accepted;
    dialog.reset();
    v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    return confirmed && v && v->getMainFilter() != before;
}

void refresh(PROGRAM_MODE mode)
{
    if (rsCommonMainWindow* main = rs_getCommonMainWindow())
        main->updateVezaveData();
    if (zWinDialog* top = GetFensterStack(1)->GetTop())
        top->doActionInControlsMap(false);
    if (mode == ProgramMode::FREIBETRAG)
        GetFensterStack(1)->KillAll();
    if (mode == ProgramMode::GEF_ONLY) {
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        if (auto* gef = v ? dynamic_cast<Gef_*>(v->GetDB(Gef_::elementPath(), true, false, true)) : nullptr) {
            gef->processModiChange(false);
            gef->UpdateAll();
        }
        if (rsDialogObserver* observer = rsDialogObserver::getDialogObserver()) {
            observer->updateNaviTree();
            observer->updateStatusInNaviTree();
        }
    }
}

} // namespace

bool filterDlgPur(QWidget* parent, PROGRAM_MODE mode, bool& confirmed, bool, bool themeFilterLogOnCancel)
{
    confirmed = false;
    // The interview sets its own filter: nothing is asked while it runs.
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("Lotse"), QString()))
        return true;
    bool changed = false;
    confirmed = true;
    if (mode == ProgramMode::FREIBETRAG) {
        if (alreadyAsking(parent))
            return false;
        changed = askFreibetrag(parent);
        endAsking(parent);
        markCaseAsked();
    } else if (mode == ProgramMode::GEF_ONLY) {
        changed = askGef(parent);
        markCaseAsked();
    } else if (mode == ProgramMode::EST || mode == ProgramMode::VEZAVE || mode == ProgramMode::PROGNOSE) {
        if (alreadyAsking(parent))
            return false;
        changed = askThemes(themeFilterLogOnCancel, confirmed);
        endAsking(parent);
    } else {
        return false;
    }
    if (!changed)
        return false;
    refresh(mode);
    return true;
}

bool filterDlg(QWidget* parent, bool& confirmed, bool themeFilterLogOnCancel)
{
    return filterDlgPur(parent, QOR::Project::getCurrentModi(), confirmed, false, themeFilterLogOnCancel);
}

void rsDroMainWindow::countThemefilter(int& count) { count = countThemefilterEntries(ProjektIndex::activeIndex()); }
