// Build tool: turns the readable default rule set into the binary rule file of the
// categorisation engine. Refuses (exit code 1) any line it cannot read and any category id
// that the category tree does not hold, so a broken rule set fails the build.
//   rulesbuilder <rules.txt> <taxcategories.json | eurkontenplan.json> <rules.bin>
// The ids are the categories of the tree, or the account numbers of the EÜR charts.
#include "autocategorization/rulefilewriter.h"
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <cstdio>

using autocategorization_manager::tools::make_term;
using autocategorization_manager::tools::rule_file_writer;
using autocategorization_manager::tools::rule_term;
using autocategorization_manager::tools::rule_value;

namespace {

void collectIds(const QJsonArray& nodes, QSet<qint64>& ids)
{
    for (const QJsonValue& v : nodes) {
        ids.insert(v.toObject().value("id").toString().toLongLong());
        collectIds(v.toObject().value("children").toArray(), ids);
    }
}

// A chart of accounts of the EÜR (eurkontenplan.json): the account numbers of every chart.
void collectAccounts(const QJsonObject& charts, QSet<qint64>& ids)
{
    for (const QJsonValue& chart : charts)
        for (const QJsonValue& account : chart.toObject().value("Konten").toArray())
            ids.insert(account.toObject().value("Nummer").toInt());
}

// The engine compares upper-cased text with umlauts written out.
std::string keyword(const QString& text)
{
    QString t = text.trimmed().toUpper();
    t.replace(QStringLiteral("Ä"), QStringLiteral("AE"));
    t.replace(QStringLiteral("Ö"), QStringLiteral("OE"));
    t.replace(QStringLiteral("Ü"), QStringLiteral("UE"));
    t.replace(QStringLiteral("ẞ"), QStringLiteral("SS"));
    return t.toStdString();
}

bool parseTerm(QString text, rule_term& out, QString& error)
{
    text = text.trimmed();
    bool negated = false;
    if (text.startsWith(QLatin1Char('!'))) {
        negated = true;
        text = text.mid(1).trimmed();
    }
    const int a = text.indexOf(QLatin1Char(' '));
    const int b = a < 0 ? -1 : text.indexOf(QLatin1Char(' '), a + 1);
    if (a < 0 || b < 0) {
        error = QStringLiteral("Bedingung unvollständig: ") + text;
        return false;
    }
    const QString field = text.left(a);
    const QString op = text.mid(a + 1, b - a - 1);
    const QString values = text.mid(b + 1);
    static const QHash<QString, int> fields{{"text", 8}, {"zweck", 4}, {"wort", 9}, {"betrag", 1}};
    static const QHash<QString, int> ops{{"beginnt", 0}, {"endet", 1}, {"enthaelt", 2},
                                         {"gleich", 3},  {"kleiner", 4}, {"groesser", 5}};
    if (!fields.contains(field) || !ops.contains(op)) {
        error = QStringLiteral("Unbekanntes Feld oder unbekannter Vergleich: ") + text;
        return false;
    }
    if (field == QLatin1String("betrag")) {
        bool ok = false;
        const int n = values.trimmed().toInt(&ok);
        if (!ok || ops.value(op) < 4) {
            error = QStringLiteral("Betrag braucht kleiner/groesser und eine ganze Zahl: ") + text;
            return false;
        }
        out = make_term(1, static_cast<std::uint8_t>(ops.value(op)), 12, 0, 0, negated).with(rule_value::of_number(n));
        return true;
    }
    out = make_term(static_cast<std::uint8_t>(fields.value(field)), static_cast<std::uint8_t>(ops.value(op)), 0, 0, 0,
                    negated);
    for (const QString& v : values.split(QLatin1Char('|'))) {
        if (v.trimmed().isEmpty()) {
            error = QStringLiteral("Leerer Wert: ") + text;
            return false;
        }
        out.with_text(keyword(v));
    }
    return true;
}

int fail(const QString& where, const QString& what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return fail(QStringLiteral("rulesbuilder"), QStringLiteral("Aufruf: rulesbuilder <regeln.txt> <kategorien.json> <rules.bin>"));

    QFile tree(QString::fromLocal8Bit(argv[2]));
    if (!tree.open(QIODevice::ReadOnly))
        return fail(tree.fileName(), QStringLiteral("nicht lesbar"));
    QSet<qint64> ids;
    const QJsonObject doc = QJsonDocument::fromJson(tree.readAll()).object();
    if (doc.contains("categories"))
        collectIds(doc.value("categories").toArray(), ids);
    else
        collectAccounts(doc, ids);
    if (ids.isEmpty())
        return fail(tree.fileName(), QStringLiteral("keine Kategorien"));

    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(source.fileName(), QStringLiteral("nicht lesbar"));
    QTextStream in(&source);
    in.setCodec("UTF-8");

    rule_file_writer writer;
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        const QString where = QStringLiteral("%1:%2").arg(source.fileName()).arg(lineNo);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("version "))) {
            const QStringList v = line.mid(8).trimmed().split(QLatin1Char('.'));
            if (v.size() != 3)
                return fail(where, QStringLiteral("Version als a.b.c"));
            writer.major = static_cast<std::uint8_t>(v[0].toUInt());
            writer.minor = static_cast<std::uint8_t>(v[1].toUInt());
            writer.patch = static_cast<std::uint8_t>(v[2].toUInt());
            continue;
        }
        if (line.startsWith(QLatin1String("datum "))) {
            const QStringList d = line.mid(6).trimmed().split(QLatin1Char('.'));
            if (d.size() != 3)
                return fail(where, QStringLiteral("Datum als TT.MM.JJJJ"));
            writer.day = static_cast<std::uint8_t>(d[0].toUInt());
            writer.month = static_cast<std::uint8_t>(d[1].toUInt());
            writer.year = static_cast<std::uint16_t>(d[2].toUInt());
            continue;
        }
        static const QRegularExpression head(QStringLiteral("^(\\d+)\\s+(\\d+)\\s+(.+)$"));
        const QRegularExpressionMatch m = head.match(line);
        if (!m.hasMatch())
            return fail(where, QStringLiteral("Regel als <Kategorie> <Punkte> <Bedingungen>"));
        const qint64 id = m.captured(1).toLongLong();
        const int score = m.captured(2).toInt();
        if (!ids.contains(id))
            return fail(where, QStringLiteral("Kategorie %1 fehlt im Kategorienbaum").arg(id));
        if (score < 1 || score > 100)
            return fail(where, QStringLiteral("Punkte 1 bis 100"));
        auto& rule = writer.add_rule(static_cast<std::int32_t>(id), static_cast<std::uint8_t>(score));
        for (const QString& t : m.captured(3).split(QStringLiteral("&&"))) {
            rule_term term;
            QString error;
            if (!parseTerm(t, term, error))
                return fail(where, error);
            rule.add(term);
        }
    }
    if (writer.rules.empty())
        return fail(source.fileName(), QStringLiteral("keine Regeln"));
    if (!writer.write(argv[3]))
        return fail(QString::fromLocal8Bit(argv[3]), QStringLiteral("nicht schreibbar"));
    return 0;
}
