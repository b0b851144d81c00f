#pragma once
#include "bescheidpruefungline.h"
#include "kbae20/bds003_.h"
#include "qorservices512/besitzer.h"
#include <QDomElement>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <functional>
#include <memory>

class parseStruct;

namespace QOR {

class BescheidpruefungWizardData;

// Reader of the check definition, shared by the check core and the comparison page. It
// evaluates conditions and condition groups in one parser context bound to the owner's notice
// data element and turns definition elements into check lines. Faults are logged under the
// caller's class name and never stop a walk.
class BescheidpruefungDefinitionReader
{
public:
    // The callers differ in two documented ways: the core reads the condition groups of a root
    // "conditiongroups" element, the page does not; the page names the whole "var" attribute
    // in the message for an unknown variable, the core the alternative it tried.
    enum Caller { Core, Pruefwidget };
    enum Uebersicht { Relevant = 0, Ungeprueft = 1, Geprueft = 2, Alles = 3 };

    struct LineValues {
        QString varname, label, finanzamt, programm, programmBeiAbgabe, differenz;
        int differenzTyp = BescheidpruefungLine::Ohne;
        int status = 0;
        bool relevant = false;
        bool keineAuswirkung = false;
        bool gelesen = true;
    };

    explicit BescheidpruefungDefinitionReader(Caller caller);
    ~BescheidpruefungDefinitionReader();

    // Loads the definition under the caller's name; the root is the first
    // "vezavebescheidpruefung" element at any depth, null when the document cannot be read.
    QDomElement loadDefinition(QDomDocument& doc) const;

    // A new parser context on the owner's notice data element (null allowed).
    void createContext(Bds003_* element, QorServices::BesitzerType owner);
    parseStruct* context() const { return m_ctx.get(); }
    Bds003_* element() const { return m_element; }
    void setData(BescheidpruefungWizardData* data) { m_data = data; }
    void setPlain(bool plain) { m_plain = plain; }
    bool isPlain() const { return m_plain; }
    QMap<QString, bool>& groups() { return m_groups; }
    // The explanations of a deviation (varname, label); empty texts when unset.
    void setTexteProvider(std::function<DocumentCreationTexte(const QString&, const QString&)> f) { m_texte = std::move(f); }

    bool readAndCheckCondition(const QDomElement& e, bool& result);
    bool readAndCheckConditionGroup(const QDomElement& e, bool& result);
    void readConditionGroups(const QDomElement& e);
    bool readTextElem(const QDomElement& e, const QString& tag, QString& text, bool expand);
    bool getLineValues(const QDomElement& e, LineValues& v);
    // A title line of a main-title group; false when no line is added.
    bool createTitle(const QDomElement& e, BescheidpruefungLine& line);

    // One pass over the root's children for an overview: the lines in order and the variables
    // changed since filing. Condition groups are not emptied here.
    void walk(const QDomElement& root, int uebersicht, QVector<BescheidpruefungLine>& lines, QVector<BescheidpruefungLine>& changed);

    // Whether the item's program value changed since filing, and its read mark.
    bool isGeaendert(const BescheidPosten& p, bool* gelesen) const;
    BescheidPosten posten(const QString& name) const;
    // (variable, label) of the changed-variable lines of the last walk, in order.
    const QVector<QPair<QString, QString>>& changedVariablen() const { return m_changedVars; }
    static QString amount(const EuroType& e);
    // The check result of an item's objection state. Items start at state 1 (not marked), so
    // only 2 counts as checked and 3 as objection.
    static int pruefErgebnis(int status);

private:
    void log(const char* method, const QString& text) const;
    void mainTitleGroup(const QDomElement& e, QVector<BescheidpruefungLine>& lines);
    void titleGroup(const QDomElement& e, int pass, QVector<BescheidpruefungLine>& lines, QVector<BescheidpruefungLine>& changed);
    // A line of the root (group null) or of a title group; answers whether a line was added.
    bool line(const QDomElement& e, int pass, const QString* groupTitle, bool* titleDone, QVector<BescheidpruefungLine>& lines,
              QVector<BescheidpruefungLine>& changed);
    void addChanged(const LineValues& v, QVector<BescheidpruefungLine>& changed);
    static int richtung(int klasse);

    Caller m_caller;
    bool m_plain = false;
    std::unique_ptr<parseStruct> m_ctx;
    Bds003_* m_element = nullptr;
    QHash<QString, BescheidPosten> m_index;
    QPointer<BescheidpruefungWizardData> m_data;
    QMap<QString, bool> m_groups;
    QVector<QPair<QString, QString>> m_changedVars;
    std::function<DocumentCreationTexte(const QString&, const QString&)> m_texte;
};

} // namespace QOR
