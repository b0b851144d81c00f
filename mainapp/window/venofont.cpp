// The user's font size: one step up or down, back to standard, stored per screen width.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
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
#include <QCursor>
#include <QDesktopWidget>
#include <QMenu>

namespace {
QIcon icon(const char* name) { return QIcon::fromTheme(QString::fromLatin1(name)); }
} // namespace

QString rsDroMainWindow::fontDeltaOptionKey() const
{
    const QRect area = QApplication::desktop()->availableGeometry(this);
    return QStringLiteral("QOR::Font::Delta-%1").arg(area.right() - area.left() + 1);
}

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
    std::unique_ptr<QMenu> menu(buildFontSizeMenu());
    QPoint at = GuiHelper::getTargetPoint(QStringLiteral("showFontSizeMenu"));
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
    QOR::Font::instance()->setFontDelta(0);
    updateAfterFontChanged();
    rsCommonMainWindow::fontSizeChanged();
}

void rsDroMainWindow::setCurrentFont(int delta)
{
    QOR::Font* font = QOR::Font::instance();
    if (delta == font->fontDelta())
        return;
    font->setFontDelta(delta);
    updateAfterFontChanged();
    rsCommonMainWindow::fontSizeChanged();
}

void rsDroMainWindow::updateAfterFontChanged()
{
    QOR::Font* font = QOR::Font::instance();
    font->initAppFonts();
    rsOptionsGlobal::getInstance()->updateOptionData(fontDeltaOptionKey(), QStringLiteral("Private"), font->fontDelta());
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
