#include "kgui20/wizards/qorbelegabrufassistent_.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/rslog.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include "kcore20/casefile/projektindex.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"

bool qorBelegabrufAssistent_::isUpgradeNoetig()
{
    return !rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_VAST"));
}

QStringList qorBelegabrufAssistent_::supportedBelege()
{
    return {QStringLiteral("Lohnsteuerbescheinigung"), QStringLiteral("Rentenbezugsmitteilung"),
            QStringLiteral("Lohnersatzleistungen"), QStringLiteral("Kranken- und Pflegeversicherung"),
            QStringLiteral("Altersvorsorgebeiträge")};
}

QString qorBelegabrufAssistent_::notSupportedBelege()
{
    const Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const Prt_* prt = v ? v->Prt() : nullptr;
    if (!prt)
        return QString();
    QStringList out;
    for (const QString& kind : prt->getLastVaStData().getBelegNamen())
        if (!supportedBelege().contains(kind) && !out.contains(kind))
            out << kind;
    return out.join(QStringLiteral(", "));
}

int qorBelegabrufAssistent_::testCalcVaSt(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("VaSt.json"));
    QFile f(path);
    QJsonParseError err{};
    const QJsonDocument doc = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.read(8 * 1024 * 1024), &err) : QJsonDocument();
    if (!doc.isArray()) {
        rs_logWarning(QStringLiteral("VaSt-Testdaten nicht lesbar: %1").arg(path));
        return -1;
    }
    Vezave* root = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!root)
        return -1;
    const unsigned long allKinds = Varlist::StatusBeleg | Varlist::StatusBenutzer | Varlist::StatusIntern;
    struct Item { QString element, field, value; unsigned long kind; };
    QList<Item> items;
    QSet<QString> wanted;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QString full = o.value(QStringLiteral("pfad")).toString();
        const int cut = full.lastIndexOf(QLatin1Char('\\'));
        if (cut <= 0)
            continue;
        const QString art = o.value(QStringLiteral("art")).toString();
        const unsigned long kind = art == QLatin1String("benutzer") ? Varlist::StatusBenutzer
                                   : art == QLatin1String("intern") ? Varlist::StatusIntern : Varlist::StatusBeleg;
        items << Item{full.left(cut), full.mid(cut + 1), o.value(QStringLiteral("wert")).toVariant().toString(), kind};
        wanted.insert(full);
    }
    // Earlier pre-filled values the retrieval no longer delivers go.
    QList<DatenBase*> todo{root};
    while (!todo.isEmpty()) {
        DatenBase* e = todo.takeFirst();
        todo << e->children();
        if (!(e->flags() & DatenBase::VaStFlag) || !e->parent())
            continue;
        for (const QString& name : e->vars().names())
            if (!wanted.contains(e->path() + QLatin1Char('\\') + name) && !e->getValue(name).isEmpty())
                e->setValue(name, DatenTyp());
        e->setFlags(e->flags() & ~(DatenBase::VaStFlag | allKinds));
    }
    int set = 0;
    for (const Item& it : items) {
        DatenBase* e = root->GetDB(it.element);
        if (!e)
            continue;
        e->setValue(it.field, DatenTyp(it.value));
        e->setFlags(e->flags() | DatenBase::VaStFlag | it.kind);
        ++set;
    }
    return set;
}
