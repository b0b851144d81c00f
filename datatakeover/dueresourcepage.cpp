#include "dueresourcepage.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/vezave.h"
#include "kgui20/dataview/rsxmldialog.h"
#include <QTextDocument>

DueResourcePage::DueResourcePage(qorOverlayWizzardBase* wizzard, const zResId& resId)
    : qorOverlayWizzardPage(wizzard, resId, nullptr, 0)
{
    setCreatedFrom(2);
    const QByteArray bytes = QOR::global::rs_getXmlResourceDll(1)->loadResource(QStringLiteral("XMLRES"), childId());
    const int at = bytes.indexOf("caption=\"");
    if (at >= 0) {
        const int end = bytes.indexOf('"', at + 9);
        setOrgCaption(QString::fromUtf8(bytes.mid(at + 9, end - at - 9)));
    }
    m_orgCaption = getOrgCaption();
    m_titleHtml = QStringLiteral("<table border=0 cellspacing=0 cellpadding=0 width=95%><tr><td><h3>%1</h3></td></tr></table>")
                      .arg(m_orgCaption);
}

QString DueResourcePage::pageText() const
{
    if (isCreatedFrom() != 2)
        return QString();
    return QString::fromUtf8(QOR::global::rs_getXmlResourceDll(1)->loadResource(QStringLiteral("XMLRES"), childId()));
}

int DueResourcePage::tryToReadXml() { return readXml(pageText(), false); }

void DueResourcePage::doBeforeShow()
{
    if (!m_read) {
        m_read = true;
        tryToReadXml();
    }
    qorOverlayWizzardPage::doBeforeShow();
    refreshXmlControls();
}

DatenBase* DueResourcePage::sectionCase() const { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

QString DueResourcePage::expandXmlText(const QString& text)
{
    if (!text.contains(QLatin1Char('$')))
        return rs_replaceMacroText(text);
    parseStruct context(QString(), GetEditDatenPtr());
    context.setBasePtr(sectionCase());
    context.setOutputFormat(Qt::mightBeRichText(text) ? RepFormatHtml : RepFormatPlain);
    return rs_replaceMacroText(text, &context);
}
