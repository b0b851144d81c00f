#include "kcore20/parser/rsparser.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/globalinst.h"
#include "kcore20/parser/rsparserbuiltins.h"
#include "kcore20/parser/rsparserfunctionfactory.h"
#include "kcore20/text/stringhelper.h"
#include "qorplatformapi512/rslog.h"
#include <QHash>
#include <memory>
#include <vector>

void ErrorString::makeError(Variable* /*var*/, const QString& argument, const QString& text)
{
    // The text follows the argument as given (" unbekannt bei getVezave").
    m_errors.append(argument.isEmpty() ? text.trimmed() : argument + text);
}

void ErrorString::makeError(DatenBase* element, const QString& path, const QString& context)
{
    if (!element)
        m_errors.append(QStringLiteral("%1: Datenpfad %2 nicht gefunden").arg(context, path));
}

parseStruct::parseStruct(const QString& name, DatenBase* data, Callback callback, int decoration, const QString& text)
    : m_name(name),
      m_base(data),
      m_data(data),
      m_callback(callback),
      m_decoration(decoration),
      m_text(text),
      m_year(QOR::global::GetGlobal()->getVezavejahr_4())
{
}

void parseStruct::setVar(const QString& name, const QString& value, bool /*global*/)
{
    if (!m_varStack)
        initVarStack();
    m_vars.insert(name, value);
}

