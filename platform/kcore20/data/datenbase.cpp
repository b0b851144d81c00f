#include "kcore20/data/datenbase.h"
#include "kcore20/data/savestate.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/forms/formregistry.h"
#include "qorplatformapi512/rslog.h"
#include <QMap>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <atomic>

namespace {
quint64 nextChangeStamp()
{
    static std::atomic<quint64> stamp{0};
    return ++stamp;
}

struct RootListeners
{
    QMutex mutex;
    QMap<int, std::function<void(const DatenBase*)>> listeners;
    int next = 0;
};
RootListeners& rootListeners()
{
    // Never destroyed: cases held by other statics are destroyed after it at the program's end.
    static RootListeners* r = new RootListeners;
    return *r;
}
} // namespace

int DatenBase::addRootDestroyedListener(std::function<void(const DatenBase*)> listener)
{
    RootListeners& r = rootListeners();
    QMutexLocker lock(&r.mutex);
    r.listeners.insert(++r.next, std::move(listener));
    return r.next;
}

void DatenBase::removeRootDestroyedListener(int handle)
{
    RootListeners& r = rootListeners();
    QMutexLocker lock(&r.mutex);
    r.listeners.remove(handle);
}

DatenBase::DatenBase(const QString& name) : m_name(name), m_changeStamp(nextChangeStamp()) {}

void DatenBase::touchCase() { root()->m_changeStamp = nextChangeStamp(); }

DatenBase::~DatenBase()
{
    if (!m_parent) {
        Varlist::dropHistory(this);   // a history point never outlives its case
        RootListeners& r = rootListeners();
        QMap<int, std::function<void(const DatenBase*)>> listeners;
        {
            QMutexLocker lock(&r.mutex);
            listeners = r.listeners;
        }
        for (const auto& fn : listeners)
            fn(this);
    }
    qDeleteAll(m_children);
}

void DatenBase::UpdateAll()
{
    for (DatenBase* c : m_children)
        c->UpdateAll();
}

QString DatenBase::key() const { return keyOf(m_name, m_index, m_count, m_marker); }

QString DatenBase::keyOf(const QString& name, int index, int count, const QString& marker)
{
    if (!marker.isEmpty())
        return name + '[' + marker + ']';
    DatenPfadElement e{name, index, count};
    return e.key();
}

QString DatenBase::path() const
{
    QStringList parts;
    for (const DatenBase* e = this; e && e->m_parent; e = e->m_parent)
        parts.prepend(e->key());
    return parts.join('\\');
}

DatenBase* DatenBase::root()
{
    DatenBase* e = this;
    while (e->m_parent)
        e = e->m_parent;
    return e;
}

bool DatenBase::setValue(const QString& field, const DatenTyp& value)
{
    const bool changed = m_vars.set(field, value);
    if (changed)
        SetSichernNoetig();
    return changed;
}

QList<DatenBase*> DatenBase::childrenNamed(const QString& name) const
{
    QList<DatenBase*> out;
    for (DatenBase* c : m_children)
        if (c->m_name == name)
            out << c;
    std::stable_sort(out.begin(), out.end(), [](const DatenBase* a, const DatenBase* b) {
        return a->m_index != b->m_index ? a->m_index < b->m_index : a->m_count < b->m_count;
    });
    return out;
}

DatenBase* DatenBase::adopt(DatenBase* c)
{
    touchCase();
    const QString k = c->key();
    if (DatenBase* old = m_byKey.value(k)) {
        m_children.removeOne(old);
        delete old;
    }
    c->m_parent = this;
    m_children.append(c);
    m_byKey.insert(k, c);
    return c;
}

