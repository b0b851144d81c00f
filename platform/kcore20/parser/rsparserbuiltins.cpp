/*
 * Answers the framework's own functions of the expression language from one table keyed by
 * case-sensitive name, which addBuiltin can extend or override at run time. An entry gets the raw
 * argument text, so unquoting, path parsing and evaluation of nested expressions happen here, and
 * false with an error text means the call could not be evaluated. Functions on case data resolve
 * their path through parseFieldPath and pathStart: get and isEdit only look, while set evaluates
 * its value first and writes last. The mode queries share modeMask.
 */
#include "kcore20/parser/rsparserbuiltins.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/datenpfad.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/options/rsoptionsglobal.h"
#include <QHash>

namespace rsParser {

namespace {

// The text "0" is not empty, but it reads as the number zero and so counts as false.
Value truth(bool b) { return Value{b ? QStringLiteral("1") : QStringLiteral("0"), erg_numerisch}; }

QString unquoted(const QString& text)
{
    const QString t = text.trimmed();
    // Only a matching pair is removed: 'EUE' becomes EUE, while 'EUE" stays as it is. The size
    // check keeps a lone quote character from serving as both ends.
    if (t.size() >= 2 && (t.startsWith('\'') || t.startsWith('"')) && t.endsWith(t.at(0)))
        return t.mid(1, t.size() - 2);
    return t;
}

bool modeBuiltin(const QString& args, Value& out, QString& error, unsigned long modes)
{
    unsigned long mask = 0;
    if (!modeMask(args, mask)) {
        error = QStringLiteral("Unbekannter Programmmodus \"%1\"").arg(args.trimmed());
        return false;
    }
    // One shared bit is enough: "EST|EUE" gives the mask 0x201, and with modes 0x200 the result is
    // 1.
    out = truth((modes & mask) != 0);
    return true;
}

// The element a data path starts from: the case root for a full path (the case of the
// context's data element, else the active case), the context's data element otherwise.
DatenBase* pathStart(const DatenPfad& path, parseStruct* ctx, QString& error)
{
    DatenBase* data = ctx ? ctx->getDatenPtr() : nullptr;
    if (path.hasModule()) {
        ProjektIndex pi = data ? data->GetProjektIndex() : ProjektIndex();
        if (!pi.isValid())
            pi = ProjektIndex::activeIndex();
        if (Vezave* v = GetVezavePtrGlobal(pi))
            return v;
        error = QStringLiteral("Kein Fall geöffnet");
        return nullptr;
    }
    if (!data)
        error = QStringLiteral("Relativer Datenpfad \"%1\" ohne Datenelement").arg(path.toString());
    return data;
}

bool parseFieldPath(const QString& text, DatenPfad& path, QString& error)
{
    path = DatenPfad::parse(text.trimmed());
    // A path to an element without a field is refused too, since the callers go on to read or
    // write one variable.
    if (!path.isValid() || !path.hasField()) {
        error = QStringLiteral("Ungültiger Datenpfad \"%1\"").arg(text.trimmed());
        return false;
    }
    return true;
}

// The variable at a field path (null when it does not exist; nothing is created).
bool findVariable(const QString& text, parseStruct* ctx, const Variable*& var, QString& error)
{
    DatenPfad path;
    if (!parseFieldPath(text, path, error))
        return false;
    DatenBase* start = pathStart(path, ctx, error);
    if (!start)
        return false;
    // From here on the call succeeds: a missing element or variable gives true with a null var,
    // while false is kept for bad paths and a missing start element.
    DatenBase* e = start->GetDB(path, false);
    var = e ? e->vars().find(path.fieldName()) : nullptr;
    return true;
}

// A variable's value in the language: dates as date texts, numbers in the parser form.
Value valueOf(const Variable* var)
{
    if (!var)
        return Value{QString(), erg_string};
    switch (var->getTyp()) {
    case 'D': return Value{var->toQString(), erg_datum};
    case 'N':
    case 'E':
    case 'B':
        if (var->isEmpty() && var->getTyp() != 'B')
            return Value{QString(), erg_numerisch};
        return Value{StringHelper::getNumWithFlags(var->toDouble(), StringHelper::NumParserForm | StringHelper::NumStripZeros),
                     erg_numerisch};
    default: return Value{var->toQString(), erg_string};
    }
}

// Turns a result back into a storable value by its kind, the counterpart of valueOf. Numeric text
// that readNumber rejects is passed on as text.
DatenTyp datenTypOf(const Value& v)
{
    switch (v.kind) {
    case erg_datum: return DatenTyp(zDate::fromString(v.text));
    case erg_numerisch: {
        bool ok = false;
        const double d = StringHelper::readNumber(v.text, &ok);
        return ok ? DatenTyp(d) : DatenTyp(v.text);
    }
    default: return DatenTyp(v.text);
    }
}

QHash<QString, Builtin> defaults()
{
    QHash<QString, Builtin> t;
    t.insert(QStringLiteral("badDate"), [](const QString&, Value& out, parseStruct*, QString&) {
        out = Value{QString(), erg_datum};
        return true;
    });
    t.insert(QStringLiteral("isModiActive"), [](const QString& args, Value& out, parseStruct*, QString& error) {
        return modeBuiltin(args, out, error, QOR::Project::getCurrentModi());
    });
    t.insert(QStringLiteral("isModiPreliminarily"),
             [](const QString& args, Value& out, parseStruct*, QString& error) {
                 return modeBuiltin(args, out, error, QOR::Project::getPreliminaryModi());
             });
    t.insert(QStringLiteral("isProg"), [](const QString& args, Value& out, parseStruct*, QString&) {
        out = truth(rsOptionsGlobal::isProg(unquoted(args)));
        return true;
    });
    // The stored cloud login may be used at start unless the user switched it off.
    t.insert(QStringLiteral("automaticLoginAllowed"), [](const QString&, Value& out, parseStruct*, QString&) {
        out = truth(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("AutomaticLoginAllowed"), QStringLiteral("Private"), 1) != 0);
        return true;
    });
    t.insert(QStringLiteral("isVELMOVersion"), [](const QString&, Value& out, parseStruct*, QString&) {
        out = truth(QOR::global::GetGlobal()->isVELMOVersion());
        return true;
    });
    t.insert(QStringLiteral("get"), [](const QString& args, Value& out, parseStruct* ctx, QString& error) {
        const Variable* var = nullptr;
        if (!findVariable(args, ctx, var, error))
            return false;
        // A variable that does not exist is no error here, because valueOf turns null into an
        // empty string.
        out = valueOf(var);
        return true;
    });
    t.insert(QStringLiteral("isEdit"), [](const QString& args, Value& out, parseStruct* ctx, QString& error) {
        const Variable* var = nullptr;
        if (!findVariable(args, ctx, var, error))
            return false;
        out = truth(var && !var->isEmpty());
        return true;
    });
    t.insert(QStringLiteral("set"), [](const QString& args, Value& out, parseStruct* ctx, QString& error) {
        // set(path, value): the value is an expression of its own ("23.11.1956", get(..)).
        QString pathText, valueText;
        StringHelper::separateSave(args, QStringLiteral(","), pathText, valueText);
        DatenPfad path;
        if (!parseFieldPath(pathText, path, error))
            return false;
        DatenBase* start = pathStart(path, ctx, error);
        if (!start)
            return false;
        QString text;
        ergType kind = erg_unbekannt;
        if (!valueText.trimmed().isEmpty()) {
            // The value is evaluated in the same context, so relative paths inside it start from
            // the same data element as a relative target path.
            rs_execute(valueText, text, ctx, &kind);
            // The kind reveals the fault, not the text, because an empty text can be a valid
            // result, as with badDate.
            if (kind == erg_unbekannt) {
                error = QStringLiteral("Wert für \"%1\" fehlerhaft").arg(path.toString());
                return false;
            }
        }
        // Creation is allowed only now that the value is known to be good, so a faulty expression
        // leaves no new element behind.
        DatenBase* e = start->GetDB(path, true);
        if (!e) {
            error = QStringLiteral("Datenelement für \"%1\" fehlt").arg(path.toString());
            return false;
        }
        // A blank value was never evaluated and writes a default DatenTyp instead.
        e->setValue(path.fieldName(), valueText.trimmed().isEmpty() ? DatenTyp() : datenTypOf(Value{text, kind}));
        out = truth(true);
        return true;
    });
    return t;
}

QHash<QString, Builtin>& table()
{
    // Built on first use, so addBuiltin also works from static initialisers of other source files,
    // whatever their order.
    static QHash<QString, Builtin> t = defaults();
    return t;
}

} // namespace

