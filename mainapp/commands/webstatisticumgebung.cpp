#include "mainapp/commands/webstatisticumgebung.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "kgui20/navigation/rsnavibasenode.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/testflags.h"
#include <QRegularExpression>

void WebStatisticMainProgress::start(const QString& text, int from, int to, bool darken, bool showIt)
{
    rsMainProgressBar::start(text, from, to, darken, showIt);
}

void WebStatisticMainProgress::step(int n) { rsMainProgressBar::step(n); }
void WebStatisticMainProgress::close() { rsMainProgressBar::close(); }

QStringList WebStatisticCaseNavigation::getDBPathList(const QString& start, bool first, bool second)
{
    return rsNaviBaseNode::getDBPathList(start, first, second);
}

void WebStatisticCaseNavigation::beginTitles()
{
    m_root = ProjektIndex::activeIndex().vezave();
    if (!m_root)
        return;
    m_genTemp = m_root->isGenTemp();
    m_root->setGenTemp(true);
}

void WebStatisticCaseNavigation::endTitles()
{
    if (m_root)
        m_root->setGenTemp(m_genTemp);
    m_root = nullptr;
}

QString WebStatisticCaseNavigation::toCasePath(const QString& pfad)
{
    static const QRegularExpression pair(QStringLiteral("\\{(\\d+)@(\\d+)\\}"));
    static const QRegularExpression single(QStringLiteral("\\{(\\d+)\\}"));
    QString p = pfad;
    p.replace(pair, QStringLiteral("[\\1](\\2)"));
    p.replace(single, QStringLiteral("[\\1]"));
    return p;
}

QString WebStatisticCaseNavigation::expandTitle(const QString& pfad, const QString& title)
{
    if (!m_root)
        return title;
    DatenBase* created = nullptr;
    DatenBase* element = m_root->GetDB(toCasePath(pfad), &created, true, true, false, false);
    if (!element)
        return title;
    element->initForNaviTree();
    element->Initialisierung(element->GetViewNo());
    auto* context = new parseStruct(QString(), element, nullptr, 2, QString());
    context->initVarStack();
    context->setDialog(nullptr);
    const QString expanded = rs_replaceMacroText(title, context, nullptr);
    context->killVarStack();
    delete context;
    // Elements made only to expand the title leave the case again.
    if (created && created != m_root)
        created->release();
    return expanded;
}

WebStatisticTool::Umgebung webStatisticUmgebung(WebStatisticProgress* progress)
{
    WebStatisticTool::Umgebung u;
    u.templateAusDatei =
        rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("LoadDialogXmlFromFile"), QStringLiteral("Private"))
        || (QOR::global::rs_getTestFlags() & 0x400000);
    u.entwicklerVerzeichnis = QOR_DevDirectories::getWDir();
    u.fortschritt = progress;
    return u;
}