void DatenBase::KopiereDatenBase(DatenBase*, const DatenBase* source, int)
{
    if (!source || source == this)
        return;
    for (const DatenBase* p = this; p; p = p->parent())
        if (p == source)
            return;   // copying an element into its own subtree would never end
    qDeleteAll(m_children);
    m_children.clear();
    m_byKey.clear();
    // Without recursion: pairs of (copy, original) still to fill.
    QList<QPair<DatenBase*, const DatenBase*>> todo{{this, source}};
    while (!todo.isEmpty()) {
        const auto [dst, src] = todo.takeLast();
        dst->m_vars = src->m_vars;
        dst->m_editingStatus = src->m_editingStatus;
        dst->m_flags = src->m_flags;
        dst->m_variante = src->m_variante;
        for (const DatenBase* c : src->m_children)
            todo.append({dst->createChild(c->m_name, c->m_index, c->m_count, c->m_marker, true), c});
    }
    touchCase();
    SetSichernNoetig();
}

DatenBase* DatenBase::createChild(const QString& name, int index, int count, const QString& marker, bool noInit)
{
    // A module is registered under its key with the marker ("Gef_[M]").
    DatenBase* c = rsAddDatenBaseBuildList::build(marker.isEmpty() ? name : keyOf(name, 0, 0, marker));
    if (!c)
        c = new DatenBase(name);
    c->m_name = name;
    c->m_index = index;
    c->m_count = count;
    c->m_marker = marker;
    adopt(c);
    if (!noInit) {
        c->initVars();
        // The variables the form definitions give the element's name.
        Forms::Registry::instance().declareVariables(c);
    }
    return c;
}

DatenBase* DatenBase::GetDB(const QString& path, bool readOnly, bool create, bool silent, bool noInit)
{
    const DatenPfad p = DatenPfad::parse(path);
    if (!p.isValid()) {
        if (!silent)
            qor_logAssert(__FILE__, __LINE__, p.error());
        return nullptr;
    }
    return GetDB(p, create && !readOnly, noInit);
}

DatenBase* DatenBase::GetDB(const DatenPfad& p, bool create, bool noInit)
{
    if (!p.isValid())
        return nullptr;
    DatenBase* cur = this;
    if (p.hasModule()) {
        DatenBase* m = cur->child(p.moduleKey());
        if (!m) {
            if (!create)
                return nullptr;
            m = cur->createChild(p.moduleName(), 0, 0, p.marker(), noInit);
        }
        cur = m;
    }
    for (const DatenPfadElement& e : p.elements()) {
        DatenBase* c = cur->child(e.key());
        if (!c) {
            if (!create)
                return nullptr;
            c = cur->createChild(e.name, e.index, e.count, QString(), noInit);
        }
        cur = c;
    }
    return cur;
}

DatenBase* DatenBase::GetDB(const QString& path, DatenBase** createdTop, bool create, bool silent, bool readOnly,
                            bool noInit)
{
    if (createdTop)
        *createdTop = nullptr;
    const DatenPfad p = DatenPfad::parse(path);
    if (!p.isValid()) {
        if (!silent)
            qor_logAssert(__FILE__, __LINE__, p.error());
        return nullptr;
    }
    DatenBase* found = GetDB(p, false, noInit);
    if (found || !create || readOnly)
        return found;
    // Walk down as far as the path exists; the first missing step is the outermost new element.
    DatenBase* cur = this;
    DatenBase* top = nullptr;
    if (p.hasModule()) {
        DatenBase* m = cur->child(p.moduleKey());
        if (!m)
            top = m = cur->createChild(p.moduleName(), 0, 0, p.marker(), noInit);
        cur = m;
    }
    for (const DatenPfadElement& e : p.elements()) {
        DatenBase* c = cur->child(e.key());
        if (!c) {
            c = cur->createChild(e.name, e.index, e.count, QString(), noInit);
            if (!top)
                top = c;
        }
        cur = c;
    }
    if (createdTop)
        *createdTop = top;
    return cur;
}

DatenTyp DatenBase::value(const QString& path)
{
    const DatenPfad p = DatenPfad::parse(path);
    if (!p.isValid() || !p.hasField())
        return DatenTyp();
    DatenBase* e = GetDB(p, false, false);
    return e ? e->getValue(p.fieldName()) : DatenTyp();
}

