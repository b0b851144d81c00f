/*
 * Keeps the built-in functions of the expression language in one hash by name, filled with the
 * defaults on first use. addBuiltin extends it and findBuiltin looks functions up. The mode
 * functions turn their argument into a bit mask through modeMask and compare it with the project's
 * modes; truth values are returned as the numbers "1" and "0".
 */
#include "rsparserbuiltins.h"
#include "datehelper.h"
#include "globalinst.h"
#include "project.h"
#include "rsoptionsglobal.h"
#include <QHash>

namespace rsParser {

namespace {

Value truth(bool b) { return Value{b ? QStringLiteral("1") : QStringLiteral("0"), erg_numerisch}; }

QString unquoted(const QString& text)
{
    const QString t = text.trimmed();
    // The length test keeps a lone quote from counting as both opening and closing one. The quotes
    // must be of the same kind, else the text stays as it is.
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
    // One common bit is enough: "EST|EUE" gives 0x201, and modes of 0x200 yield 1. A mask of 0
    // yields 0.
    out = truth((modes & mask) != 0);
    return true;
}

QHash<QString, Builtin> defaults()
{
    QHash<QString, Builtin> t;
    t.insert(QStringLiteral("badDate"), [](const QString&, Value& out, parseStruct*, QString&) {
        // An empty text typed as a date.
        out = Value{QString(), erg_datum};
        return true;
    });
    t.insert(QStringLiteral("isModiActive"), [](const QString& args, Value& out, parseStruct*, QString& error) {
        // The modes are read at each call, not when the function is registered.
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
    t.insert(QStringLiteral("isVELMOVersion"), [](const QString&, Value& out, parseStruct*, QString&) {
        out = truth(QOR::global::GetGlobal()->isVELMOVersion());
        return true;
    });
    return t;
}

QHash<QString, Builtin>& table()
{
    static QHash<QString, Builtin> t = defaults();
    return t;
}

} // namespace

// An existing name is replaced, so a default can be overridden.
void addBuiltin(const QString& name, const Builtin& function) { table().insert(name, function); }

const Builtin* findBuiltin(const QString& name)
{
    const QHash<QString, Builtin>& t = table();
    const auto it = t.constFind(name);
    // The pointer leads into the shared table; do not keep it across addBuiltin, which may replace
    // the function behind it.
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
    // On failure the mask may hold the bits of the parts before the unknown one, so it counts only
    // when true is returned.
    mask = 0;
    const QStringList parts = unquoted(text).split('|');
    for (QString part : parts) {
        part = part.trimmed();
        if (part.startsWith(QLatin1String("PROGRAM_MODE::")))
            part = part.mid(14);
        bool ok = false;
        // Numbers without "0x" are read as decimal, so "010" is ten.
        unsigned long m = part.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? part.mid(2).toULong(&ok, 16)
                                                                                      : part.toULong(&ok, 10);
        // What is no number must be a known name in exact case. "PROGRAM_MODE::EST | 0x8" gives
        // 0x1 | 0x8 = 0x9; an empty part, as in "EST|", makes the whole text fail.
        if (!ok) {
            const auto it = names.constFind(part);
            if (it == names.constEnd())
                return false;
            m = it.value();
        }
        mask |= m;
    }
    return true;
}

} // namespace rsParser
