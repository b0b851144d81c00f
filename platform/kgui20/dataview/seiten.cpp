#include "kgui20/dataview/seiten.h"
#include "kgui20/dataview/edaten.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/dataview/rsformprint.h"
#include "kgui20/dataview/rsfviewtreenode.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "QorSdkCore/wholefilewriter.h"
#include <memory>

bool Identifikator::getExistiert() const { return Seiten::isSeite(*this) && rsFormPrint::pageExists(*this); }

void FormularTypeBase::getSeiten(const Identifikator& form, declSlist<Identifikator>& list) const
{
    std::unique_ptr<rsFviewTreeNode> tree(rs_buildAndInitFviewTree(const_cast<FormularTypeBase*>(this)));
    if (!tree)
        return;
    for (const rsFviewTreeNode::Page& p : tree->pages)
        if (form.id == 0xFFFF || p.id.id == form.id)
            list.append(p.id);
}

void FormularType::getSeiten(const Identifikator& form, declSlist<Identifikator>& list) const
{
    FormularTypeBase::getSeiten(form, list);
    for (int owner : {1, 2}) {
        const auto it = m_allg.constFind(owner);
        if (it == m_allg.constEnd())
            continue;
        for (int id : it->anlagen())
            if (form.id == 0xFFFF || id == form.id)
                list.append(Identifikator(id, 1, owner, 2, 0));
    }
}

QList<QVariant> FormularTypeBase::getElsterStArtList(int, int) const
{
    QList<QVariant> kinds{QStringLiteral("ESt")};
    if (has(EUR, 3))
        kinds << QStringLiteral("EUR");
    if (has(UST, 3))
        kinds << QStringLiteral("USt");
    if (has(GST | GST1A | GST1D, 3))
        kinds << QStringLiteral("GewSt");
    return kinds;
}

bool Seiten::isSeite(const Identifikator& id) { return !id.formular.isEmpty() || id.id > 0; }

QString Seiten::fileBaseName() const
{
    if (!m_id.formular.isEmpty()) {
        QString name = m_id.formular;
        for (QChar& c : name)
            if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
                c = QLatin1Char('_');
        return QStringLiteral("%1_%2").arg(name).arg(qMax(1, m_id.seite));
    }
    switch (m_id.id) {
    case 2000: return QStringLiteral("Begleitschreiben");
    case 100: return QStringLiteral("Hauptvordruck_%1").arg(m_id.besitzer);
    case 2553: return QStringLiteral("Steuerberechnung");
    default:
        return QStringLiteral("%1%2_%3").arg(isAnlage() ? QStringLiteral("Anlage") : QStringLiteral("Formular"))
            .arg(m_id.id).arg(m_id.besitzer);
    }
}

bool Seiten::testOut(const QString& folder, const QString& postfix) const
{
    if (!rsFormPrint::pageHasContent(m_id))
        return false;
    const QString path = folder + fileBaseName() + postfix + (isAnlage() ? QStringLiteral(".anl") : QStringLiteral(".frm"));
    const QString text = rsFormPrint::pageText(m_id) + QLatin1Char('\n');
    if (!QOR::WholeFileWriter::writeAll(path, text.toUtf8(), nullptr))
        return false;
    if (postfix.isEmpty())
        return true;
    // The eDaten printout lists the pages it goes with and whether the person's data print.
    const int owner = m_id.besitzer == 2 ? 2 : 1;
    const bool print = QOR::global::getEDatenInfo(QorServices::BesitzerType(owner), QOR::global::EDATEN_DRUCKEN);
    const QByteArray line = QStringLiteral("<Seite Name=\"%1\" Besitzer=\"%2\" Drucken=\"%3\"/>\n")
                                .arg(fileBaseName().toHtmlEscaped()).arg(m_id.besitzer).arg(print ? 1 : 0)
                                .toUtf8();
    return QOR::WholeFileWriter::appendAll(folder + QStringLiteral("elsterdata") + postfix + QStringLiteral(".xml"), line);
}

namespace QOR {
namespace global {
QString getEDatenPostfix(EDATEN_TEST variant)
{
    return variant >= 1 && variant <= 6 ? QStringLiteral("_eDaten%1").arg(int(variant)) : QString();
}

bool getEDatenInfo(QorServices::BesitzerType owner, EDATEN_ACTION action)
{
    if (owner != QorServices::BesitzerStpfl && owner != QorServices::BesitzerEhegatte)
        return false;
    const Identifikator mainForm(100, 1, owner, 1, 0);
    const rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    switch (action) {
    case EDATEN_VORHANDEN: return rsFormPrint::pageExists(mainForm);
    case EDATEN_DRUCKEN:
        return o->getBoolOption(owner == QorServices::BesitzerEhegatte ? QStringLiteral("EDatenDruckenFrau")
                                                                        : QStringLiteral("EDatenDruckenMann"),
                                QStringLiteral("FileProperties"));
    case EDATEN_VERHINDERT: {
        const QString printer = QStringLiteral("Printer");
        const bool stpfl = o->getBoolOption(QStringLiteral("AuswahlStpfl"), printer);
        const bool gatte = o->getBoolOption(QStringLiteral("AuswahlGatte"), printer);
        // Exactly one person chosen: the other one's pages are not printed.
        return stpfl != gatte && (owner == QorServices::BesitzerEhegatte ? stpfl : gatte);
    }
    }
    return false;
}

bool getEDatenTestCheck(EDATEN_TEST variant) { return variant >= 1 && variant <= 6 && (int(variant) % 2) == 1; }
} // namespace global
} // namespace QOR

QVector<Identifikator*> makeIdentifikatorVector(const QVector<Identifikator*>* source)
{
    return source ? *source : QVector<Identifikator*>();
}
