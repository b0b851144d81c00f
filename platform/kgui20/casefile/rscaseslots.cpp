#include "kgui20/casefile/rscaseslots.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/data/vezave.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QFile>
#include <QFileInfo>

namespace {
int personOf(QorServices::BesitzerType b) { return b == QorServices::BesitzerEhegatte ? 1 : 0; }

// "aa1_Vorname" of person 0 becomes "aa6_Vorname" of person 1.
QString renamedField(const QString& field, int from, int to)
{
    if (field == PersonenList::fieldName(from, QStringLiteral("Nachname")))
        return PersonenList::fieldName(to, QStringLiteral("Nachname"));
    const QString fromPrefix = PersonenList::fieldName(from, QString());
    if (!field.startsWith(fromPrefix))
        return field;
    return PersonenList::fieldName(to, field.mid(fromPrefix.size()));
}
} // namespace

void KopiereVezavePtr(const ProjektIndex& source, const ProjektIndex& target, bool)
{
    Vezave* src = source.vezave();
    const ProjektIndex dst = target.isValid() ? target : ProjektIndex::reserve(target.toInt());
    if (!src || !dst.isValid() || source == dst)
        return;
    Vezave* copy = new Vezave;
    copy->KopiereDatenBase(nullptr, src, 0);
    copy->setMainFilter(src->getMainFilter());
    copy->setFilterFlags(src->getFilterFlags());
    copy->setDatenuebernahmeVeranlagungsjahr(src->getDatenuebernahmeVeranlagungsjahr());
    *copy->GetProtokoll() = *src->GetProtokoll();
    copy->ClearSichernNoetig();
    const rsXMLOptionsDict* props = source.fileProperties();
    dst.installCase(copy, props ? props->values() : QVariantMap(), QString());
}

void DatendesEheGattenkopieren(Vezave* source, Vezave* target, QorServices::BesitzerType from,
                               QorServices::BesitzerType to, const zDate&)
{
    const int f = personOf(from);
    const int t = personOf(to);
    DatenBase* src = source ? source->GetDB(PersonenList::elementPath(f), true, false, true) : nullptr;
    DatenBase* dst = target ? target->GetDB(PersonenList::elementPath(t)) : nullptr;
    if (!src || !dst || src == dst)
        return;
    // Read everything first: source and target may be one case.
    QList<QPair<QString, DatenTyp>> values;
    for (int i = 0; i < src->vars().size(); ++i)
        values << qMakePair(renamedField(src->vars().at(i).name(), f, t), src->vars().at(i).value());
    for (const auto& v : values)
        dst->setValue(v.first, v.second);
    dst->setEditingStatus(src->getEditingStatus());
    target->SetSichernNoetig();
}

void DatendesEheGattenloeschen(Vezave* vezave, QorServices::BesitzerType person, bool)
{
    DatenBase* e = vezave ? vezave->GetDB(PersonenList::elementPath(personOf(person)), true, false, true) : nullptr;
    if (!e)
        return;
    e->release();
    vezave->SetSichernNoetig();
}

void DeleteVezavePtr(bool, const ProjektIndex& index)
{
    if (!index.isValid())
        return;
    index.deleteVezaveberechnungPtr();
    index.resetCase();
    ProjektIndex::release(index);
}

bool QOR::global::rs_copyFile(const QString& source, const QString& target, bool failIfExists)
{
    if (source.isEmpty() || target.isEmpty() || QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return false;
    if (failIfExists && QFileInfo::exists(target))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    return QOR::WholeFileWriter::writeAll(target, bytes);
}
