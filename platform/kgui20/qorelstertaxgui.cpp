#include "qorelstertaxgui.h"
#include "kcore20/datenbase.h"
#include "kcore20/elsterbds.h"
#include "kcore20/elsterinbox.h"
#include "kcore20/prt_.h"
#include "kcore20/rscloudaccessmanager.h"
#include "kcore20/rsoptionsglobal.h"
#include "kcore20/tellumarpersoninfo.h"
#include "kcore20/vezave.h"
#include "kcore20/zdate.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include <algorithm>

namespace {
QString& elsterFailure()
{
    static QString f;
    return f;
}
int& kxaFailure()
{
    static int f = 0;
    return f;
}

const QString kTitle = QStringLiteral("ELSTER-Vezavebescheid herunterladen");

QString digits(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.isDigit())
            out += c;
    return out;
}

QString listPath(QorServices::BesitzerType owner)
{
    return owner == QorServices::BesitzerEhegatte ? QStringLiteral("Losst_[M]\\Bds0002_") : QStringLiteral("Losst_[M]\\Bds0001_");
}

// The newest time stamp of the notices the case holds for the owner.
QDateTime newestStored(Vezave* v, QorServices::BesitzerType owner)
{
    QDateTime newest;
    const DatenBase* list = v->GetDB(listPath(owner), true, false, true);
    if (!list)
        return newest;
    for (const DatenBase* e : list->childrenNamed(QStringLiteral("Bds0003_")))
        for (const char* field : {"bds_Uebermittlungszeitpunkt", "bds_PDFZeitpunkt"}) {
            const QString text = e->getValue(QLatin1String(field)).getText();
            QDateTime t = QDateTime::fromString(text, Qt::ISODate);
            if (!t.isValid())
                t = zDateTime::fromString(text).toQDateTime();
            if (t.isValid() && (!newest.isValid() || t > newest))
                newest = t;
        }
    return newest;
}

// Stores the inbox's notices of the owner's tax number that are newer than the case's; answers how many.
int takeNew(Vezave* v, QorServices::BesitzerType owner, const QString& folder, int query)
{
    const QString stnr = digits(TellumarPersonInfo(v).getPersonRecord(owner == QorServices::BesitzerEhegatte ? 1 : 0).vezavenummer);
    if (stnr.isEmpty())
        return 0;
    const bool daten = query == 0 || (query & 0x4);
    const bool pdfs = query == 0 || (query & 0x8);
    const QDateTime newest = newestStored(v, owner);
    QList<ElsterAPI::InboxBescheid> found;
    for (const ElsterAPI::InboxBescheid& b : ElsterAPI::readBescheidInbox(folder, daten, pdfs))
        if (b.vezavenummer() == stnr && (!newest.isValid() || b.zeitstempel() > newest))
            found << b;
    std::stable_sort(found.begin(), found.end(),
                     [](const ElsterAPI::InboxBescheid& a, const ElsterAPI::InboxBescheid& b) { return a.zeitstempel() < b.zeitstempel(); });
    DatenBase* list = found.isEmpty() ? nullptr : v->GetDB(listPath(owner));
    for (const ElsterAPI::InboxBescheid& b : found)
        ElsterAPI::storeBescheid(list, b);
    if (!found.isEmpty())
        v->SetSichernNoetig();
    return found.size();
}
} // namespace

int qorElsterVezavebescheidData::getSearchQueryFromOptions()
{
    return rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("ElsterBescheidabholungsfilter"), QStringLiteral("Printer")).toInt();
}

void qorElsterTaxGui::setFailure(const QString& message) { elsterFailure() = message; }

bool qorElsterTaxGui::download(const qorElsterVezavebescheidData& data)
{
    if (!elsterFailure().isEmpty()) {
        QorServices::Message::message(m_parent, kTitle, elsterFailure());
        return false;
    }
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!v || data.getAbgaben().isEmpty())
        return false;
    const int n = takeNew(v, data.getBesitzer(), QorPlatformApi::Folders::elsterInbox(), data.getSearchQuery());
    rs_logInfo(QStringLiteral("ELSTER-Bescheidabruf für Besitzer %1: %2 neue Bescheide").arg(int(data.getBesitzer())).arg(n));
    if (n == 0) {
        QorServices::Message::message(m_parent, kTitle, QStringLiteral("<p>Es liegt kein neuer ELSTER - Vezavebescheid vor.</p>"));
        return false;
    }
    return true;
}

bool qorKXATaxCore::getCredentials(const ProjektIndex& index, QorServices::BesitzerType owner, QOR::UserGlobalId& account,
                                   QString& text1, QString& text2, QString& text3, QString& text4)
{
    Vezave* v = GetVezavePtrGlobal(index);
    Prt_* prt = v ? v->Prt() : nullptr;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    text1 = cloud->accountName();
    text4 = cloud->accountId().toString();
    account = QOR::UserGlobalId(prt ? prt->getKXAKonto(owner, &text2) : QString());
    text3.clear();
    return prt != nullptr;
}

QString qorKXATaxCore::getLogFilePath() { return QorPlatformApi::Folders::writableHome() + QStringLiteral("/kxa.log"); }

void qorKXATaxGui::setFailure(int status) { kxaFailure() = status; }

int qorKXATaxGui::kxaGetAssessment(QorServices::BesitzerType owner, const QOR::UserGlobalId& account, const QString& loggedInId,
                                   const QString& ticket)
{
    Q_UNUSED(ticket)
    if (kxaFailure() != Ok)
        return kxaFailure();
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!cloud->isLoggedIn())
        return NichtAngemeldet;
    if (!account.isEmpty() && account.toString() != loggedInId)
        return AnderesKonto;
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const QString folder = cloud->accountFolder();
    if (!v || folder.isEmpty())
        return Fehler;
    const int n = takeNew(v, owner, folder + QStringLiteral("/versand/bescheide"), 0);
    rs_logInfo(QStringLiteral("Bescheidabruf über den Versanddienst für Besitzer %1: %2 neue Bescheide").arg(int(owner)).arg(n));
    if (n == 0) {
        QorServices::Message::message(m_parent, kTitle, QStringLiteral("<p>Es liegt kein neuer ELSTER - Vezavebescheid vor.</p>"));
        return KeinNeuerBescheid;
    }
    return Ok;
}

namespace {
int& previewAnswer()
{
    static int a = -1;
    return a;
}
} // namespace

void qorElsterTaxGui::setPreviewAnswer(int answer) { previewAnswer() = answer; }

QList<qorElsterTaxGui::Call>& qorElsterTaxGui::calls()
{
    static QList<Call> c;
    return c;
}

bool qorElsterTaxGui::preview(const qorElsterJahresvezaveData& data, int viewerType)
{
    Call c{data.owner, data.authenticated, data.second, data.both, data.bescheidRueck, viewerType, {}, {}};
    if (data.tree) {
        for (const rsFviewTreeNode::Page& p : data.tree->pages)
            if (p.selected)
                c.pages << p.id;
        c.treeOps = data.tree->ops;
    }
    calls() << c;
    if (previewAnswer() >= 0)
        return previewAnswer() != 0;
    if (c.pages.isEmpty())
        return false;
    QorServices::Message::message(m_parent, QStringLiteral("ELSTER-Vorschau"),
                                  QStringLiteral("Die Vorschau umfasst %1 Seiten der Erklärung.").arg(c.pages.size()));
    return true;
}