bool DatenBase::setValueAt(const QString& path, const DatenTyp& v)
{
    const DatenPfad p = DatenPfad::parse(path);
    if (!p.isValid() || !p.hasField()) {
        qor_logAssert(__FILE__, __LINE__, p.isValid() ? QStringLiteral("Datenpfad ohne Feld: ") + path : p.error());
        return false;
    }
    DatenBase* e = GetDB(p, true, false);
    return e && e->setValue(p.fieldName(), v);
}

bool DatenBase::IstLeerAll() const
{
    if (!m_vars.isEmpty())
        return false;
    for (const DatenBase* c : m_children)
        if (!c->IstLeerAll())
            return false;
    return true;
}

void DatenBase::release()
{
    const bool hadData = !IstLeerAll() && !root()->isGenTemp();
    if (DatenBase* p = m_parent) {
        p->touchCase();
        if (hadData)
            SetSichernNoetig();
        p->m_children.removeOne(this);
        p->m_byKey.remove(key());
        m_parent = nullptr;
    }
    delete this;
}

int DatenBase::releaseChildren(const std::function<bool(const DatenBase*)>& which)
{
    QList<DatenBase*> kept, gone;
    kept.reserve(m_children.size());
    for (DatenBase* c : m_children)
        (which(c) ? gone : kept) << c;
    if (gone.isEmpty())
        return 0;
    bool hadData = false;
    for (DatenBase* c : gone) {
        hadData = hadData || (!c->IstLeerAll() && !root()->isGenTemp());
        m_byKey.remove(c->key());
        c->m_parent = nullptr;
    }
    m_children = kept;
    touchCase();
    if (hadData)
        SetSichernNoetig();
    qDeleteAll(gone);
    return gone.size();
}

void DatenBase::setEditingStatusAllChilds(int status)
{
    m_editingStatus = status;
    for (DatenBase* c : m_children)
        c->setEditingStatusAllChilds(status);
}

void DatenBase::SetFlagAllChilds(unsigned long mask, int)
{
    m_flags |= mask;
    for (DatenBase* c : m_children)
        c->SetFlagAllChilds(mask);
}

void DatenBase::clearFlagAllChilds(unsigned long mask, int)
{
    m_flags &= ~mask;
    for (DatenBase* c : m_children)
        c->clearFlagAllChilds(mask);
}

void DatenBase::SetSichernNoetig()
{
    DatenBase* r = root();
    ++r->m_sichernNoetig;
    if (Vezave* v = dynamic_cast<Vezave*>(r))
        v->setLastWork(zDate::today());
    r->m_changeStamp = nextChangeStamp();
    SaveState::changed();
}

ProjektIndex DatenBase::GetProjektIndex() { return ProjektIndex::ofVezave(dynamic_cast<Vezave*>(root())); }

bool DatenBase::invariantAll() const
{
    bool ok = true;
    QList<const DatenBase*> todo{this};
    while (!todo.isEmpty()) {
        const DatenBase* e = todo.takeFirst();
        QSet<QString> seen;
        for (const DatenBase* c : e->m_children) {
            const QString k = c->key();
            QString fault;
            if (c->m_parent != e)
                fault = QStringLiteral("kennt sein übergeordnetes Element nicht");
            else if (e->m_byKey.value(k) != c)
                fault = QStringLiteral("ist nicht unter seinem Schlüssel eingetragen");
            else if (seen.contains(k))
                fault = QStringLiteral("ist doppelt vorhanden");
            if (!fault.isEmpty()) {
                rs_logError(QStringLiteral("Datenbaum inkonsistent: %1 %2").arg(c->path(), fault));
                ok = false;
            }
            seen.insert(k);
            todo << c;
        }
        if (e->m_byKey.size() != e->m_children.size()) {
            rs_logError(QStringLiteral("Datenbaum inkonsistent: %1 hat %2 Elemente, aber %3 Schlüssel")
                            .arg(e->path()).arg(e->m_children.size()).arg(e->m_byKey.size()));
            ok = false;
        }
    }
    return ok;
}

