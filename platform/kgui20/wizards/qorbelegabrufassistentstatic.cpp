#include "kgui20/wizards/qorbelegabrufassistent.h"
#include "kgui20/wizards/qorbelegabrufassistent_.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/message.h"
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
QString inboxFile()
{
    return QorPlatformApi::Folders::confined(QorPlatformApi::Folders::elsterInbox(), QStringLiteral("belege.json"));
}

// The waiting receipts, each a name or a receipt record; a damaged file counts as none.
QList<qorVaStBeleg> waitingReceipts()
{
    QFile f(inboxFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    QList<qorVaStBeleg> out;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QJsonValue& v : doc.array()) {
        bool ok = false;
        qorVaStBeleg b = v.isObject() ? qorVaStBeleg::fromJson(v.toObject(), &ok) : qorVaStBeleg(v.toString());
        if (v.isString())
            ok = !v.toString().isEmpty();
        if (!ok)
            continue;
        if (!b.getAbholzeitpunkt().isValid())
            b.setAbholzeitpunkt(now);
        out << b;
    }
    return out;
}
} // namespace

QStringList& qorBelegabrufAssistent::calls()
{
    static QStringList c;
    return c;
}

int qorBelegabrufAssistent::start(QWidget* parent, int mode, QStringList& result, QStringList&, int automatic)
{
    calls() << QStringLiteral("start %1 %2").arg(mode).arg(automatic);
    const QList<qorVaStBeleg> receipts = waitingReceipts();
    if (receipts.isEmpty()) {
        QorServices::Message::message(parent, QStringLiteral("Belegabruf"),
                                      QStringLiteral("Beim Finanzamt liegen keine neuen Bescheinigungen für Sie bereit."));
        return 0;
    }
    Vezave* vz = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    Prt_* prt = vz ? vz->Prt(true) : nullptr;
    if (!prt)
        return 0;
    QStringList hints;
    int taken = 0;
    QStringList names;
    for (const qorVaStBeleg& b : receipts) {
        const QString r = b.getBelegart();
        names << r;
        if (qorBelegabrufAssistent_::supportedBelege().contains(r))
            ++taken;
        else
            hints << QStringLiteral("Die Bescheinigung \"%1\" wurde nicht in die Erklärung übernommen.").arg(r);
    }
    prt->setLastVaStData(qorVaStDaten::withBelege(receipts, taken), false);
    prt->setVastDUEHintInfoList(hints);
    vz->SetSichernNoetig();
    QFile::remove(inboxFile());
    result = names;
    QorServices::Message::message(parent, QStringLiteral("Belegabruf"),
                                  QStringLiteral("Es wurden %1 Bescheinigungen abgerufen.").arg(receipts.size()));
    return receipts.size();
}

bool qorBelegabrufAssistent::checkNewBelegeFromServer()
{
    calls() << QStringLiteral("checkNewBelegeFromServer");
    return !waitingReceipts().isEmpty();
}

bool qorBelegabrufAssistent::checkNewAstBelegeWithoutLogin()
{
    calls() << QStringLiteral("checkNewAstBelegeWithoutLogin");
    return !waitingReceipts().isEmpty();
}
