#pragma once
#include "kcore20/data/datenpfad.h"
#include "kcore20/data/varlist.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A data element of a case: its variables and child elements. Modules ("Ad_[M]") and the
// case's root (Vezave) are elements too. Children are owned; GetDB creates them on demand,
// as the subclass registered for the name with rsAddDatenBaseBuildList when there is one.
class ProjektIndex;

class DatenBase
{
public:
    explicit DatenBase(const QString& name = QString());
    virtual ~DatenBase();
    DatenBase(const DatenBase&) = delete;
    DatenBase& operator=(const DatenBase&) = delete;

    // Subclasses declare their variables here (called once after creation).
    virtual void initVars() {}
    // Recomputes derived values; the default recomputes the children.
    virtual void UpdateAll();
    // Hooks of an edit through a dialog: before a variable takes its new value (0 = no
    // objection), after it took it (1 = handled), and the element's own recalculation (0).
    virtual int beforePostEditDB(const QString& name)
    {
        Q_UNUSED(name)
        return 0;
    }
    virtual int postEditDB(const QString& name, int index)
    {
        Q_UNUSED(name)
        Q_UNUSED(index)
        return 1;
    }
    virtual int Rechnung() { return 0; }

    QString name() const { return m_name; }
    int index() const { return m_index; }
    int count() const { return m_count; }
    QString marker() const { return m_marker; }
    QString key() const;    // "Bds003_[1](1)", "Ad_[M]"
    // The key a child of these values has.
    static QString keyOf(const QString& name, int index, int count, const QString& marker);
    QString path() const;   // full data path from the case root
    DatenBase* parent() const { return m_parent; }
    DatenBase* root();

    Varlist& vars() { return m_vars; }
    const Varlist& vars() const { return m_vars; }
    DatenTyp getValue(const QString& field) const { return m_vars.get(field); }
    // Marks the case changed when the value changed.
    bool setValue(const QString& field, const DatenTyp& value);
    void declare(const QString& field, DatenTyp::Typ typ) { m_vars.declare(field, typ); }

    QList<DatenBase*> children() const { return m_children; }
    int childCount() const { return m_children.size(); }
    DatenBase* child(const QString& key) const { return m_byKey.value(key); }
    // Children with this name (any index and count), in order of index, then count.
    QList<DatenBase*> childrenNamed(const QString& name) const;

    // Element at a path relative to this one (a full path from the root is accepted on the
    // root). A path with a field gives the element holding it. readOnly or !create: no creation;
    // noInit: initVars is not called on created elements. Answers null for a bad path.
    DatenBase* GetDB(const QString& path, bool readOnly = false, bool create = true, bool silent = false,
                     bool noInit = false);
    DatenBase* GetDB(const DatenPfad& path, bool create = true, bool noInit = false);
    // The same; createdTop receives the outermost element this call created (null when it
    // created none), which a caller that only looks removes again with release().
    DatenBase* GetDB(const QString& path, DatenBase** createdTop, bool create, bool silent, bool readOnly,
                     bool noInit);

    // Temporary generation: set on a case's root while elements are created only to be
    // looked at; releasing them then does not mark the case changed.
    bool isGenTemp() const { return m_genTemp; }
    void setGenTemp(bool on) { m_genTemp = on; }
    // The data element of a wizard (set by the wizard's start): it belongs to no case and is
    // never saved with one.
    bool isAssistent() const { return m_isAssistent; }
    void setIsAssistent(bool on) { m_isAssistent = on; }
    // Hooks before an element's texts are shown in the navigation; the defaults do nothing.
    virtual void initForNaviTree() {}
    virtual int GetViewNo() const { return 0; }
    virtual void Initialisierung(int viewNo) { Q_UNUSED(viewNo) }
    // Value at a path (relative to this element) with a field.
    DatenTyp value(const QString& path);
    bool setValueAt(const QString& path, const DatenTyp& value);

    // No variable of this element holds a value / nor of any element below it.
    bool IstLeer() const { return m_vars.isEmpty(); }
    // Whether the element holds no value (below: nor any element under it); the second flag is
    // the framework's and changes nothing here.
    bool isEmpty(bool below, bool reserved) const
    {
        Q_UNUSED(reserved)
        return below ? IstLeerAll() : IstLeer();
    }
    // Depth in the case's tree: 0 the case root, 1 an area ("Aa_[M]"), 2 an element below it ...
    int getLevel() const
    {
        int level = 0;
        for (const DatenBase* e = m_parent; e; e = e->m_parent)
            ++level;
        return level;
    }
    // The data path in a format of the framework; every format is path() here.
    QString GetPath(int format) const
    {
        Q_UNUSED(format)
        return path();
    }
    QList<DatenBase*> GetChildlist() const { return m_children; }
    bool IstLeerAll() const;
    // The hashes of the previous year's retrieved receipts that entries below this element were
    // taken from (variables ending in "_VaStHashVJ"), each once, in tree order.
    void collectVaStBelegHashesVorjahr(QStringList& hashes) const;

