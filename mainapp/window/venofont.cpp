// The user's font size: one step up or down, back to standard, stored per screen width.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/mainwindow/guihelper.h"
#include "kgui20/navigation/history.h"
#include "kgui20/widgets/menu.h"
#include "kgui20/backstage/rsbackstagewidgetnative.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/help/rssearchwidget.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/font.h"
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDesktopWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QSpinBox>
#include "kcore20/options/rsoptionobserver.h"
#include "qorservices512/interaction.h"

namespace {
// Changes the application's font size, held as a delta around the standard size 0, and keeps it
// per screen width. Menu entries, shortcuts and the stored value lead to incCurrentFont,
// decCurrentFont, resetCurrentFont or setCurrentFont. Each of these sets the delta on the shared
// QOR::Font instance, runs updateAfterFontChanged, which rebuilds the fonts, stores the delta and
// refreshes the widgets, and last calls fontSizeChanged of the base window. The settings dialog
// sets no font itself but emits the chosen delta through the option observer.
QIcon icon(const char* name) { return QIcon::fromTheme(QString::fromLatin1(name)); }
} // namespace

// The key ends in the width of the usable area on the window's screen. QRect::right() is left +
// width - 1, hence the + 1: an area from 1920 to 3839 gives the key QOR::Font::Delta-1920. Two
// screens of equal usable width share one entry, and a taskbar docked at the side changes the key.
QString rsDroMainWindow::fontDeltaOptionKey() const
{
    const QRect area = QApplication::desktop()->availableGeometry(this);
    return QStringLiteral("QOR::Font::Delta-%1").arg(area.right() - area.left() + 1);
}

// The menu has no parent, so the caller owns it. The enabled states are a snapshot of the present
// delta, so a menu kept for later would show stale ones.
QMenu* rsDroMainWindow::buildFontSizeMenu()
{
    QOR::Font* font = QOR::Font::instance();
    auto* menu = new QMenu();
    QAction* inc = menu->addAction(icon("TEXTGROESSEVERGROESSERN"), QStringLiteral("Schrift vergrößern"));
    inc->setEnabled(!font->isMaximal());
    connect(inc, &QAction::triggered, this, &rsDroMainWindow::incCurrentFont);
    QAction* reset = menu->addAction(icon("TEXTGROESSESTANDARD"), QStringLiteral("Standardgröße"));
    reset->setEnabled(font->fontDelta() != 0);
    connect(reset, &QAction::triggered, this, &rsDroMainWindow::resetCurrentFont);
    QAction* dec = menu->addAction(icon("TEXTGROESSEVERKLEINERN"), QStringLiteral("Schrift verkleinern"));
    dec->setEnabled(!font->isMinimal());
    connect(dec, &QAction::triggered, this, &rsDroMainWindow::decCurrentFont);
    return menu;
}

void rsDroMainWindow::showFontSizeMenu()
{
    // Holds the parentless menu until the chosen action has been triggered, then deletes it
    // together with its actions.
    std::unique_ptr<QMenu> menu(buildFontSizeMenu());
    QPoint at = GuiHelper::getTargetPoint(QStringLiteral("showFontSizeMenu"));
    // The point (0, 0) counts as no known target; the menu then opens at the mouse pointer.
    if (at == QPoint(0, 0))
        at = QCursor::pos();
    // The seam answers with the chosen entry without triggering it; a disabled one does nothing.
    if (QAction* chosen = QOR::Menu::exec(*menu, at))
        if (chosen->isEnabled())
            chosen->trigger();
}

void rsDroMainWindow::incCurrentFont()
{
    QOR::Font* font = QOR::Font::instance();
    // The shortcuts come here without passing the menu's disabled entries, so the upper bound is
    // tested again.
    if (font->isMaximal())
        return;
    font->setFontDelta(font->fontDelta() + 1);
    updateAfterFontChanged();
    rsCommonMainWindow::fontSizeChanged();
}

void rsDroMainWindow::decCurrentFont()
{
    QOR::Font* font = QOR::Font::instance();
    if (font->isMinimal())
        return;
    font->setFontDelta(font->fontDelta() - 1);
    updateAfterFontChanged();
    rsCommonMainWindow::fontSizeChanged();
}

void rsDroMainWindow::resetCurrentFont()
{
    // No comparison comes first: at delta 0 the refresh still runs and 0 is stored again.
    QOR::Font::instance()->setFontDelta(0);
    updateAfterFontChanged();
    rsCommonMainWindow::fontSizeChanged();
}

void rsDroMainWindow::setCurrentFont(int delta)
{
    QOR::Font* font = QOR::Font::instance();
    // A delta already in force ends here, so a repeated request neither refreshes the widgets nor
    // writes the option.
    if (delta == font->fontDelta())
        return;
    font->setFontDelta(delta);
    updateAfterFontChanged();
    rsCommonMainWindow::fontSizeChanged();
}

