#include "kgui20/navigation/rsduemarks.h"
#include "kcore20/casefile/caseparts.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include <QSet>

namespace {
struct DueMarkStore
{
    int slot = -1;
    QSet<QString> paths;   // "Ea_[M]\Ea0001_\ea1_Bruttoarbeitslohn"
    QString origin;
};

DueMarkStore& dueMarkStore()
{
    static DueMarkStore s;
    return s;
}

QString dueMarkKey(const DatenBase* element, const QString& field) { return element->path() + QLatin1Char('\\') + field; }

// The element belongs to the case the marks were set on.
bool inMarkedCase(DatenBase* element)
{
    const DueMarkStore& s = dueMarkStore();
    return element && s.slot >= 0 && !s.paths.isEmpty() && element->GetProjektIndex().toInt() == s.slot;
}

void collectMarks(const DatenBase* e, DatenBase* before, QSet<QString>& out)
{
    const QString path = e->path();
    DatenBase* old = before ? (path.isEmpty() ? before : before->GetDB(path, true, false, true)) : nullptr;
    for (int i = 0; i < e->vars().size(); ++i) {
        const Variable& v = e->vars().at(i);
        if (v.isEmpty())
            continue;
        if (old && old->vars().find(v.name()) && old->getValue(v.name()) == v.value())
            continue;
        out.insert(path + QLatin1Char('\\') + v.name());
    }
    for (const DatenBase* c : e->children())
        collectMarks(c, before, out);
}

// The marks go with the case: whatever replaces the case of the marked slot drops them. They
// are never written into the case file.
class DueMarksCasePart : public CasePart
{
public:
    DueMarksCasePart() { CaseParts::add(this); }
    ~DueMarksCasePart() override { CaseParts::remove(this); }
    QString partName() const override { return QStringLiteral("uebernahmemarken"); }
    void caseReplaced(int slot, const QByteArray*) override { dropSlot(slot); }
    void slotReleased(int slot) override { dropSlot(slot); }
    bool content(int, QByteArray* out, QString*) override
    {
        out->clear();
        return true;
    }
    bool isModified(int) const override { return false; }
    void setUnmodified(int) override {}

private:
    static void dropSlot(int slot)
    {
        if (slot == dueMarkStore().slot)
            rsDueMarks::clear();
    }
};
DueMarksCasePart dueMarksCasePart;
} // namespace

int rsDueMarks::markTakenOver(const ProjektIndex& slot, DatenBase* before, const QString& origin)
{
    return markTakenOverBelow(slot, QString(), before, origin);
}

int rsDueMarks::markTakenOverBelow(const ProjektIndex& slot, const QString& elementPath, DatenBase* before,
                                   const QString& origin)
{
    Vezave* root = slot.vezave();
    DatenBase* v = root && !elementPath.isEmpty() ? root->GetDB(elementPath, true, false, true) : root;
    if (!v)
        return 0;
    DueMarkStore& s = dueMarkStore();
    if (s.slot != slot.toInt()) {
        s.paths.clear();
        s.slot = slot.toInt();
    }
    QSet<QString> fresh;
    collectMarks(v, before, fresh);
    s.paths.unite(fresh);
    if (!fresh.isEmpty())
        s.origin = origin;
    return fresh.size();
}

bool rsDueMarks::isMarked(DatenBase* element, const QString& field)
{
    return inMarkedCase(element) && dueMarkStore().paths.contains(dueMarkKey(element, field));
}

bool rsDueMarks::hasMarks(DatenBase* element)
{
    if (!inMarkedCase(element))
        return false;
    const QString prefix = element->path() + QLatin1Char('\\');
    for (const QString& p : dueMarkStore().paths)
        if (p.startsWith(prefix))
            return true;
    return false;
}

bool rsDueMarks::unmark(DatenBase* element, const QString& field)
{
    return inMarkedCase(element) && dueMarkStore().paths.remove(dueMarkKey(element, field));
}

QString rsDueMarks::hint()
{
    const int year = QOR::global::GetGlobal()->getVezavejahr_4(0);
    const QString origin = dueMarkStore().origin.isEmpty() ? QStringLiteral("Übernommen") : dueMarkStore().origin;
    return QStringLiteral("%1 – bitte prüfen, ob der Wert auch für %2 gilt.").arg(origin).arg(year);
}

int rsDueMarks::count() { return dueMarkStore().paths.size(); }

void rsDueMarks::clear()
{
    DueMarkStore& s = dueMarkStore();
    s.paths.clear();
    s.slot = -1;
    s.origin.clear();
}