    // Removes this element from its parent and deletes it; the pointer is invalid afterwards.
    void release();
    // Releases, in one sweep, every child that which picks; answers how many.
    int releaseChildren(const std::function<bool(const DatenBase*)>& which);
    // Told of every root element (a case's tax object) about to be destroyed, so that views of
    // its data let go of them first; answers a handle for removeRootDestroyedListener.
    static int addRootDestroyedListener(std::function<void(const DatenBase*)> listener);
    static void removeRootDestroyedListener(int handle);

    // Consistency of the tree below this element: every child knows its parent, is found under
    // its own key, and no key is held twice. Each break is an error line; true when none.
    bool invariantAll() const;
    // The self-test of the data elements: the tree's invariants below this element (findings as
    // error lines), then a line that counts the elements. The sub-mode selects nothing here.
    bool testAll_debug(const QString& subMode);
    // Puts the list elements of every element in order (by name, then index, then count); the
    // order of the names stays as it was.
    void sortLBAll();
    // One line per element that holds data and per variable with a value, in an order that does
    // not depend on how the tree was built: "<path>" for an element, "<path>\<name>=<value>"
    // for a variable (withVars 0: elements only). depth is the indent of the first line.
    void dump(QStringList& out, int withVars, int depth) const;
    // Removes every element below this one that holds no value anywhere; answers how many.
    int killAllEmpty();
    // Empties the case data: Clear empties every variable of this element (declarations stay),
    // ClearAll every variable of this element and of every element below it and then removes
    // the emptied elements below, with their takeover and receipt marks. The arguments are the
    // framework's and change nothing here.
    void Clear(int reserved);
    void ClearAll(int reserved);
    // Kind of partner data taken over (ElsterKennziffernImport): 0 the inputs of a return, 1 data
    // the tax office pre-filled (marked as pre-filled receipts).
    enum PaluType { PaluErklaerung = 0, PaluVorausgefuellt = 1 };
    // The developer switch of the cache of empty elements: turns it over and answers whether it
    // is on now. This data model looks elements up by key and keeps no such cache, so the state
    // is only kept for those who ask (isCacheMapOn).
    static bool switchCacheMap();
    static bool isCacheMapOn();

    int getEditingStatus() const { return m_editingStatus; }
    void setEditingStatus(int status) { m_editingStatus = status; }
    void setEditingStatusAllChilds(int status);
    unsigned long flags() const { return m_flags; }
    void setFlags(unsigned long f) { m_flags = f; }
    void SetFlagAllChilds(unsigned long mask, int reserved = 0);
    void clearFlagAllChilds(unsigned long mask, int reserved = 0);

    // Marks the whole case as changed (unsaved).
    void SetSichernNoetig();
    // Changes with every value set and every element added or removed anywhere below the root
    // (read on the root); never the same for two different cases.
    quint64 changeStamp() const { return m_changeStamp; }
    // The case slot this element belongs to (invalid for an element outside every case).
    ProjektIndex GetProjektIndex();
    // Variant of the dialog that edits this element (0: the dialog's own data).
    int GetVariante() const { return m_variante; }
    void SetVariante(int variante) { m_variante = variante; }

    // Emptiness and takeover marks.
    // No variable of this element or below holds a value; children named in skip are left out.
    bool isAllEmpty(const QStringList& skip) const;
    // Flag bits of data taken over from another program (DueFlag, DueVorjahrFlag) and of
    // pre-filled receipts of the tax authority (VaStFlag, VaStVorjahrFlag).
    enum : unsigned long { DueFlag = 0x10000, DueVorjahrFlag = 0x20000, VaStFlag = 0x40000, VaStVorjahrFlag = 0x80000 };
    // Data taken over: the mark of this year (or, with vorjahr, of the previous year's case) on
    // this element or, with below, on an element under it; with filledOnly only where a value is.
    bool hasDueData(bool below, bool filledOnly, bool vorjahr) const;
    // Pre-filled receipts of this year / of the previous year on this element (or below).
    bool hasVaStBeleg(bool below) const { return hasMark(VaStFlag, below, false); }
    bool hasVaStBelegVorjahr(bool below) const { return hasMark(VaStVorjahrFlag, below, false); }

    // Replaces the variables, marks and children of this element by copies of source's (an
    // element of another case or of this one, never one below this element).
    void KopiereDatenBase(DatenBase* area, const DatenBase* source, int reserved = 0);
    // Adopts a child (taken over by this element); answers it. Replaces one of the same key.
    DatenBase* adopt(DatenBase* child);
    // Creates a child element by name (registered subclass or plain element).
    DatenBase* createChild(const QString& name, int index, int count, const QString& marker, bool noInit);

protected:
    int m_sichernNoetig = 0;
    bool hasMark(unsigned long mask, bool below, bool filledOnly) const;   // used on the root only

private:
    void touchCase();
    quint64 m_changeStamp;     // meaningful on the root

private:
    QString m_name;
    QString m_marker;
    int m_index = 0;
    int m_count = 0;
    int m_editingStatus = 0;
    unsigned long m_flags = 0;
    int m_variante = 0;
    bool m_genTemp = false;
    bool m_isAssistent = false;
    DatenBase* m_parent = nullptr;
    Varlist m_vars;
    QList<DatenBase*> m_children;
    QHash<QString, DatenBase*> m_byKey;
};