void addBuiltin(const QString& name, const Builtin& function) { table().insert(name, function); }

const Builtin* findBuiltin(const QString& name)
{
    const QHash<QString, Builtin>& t = table();
    const auto it = t.constFind(name);
    // The pointer leads into the table, so it must be used before the next addBuiltin, which can
    // replace or move the entry.
    return it == t.constEnd() ? nullptr : &it.value();
}

bool modeMask(const QString& text, unsigned long& mask)
{
    static const QHash<QString, unsigned long> names = {
        {QStringLiteral("EST"), 0x1},          {QStringLiteral("FREIBETRAG"), 0x2},
        {QStringLiteral("GEF_ONLY"), 0x8},     {QStringLiteral("EUE"), 0x200},
        {QStringLiteral("VEZAVEPLANUNG"), 0x400}, {QStringLiteral("MANDVERW"), 0x2000000},
        {QStringLiteral("EST_MODUL"), QOR::Project::EST_MODUL},
    };
    mask = 0;
    // An empty argument still yields one empty part, which is neither number nor name and is
    // refused, as is a trailing "|".
    const QStringList parts = unquoted(text).split('|');
    for (QString part : parts) {
        part = part.trimmed();
        if (part.startsWith(QLatin1String("PROGRAM_MODE::")))
            part = part.mid(14);
        bool ok = false;
        // Numbers are tried before names, which must match in exact case. "PROGRAM_MODE::EUE |
        // 0x1" loses its prefix and blanks and gives 0x200 | 0x1 = 0x201.
        unsigned long m = part.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? part.mid(2).toULong(&ok, 16)
                                                                                      : part.toULong(&ok, 10);
        if (!ok) {
            const auto it = names.constFind(part);
            // On failure mask keeps the bits gathered so far, so callers must not use it.
            if (it == names.constEnd())
                return false;
            m = it.value();
        }
        mask |= m;
    }
    return true;
}

} // namespace rsParser