void rsDroMainWindow::updateAfterFontChanged()
{
    QOR::Font* font = QOR::Font::instance();
    // The fonts are rebuilt first so that the steps below work with the new sizes.
    font->initAppFonts();
    rsOptionsGlobal::getInstance()->updateOptionData(fontDeltaOptionKey(), QStringLiteral("Private"), font->fontDelta());
    // The top dialog of stack 1 gets the font directly; with no dialog open the help page is
    // reloaded instead.
    if (zWinDialog* top = GetFensterStack(1)->GetTop())
        top->setFont(QOR::Font::normal(3));   // the framework's resetDlgFont
    else
        rsMainWidgetFactory::reloadHelpPage(true);
    if (auto* search = findChild<rsSearchWidget*>(QStringLiteral("rsSearchWidget"), Qt::FindChildrenRecursively))
        search->rebuildAtNextShow();
    if (!QOR::global::GetGlobal()->isVELMOVersion())
        updateToolbar();
    rsBackStageWidgetNative* backstage = rsBackStageWidgetNativeObject::instance();
    if (backstage && backstage->isBackStageActive())
        backstage->updateWidths();
    if (QOR::HistoryInterface* history = QOR::HistoryFactory::getHistory(nullptr))
        history->updateHistory();
}

// The stored delta is read now but set from the event loop, so the lambda takes it by value. With
// the window as context object, the call is dropped if the window is destroyed before.
void rsDroMainWindow::applyStoredFontSize()
{
    bool ok = false;
    // ok stays false when no number is stored for this width; the present size is then kept.
    const int stored = rsOptionsGlobal::getInstance()->getOptionData(fontDeltaOptionKey(), QStringLiteral("Private")).toInt(&ok);
    if (!ok || stored == QOR::Font::instance()->fontDelta())
        return;
    // Once the window's widgets are built, the way a change in the running program goes.
    QTimer::singleShot(0, this, [this, stored] { setCurrentFont(stored); });
}

void rsDroMainWindow::installFontShortcuts()
{
    // Enlarging has two rows because on some keyboards plus is Shift with the equals key; Ctrl+=
    // works there without Shift.
    const struct { QKeySequence key; void (rsDroMainWindow::*slot)(); } keys[] = {
        {QKeySequence::ZoomIn, &rsDroMainWindow::incCurrentFont},
        {QKeySequence(Qt::CTRL + Qt::Key_Equal), &rsDroMainWindow::incCurrentFont},
        {QKeySequence::ZoomOut, &rsDroMainWindow::decCurrentFont},
        {QKeySequence(Qt::CTRL + Qt::Key_0), &rsDroMainWindow::resetCurrentFont}};
    // Run this once per window: a second set of the same keys would be ambiguous, and Qt then
    // emits activatedAmbiguously instead of activated.
    for (const auto& k : keys) {
        // Also over the dialogs and pages the window holds.
        auto* shortcut = new QShortcut(k.key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, k.slot);
    }
}

void rsDroMainWindow::showProgramSettings()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ProgrammEinstellungen"));
    dialog.setWindowTitle(QStringLiteral("Einstellungen"));
    auto* form = new QFormLayout(&dialog);
    auto* size = new QSpinBox(&dialog);
    size->setObjectName(QStringLiteral("Schriftgroesse"));
    // The range is taken from the font's own bounds, so no delta outside them can be entered.
    size->setRange(QOR::Font::kMinDelta, QOR::Font::kMaxDelta);
    size->setValue(QOR::Font::instance()->fontDelta());
    size->setSpecialValueText(QString());
    form->addRow(QStringLiteral("Schriftgröße (Stufen über oder unter der Standardgröße 0):"), size);
    form->addRow(new QLabel(QStringLiteral("Die Größe gilt für diesen Bildschirm; Strg+Plus und Strg+Minus ändern sie um eine Stufe."),
                            &dialog));
    auto* cloudFiles = new QCheckBox(QStringLiteral("Fälle im Online-Konto speichern"), &dialog);
    cloudFiles->setObjectName(QStringLiteral("OnlineKontoFaelle"));
    cloudFiles->setChecked(rsZuzudiDozarUtils::isCloudActive());
    form->addRow(cloudFiles);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Cancelling ends here, before anything is stored or sent.
    if (QorServices::execDialog(&dialog) != QDialog::Accepted)
        return;
    // Written only if the box differs from the state in force, so a plain OK leaves the option
    // alone.
    if (cloudFiles->isChecked() != rsZuzudiDozarUtils::isCloudActive())
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseCloudFiles"), QStringLiteral("Private"),
                                                        cloudFiles->isChecked());
    // Whoever follows the font size hears of it; the window itself sets and keeps it.
    emit rsOptionsGlobal::getOptionObserver()->fontSizeChanged(size->value());
}
