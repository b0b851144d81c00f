#pragma once
#include "kcore20/parser/rsstatusflags.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstddef>

class DatenBase;
class Variable;
class zWinDialog;

// Kind of an expression value or a parser function's result.
enum ergType {
    erg_unbekannt = 0,
    erg_numerisch = 1,   // numbers, truth values, counts
    erg_string = 2,
    erg_datum = 3,       // DateHelper::getString form; "" is the invalid date
};

// Error collection of a parse context. In check mode (the syntax check of an expression)
// faults are collected here instead of being logged.
class ErrorString
{
public:
    bool isCheckError() const { return m_check; }
    void setCheckError(bool on) { m_check = on; }
    // var may be null; argument is the call's raw argument text.
    void makeError(Variable* var, const QString& argument, const QString& text);
    // A data path of a text (the element it leads to, null when none) and where it stands.
    void makeError(DatenBase* element, const QString& path, const QString& context);
    void makeError(std::nullptr_t, const QString& argument, const QString& text)
    {
        makeError(static_cast<Variable*>(nullptr), argument, text);
    }
    QStringList errors() const { return m_errors; }
    bool hasErrors() const { return !m_errors.isEmpty(); }
    void clear() { m_errors.clear(); }

private:
    bool m_check = false;
    QStringList m_errors;
};

// Context of one evaluation: the data element relative paths start from, the element the
// expression belongs to, the tax context (variant -1..4) and year of a tax dialog, status
// flags and the error collection.
class parseStruct : public rsStatusFlags
{
public:
    using Callback = void (*)(parseStruct*);

    explicit parseStruct(const QString& name = QString(), DatenBase* data = nullptr, Callback callback = nullptr,
                         int decoration = 0, const QString& text = QString());

    QString getName() const { return m_name; }
    DatenBase* getBasePtr() const { return m_base; }
    void setBasePtr(DatenBase* base) { m_base = base; }
    DatenBase* getDatenPtr() const { return m_data; }
    void setDatenPtr(DatenBase* data) { m_data = data; }
    DatenBase* getDBPtr() const { return m_data; }
    // The dialog whose texts are expanded (null outside dialogs).
    zWinDialog* getDialog() const { return m_dialog; }
    void setDialog(zWinDialog* dialog) { m_dialog = dialog; }
    // Output format of expanded texts: 0 HTML, 1 RTF, 2 plain text.
    int getOutputFormat() const { return m_outputFormat; }
    void setOutputFormat(int format) { m_outputFormat = format; }
    int getVezaveKontext() const { return m_taxContext; }
    void setVezaveKontext(int index) { m_taxContext = index; }
    // The tax year of the context; the program's tax year unless set.
    int getVezaveJahr() const { return m_year; }
    void setVezaveJahr(int year) { m_year = year; }
    int getDecoration() const { return m_decoration; }
    QString getText() const { return m_text; }
    Callback getCallback() const { return m_callback; }
    // The variable stack of an expansion: set up before texts of the context's element are
    // expanded, removed afterwards.
    void initVarStack() { m_varStack = true; }
    void killVarStack()
    {
        m_varStack = false;
        m_vars.clear();
    }
    bool hasVarStack() const { return m_varStack; }
    // Variables of the stack: a bare name in an expression stands for its value while the stack
    // is set up. Removing the stack forgets them; global marks a value that outlives one text.
    void setVar(const QString& name, const QString& value, bool global = false);
    bool hasVar(const QString& name) const { return m_varStack && m_vars.contains(name); }
    QString getVar(const QString& name) const { return m_varStack ? m_vars.value(name) : QString(); }
    ErrorString& getErrorString() { return m_errors; }
    const ErrorString& getErrorString() const { return m_errors; }

private:
    QString m_name;
    DatenBase* m_base;
    DatenBase* m_data;
    Callback m_callback;
    int m_decoration;
    QString m_text;
    int m_taxContext = -1;
    zWinDialog* m_dialog = nullptr;
    int m_outputFormat = 0;
    int m_year;
    bool m_varStack = false;
    QHash<QString, QString> m_vars;
    ErrorString m_errors;
};

// Evaluates an expression; non-zero when its value is true (non-zero and non-empty).
// A faulty expression gives 0: logged, or in check mode entered in the context's error string.
int rs_execute(const QString& expression, parseStruct* context = nullptr);
// The same; *failed tells a faulty expression (true) apart from a false one.
int rs_execute(const QString& expression, parseStruct* context, bool* failed);
// The same, with the value as text and, when asked, its kind.
int rs_execute(const QString& expression, QString& result, parseStruct* context = nullptr, ergType* kind = nullptr);

namespace QOR {
namespace global {
// Evaluates an expression and answers its value as text; empty when the expression is faulty.
QString rs_executeStr(const QString& expression, parseStruct* context = nullptr);
} // namespace global
} // namespace QOR

namespace rsParser {
// A value of the language: its text and kind.
struct Value
{
    QString text;
    ergType kind = erg_string;
};
// Truth of a value: non-empty and, when it reads as a number, non-zero.
bool isTrue(const Value& v);
// -1, 0, 1: dates by day, numbers by value, otherwise text.
int compare(const Value& a, const Value& b);
} // namespace rsParser