namespace rsParser {

bool isTrue(const Value& v)
{
    if (v.text.isEmpty())
        return false;
    bool num = false;
    const double d = StringHelper::readNumber(v.text, &num);
    return !num || d != 0.0;
}

namespace {
bool looksLikeDate(const Value& v)
{
    return v.kind == erg_datum || (v.kind != erg_numerisch && DateHelper::isDate(v.text));
}
template <typename T> int sign(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }
} // namespace

int compare(const Value& a, const Value& b)
{
    const bool ad = looksLikeDate(a), bd = looksLikeDate(b);
    if ((ad && bd) || (ad && b.text.isEmpty()) || (bd && a.text.isEmpty())) {
        // The invalid date ("") equals itself and lies before every valid date.
        const QDate x = DateHelper::fromString(a.text), y = DateHelper::fromString(b.text);
        if (!x.isValid() || !y.isValid())
            return sign(int(x.isValid()), int(y.isValid()));
        return sign(x.toJulianDay(), y.toJulianDay());
    }
    bool an = false, bn = false;
    const double x = StringHelper::readNumber(a.text, &an);
    const double y = StringHelper::readNumber(b.text, &bn);
    if (an && bn)
        return sign(x, y);
    const int c = QString::compare(a.text, b.text, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

struct Token
{
    enum Type { End, Op, LParen, RParen, Literal, Call } type = End;
    QString text;                // operator, literal text or function name
    QString arguments;           // raw argument text of a call
    ergType kind = erg_string;   // of a literal
    bool bare = false;           // an unquoted name: may stand for a stack variable
    int pos = 0;
};

bool isDelimiter(QChar c)
{
    switch (c.unicode()) {
    case '(': case ')': case '=': case '!': case '<': case '>': case '&': case '|': case '\'': case '"':
        return true;
    default:
        return c.isSpace();
    }
}

bool isIdentifier(const QString& w)
{
    if (w.isEmpty() || !(w.at(0).isLetter() || w.at(0) == '_'))
        return false;
    for (QChar c : w)
        if (!(c.isLetterOrNumber() || c == '_'))
            return false;
    return true;
}

class Evaluator
{
public:
    Evaluator(const QString& expr, parseStruct* ctx)
        : m_expr(expr), m_ctx(ctx), m_check(ctx && ctx->getErrorString().isCheckError())
    {
    }

    bool run(Value& out)
    {
        if (!tokens())
            return false;
        if (m_tokens->front().type == Token::End) {
            out = Value{QString(), erg_string};
            return true;
        }
        out = parseOr(true);
        if (m_syntaxError)
            return false;
        if (cur().type != Token::End) {
            syntax(QStringLiteral("Unerwartetes Zeichen an Stelle %1").arg(cur().pos + 1));
            return false;
        }
        return !m_failed;
    }

private:
    const Token& cur() const { return (*m_tokens)[m_pos]; }
    void next()
    {
        if (m_pos + 1 < m_tokens->size())
            ++m_pos;
    }

    // The same conditions are evaluated again and again (navigation, forms): their tokens are
    // kept per thread, so an evaluation reads them instead of cutting the text anew.
    bool tokens()
    {
        using TokenList = std::shared_ptr<const std::vector<Token>>;
        static thread_local QHash<QString, TokenList> cache;
        const auto found = cache.constFind(m_expr);
        if (found != cache.constEnd()) {
            m_tokens = found.value();
            return true;
        }
        auto made = std::make_shared<std::vector<Token>>();
        if (!tokenize(*made))
            return false;
        if (cache.size() >= 1024)
            cache.clear();
        cache.insert(m_expr, made);
        m_tokens = std::move(made);
        return true;
    }

    void report(const QString& arguments, const QString& text)
    {
        m_failed = true;
        if (m_check)
            m_ctx->getErrorString().makeError(nullptr, arguments, arguments.isEmpty() ? text : QStringLiteral(": ") + text);
        else
            rs_logError(QStringLiteral("Fehler im Ausdruck \"%1\": %2").arg(m_expr, text));
    }
    void syntax(const QString& text)
    {
        if (m_syntaxError)
            return;
        m_syntaxError = true;
        report(QString(), text);
    }

    bool tokenize(std::vector<Token>& list)
    {
        const int n = m_expr.size();
        int i = 0;
        while (true) {
            while (i < n && m_expr.at(i).isSpace())
                ++i;
            Token t;
            t.pos = i;
            if (i >= n) {
                t.type = Token::End;
                list.push_back(t);
                return true;
            }
            const QChar c = m_expr.at(i);
            const QChar d = i + 1 < n ? m_expr.at(i + 1) : QChar();
            if (c == '(' || c == ')') {
                t.type = c == '(' ? Token::LParen : Token::RParen;
                ++i;
            } else if ((c == '=' && d == '=') || (c == '!' && d == '=') || (c == '<' && d == '=')
                       || (c == '>' && d == '=') || (c == '&' && d == '&') || (c == '|' && d == '|')) {
                t.type = Token::Op;
                t.text = m_expr.mid(i, 2);
                i += 2;
            } else if (c == '<' || c == '>' || c == '!') {
                t.type = Token::Op;
                t.text = c;
                ++i;
            } else if (c == '=' || c == '&' || c == '|') {
                syntax(QStringLiteral("Unbekannter Operator \"%1\" an Stelle %2").arg(c).arg(i + 1));
                return false;
            } else if (c == '\'' || c == '"') {
                const int end = m_expr.indexOf(c, i + 1);
                if (end < 0) {
                    syntax(QStringLiteral("Text ohne Ende an Stelle %1").arg(i + 1));
                    return false;
                }
                t.type = Token::Literal;
                t.text = m_expr.mid(i + 1, end - i - 1);
                t.kind = erg_string;
                i = end + 1;
            } else {
                int j = i;
                while (j < n && !isDelimiter(m_expr.at(j)))
                    ++j;
                const QString word = m_expr.mid(i, j - i);
                int k = j;
                while (k < n && m_expr.at(k).isSpace())
                    ++k;
                if (k < n && m_expr.at(k) == '(' && isIdentifier(word)) {
                    // Raw arguments up to the matching parenthesis, exactly as written.
                    int depth = 1, e = k + 1;
                    for (; e < n; ++e) {
                        if (m_expr.at(e) == '(')
                            ++depth;
                        else if (m_expr.at(e) == ')' && --depth == 0)
                            break;
                    }
                    if (e >= n) {
                        syntax(QStringLiteral("Fehlende schließende Klammer nach \"%1\"").arg(word));
                        return false;
                    }
                    t.type = Token::Call;
                    t.text = word;
                    t.arguments = m_expr.mid(k + 1, e - k - 1);
                    i = e + 1;
                } else {
                    t.type = Token::Literal;
                    if (DateHelper::isDate(word)) {
                        t.kind = erg_datum;
                        t.text = DateHelper::getString(DateHelper::fromString(word));
                    } else if (StringHelper::isNumber(word)) {
                        t.kind = erg_numerisch;
                        t.text = word;
                    } else {
                        t.kind = erg_string;
                        t.text = word;
                        t.bare = isIdentifier(word);
                    }
                    i = j;
                }
            }
            list.push_back(std::move(t));
        }
    }

    static Value truth(bool b) { return Value{b ? QStringLiteral("1") : QStringLiteral("0"), erg_numerisch}; }

    Value parseOr(bool live)
    {
        Value v = parseAnd(live);
        while (!m_syntaxError && cur().type == Token::Op && cur().text == QLatin1String("||")) {
            next();
            const bool left = isTrue(v);
            const Value r = parseAnd(live && (!left || m_check));
            v = truth(left || isTrue(r));
        }
        return v;
    }

    Value parseAnd(bool live)
    {
        Value v = parseCompare(live);
        while (!m_syntaxError && cur().type == Token::Op && cur().text == QLatin1String("&&")) {
            next();
            const bool left = isTrue(v);
            const Value r = parseCompare(live && (left || m_check));
            v = truth(left && isTrue(r));
        }
        return v;
    }

    Value parseCompare(bool live)
    {
        Value v = parseUnary(live);
        while (!m_syntaxError && cur().type == Token::Op && cur().text != QLatin1String("&&")
               && cur().text != QLatin1String("||") && cur().text != QLatin1String("!")) {
            const QString op = cur().text;
            next();
            const Value r = parseUnary(live);
            const int c = compare(v, r);
            if (op == QLatin1String("=="))
                v = truth(c == 0);
            else if (op == QLatin1String("!="))
                v = truth(c != 0);
            else if (op == QLatin1String("<"))
                v = truth(c < 0);
            else if (op == QLatin1String(">"))
                v = truth(c > 0);
            else if (op == QLatin1String("<="))
                v = truth(c <= 0);
            else
                v = truth(c >= 0);
        }
        return v;
    }

    Value parseUnary(bool live)
    {
        if (cur().type == Token::Op && cur().text == QLatin1String("!")) {
            next();
            return truth(!isTrue(parseUnary(live)));
        }
        return parsePrimary(live);
    }

    Value parsePrimary(bool live)
    {
        const Token& t = cur();
        switch (t.type) {
        case Token::LParen: {
            next();
            const Value v = parseOr(live);
            if (cur().type != Token::RParen) {
                syntax(QStringLiteral("Fehlende schließende Klammer an Stelle %1").arg(cur().pos + 1));
                return Value();
            }
            next();
            return v;
        }
        case Token::Literal: {
            Value v{t.text, t.kind};
            if (t.bare && m_ctx && m_ctx->hasVar(t.text)) {
                v.text = m_ctx->getVar(t.text);
                v.kind = StringHelper::isNumber(v.text) ? erg_numerisch : erg_string;
            }
            next();
            return v;
        }
        case Token::Call: {
            const QString name = t.text, args = t.arguments;
            next();
            return live ? call(name, args) : truth(false);
        }
        case Token::End:
            syntax(QStringLiteral("Unerwartetes Ende des Ausdrucks"));
            return Value();
        default:
            syntax(QStringLiteral("Unerwartetes Zeichen an Stelle %1").arg(t.pos + 1));
            return Value();
        }
    }

    Value call(const QString& name, const QString& args)
    {
        if (const Builtin* b = findBuiltin(name)) {
            Value v;
            QString error;
            if ((*b)(args, v, m_ctx, error))
                return v;
            report(args, error);
            return truth(false);
        }
        QString result;
        ergType kind = erg_unbekannt;
        if (rsParserfunctionFactory::getParserfunctionFactory()->call(name, args, result, kind, m_ctx))
            return Value{result, kind};
        report(args, QStringLiteral("Unbekannte Funktion %1").arg(name));
        return truth(false);
    }

    const QString& m_expr;
    parseStruct* m_ctx;
    const bool m_check;
    std::shared_ptr<const std::vector<Token>> m_tokens;
    size_t m_pos = 0;
    bool m_syntaxError = false;
    bool m_failed = false;
};

} // namespace
} // namespace rsParser

int rs_execute(const QString& expression, QString& result, parseStruct* context, ergType* kind)
{
    rsParser::Value v;
    rsParser::Evaluator e(expression, context);
    if (!e.run(v)) {
        result.clear();
        if (kind)
            *kind = erg_unbekannt;
        return 0;
    }
    result = v.text;
    if (kind)
        *kind = v.kind;
    return rsParser::isTrue(v) ? 1 : 0;
}

int rs_execute(const QString& expression, parseStruct* context, bool* failed)
{
    rsParser::Value v;
    rsParser::Evaluator e(expression, context);
    const bool ok = e.run(v);
    if (failed)
        *failed = !ok;
    return ok && rsParser::isTrue(v) ? 1 : 0;
}

int rs_execute(const QString& expression, parseStruct* context)
{
    QString ignored;
    return rs_execute(expression, ignored, context, nullptr);
}

QString QOR::global::rs_executeStr(const QString& expression, parseStruct* context)
{
    QString result;
    rs_execute(expression, result, context, nullptr);
    return result;
}