void DatenBase::sortLBAll()
{
    QHash<QString, int> firstSeen;
    for (const DatenBase* c : m_children)
        if (!firstSeen.contains(c->m_name))
            firstSeen.insert(c->m_name, firstSeen.size());
    std::stable_sort(m_children.begin(), m_children.end(), [&](const DatenBase* a, const DatenBase* b) {
        const int na = firstSeen.value(a->m_name), nb = firstSeen.value(b->m_name);
        if (na != nb)
            return na < nb;
        if (a->m_index != b->m_index)
            return a->m_index < b->m_index;
        return a->m_count < b->m_count;
    });
    for (DatenBase* c : m_children)
        c->sortLBAll();
}

void DatenBase::dump(QStringList& out, int withVars, int depth) const
{
    const QString indent(depth * 2, QLatin1Char(' '));
    const QString here = m_parent ? path() : QStringLiteral("Root");
    out << indent + here;
    if (withVars) {
        QStringList names;
        for (int i = 0; i < m_vars.size(); ++i)
            if (!m_vars.at(i).isEmpty())
                names << m_vars.at(i).name();
        std::sort(names.begin(), names.end());
        for (const QString& n : names)
            out << indent + QStringLiteral("  ") + here + QLatin1Char('\\') + n + QLatin1Char('=') + m_vars.get(n).getText();
    }
    QList<const DatenBase*> kids;
    for (const DatenBase* c : m_children)
        if (!c->IstLeerAll())
            kids << c;
    std::sort(kids.begin(), kids.end(), [](const DatenBase* a, const DatenBase* b) {
        if (a->m_name != b->m_name)
            return a->m_name < b->m_name;
        if (a->m_marker != b->m_marker)
            return a->m_marker < b->m_marker;
        if (a->m_index != b->m_index)
            return a->m_index < b->m_index;
        return a->m_count < b->m_count;
    });
    for (const DatenBase* c : kids)
        c->dump(out, withVars, depth + 1);
}

int DatenBase::killAllEmpty()
{
    int removed = 0;
    const QList<DatenBase*> kids = m_children;
    for (DatenBase* c : kids) {
        if (c->IstLeerAll()) {
            c->release();
            ++removed;
        } else {
            removed += c->killAllEmpty();
        }
    }
    return removed;
}

void DatenBase::Clear(int)
{
    bool changed = false;
    for (int i = 0; i < m_vars.size(); ++i) {
        const Variable& v = m_vars.at(i);
        if (!v.isEmpty())
            changed = m_vars.set(v.name(), DatenTyp::empty(v.declaredTyp())) || changed;
    }
    if (changed)
        SetSichernNoetig();
}

void DatenBase::ClearAll(int reserved)
{
    Clear(reserved);
    for (DatenBase* c : m_children)
        c->ClearAll(reserved);
    m_flags = 0;
    killAllEmpty();
}

namespace {
bool& datenBaseCacheMap()
{
    static bool on = false;
    return on;
}
} // namespace

bool DatenBase::switchCacheMap()
{
    datenBaseCacheMap() = !datenBaseCacheMap();
    return datenBaseCacheMap();
}

bool DatenBase::isCacheMapOn() { return datenBaseCacheMap(); }

bool DatenBase::testAll_debug(const QString& subMode)
{
    Q_UNUSED(subMode)
    const bool ok = invariantAll();
    int count = 0;
    QList<const DatenBase*> todo{this};
    while (!todo.isEmpty()) {
        const DatenBase* e = todo.takeFirst();
        ++count;
        for (const DatenBase* c : e->m_children)
            todo << c;
    }
    rs_logInfo(QStringLiteral("DatenBaseTest: %1 Elemente geprüft").arg(count));
    return ok;
}

void DatenBase::collectVaStBelegHashesVorjahr(QStringList& hashes) const
{
    for (const QString& field : m_vars.names())
        if (field.endsWith(QLatin1String("_VaStHashVJ"))) {
            const QString hash = m_vars.get(field).getText().trimmed();
            if (!hash.isEmpty() && !hashes.contains(hash))
                hashes << hash;
        }
    for (const DatenBase* child : m_children)
        child->collectVaStBelegHashesVorjahr(hashes);
}
