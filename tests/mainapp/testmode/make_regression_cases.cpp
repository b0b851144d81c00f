// Writes the small case files of the regression fixtures (tests/fixtures/regression) into the
// folder given as the only argument; scripts/regression-fixtures.sh then makes their references
// by a Prepare run of the program.
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/tellumarparameter.h"
#include "elstertestcase.h"
#include "testkit/elstertestumgebung.h"
#include "testkit/testkit.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

namespace {
void set(const char* path, const DatenTyp& value)
{
    GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt(QString::fromUtf8(path), value);
}

void save(const QDir& target, const char* name)
{
    if (DateiFabrik::save(target.filePath(QString::fromUtf8(name)), ProjektIndex::activeIndex(), false) != 0) {
        std::fprintf(stderr, "%s nicht geschrieben\n", name);
        std::exit(1);
    }
}

void person(const char* vorname, int brutto, int lohnsteuer)
{
    set("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp(vorname));
    set("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp("Muster"));
    set("Aa_[M]\\Aa0001_\\aa1_Familienstand", DatenTyp(0));
    set("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", DatenTyp(EuroType::fromDouble(brutto)));
    set("Ea_[M]\\Ea0001_\\ea1_Lohnsteuer", DatenTyp(EuroType::fromDouble(lohnsteuer)));
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: make_regression_cases <Zielordner>\n");
        return 2;
    }
    const QDir target(QString::fromLocal8Bit(argv[1]));
    testkit::TempHome home;
    testkit::resetProgram(0x10037);
    QDir().mkpath(target.absolutePath());

    testkit::freshIncomeTaxCase();
    person("Erika", 42000, 5600);
    save(target, "einkommen.tl20");

    // Children are list elements: the save-and-reload dump must keep their order.
    testkit::freshIncomeTaxCase();
    person("Max", 61000, 11800);
    set("Ki_[M]\\Ki0001_[2](1)\\ki1_Vorname", DatenTyp("Lena"));
    set("Ki_[M]\\Ki0001_[1](1)\\ki1_Vorname", DatenTyp("Paul"));
    set("Ki_[M]\\Ki0001_[1](1)\\ki1_Geburtsdatum", DatenTyp(zDate(2012, 5, 3)));
    save(target, "kinder.tl20");

    // The ELSTER test case: a return filed without notice retrieval, the local tax office's
    // notice with an objection's salutation, a dispatch through the test account; beside it the
    // test environment and the receipts of the later submission ("pdf").
    rs_initTellumarParameter({QStringLiteral("make_regression_cases"), QStringLiteral("-TESTDATAROOTDIR=") + target.absolutePath()});
    const QString account = testkit::writeElsterTestumgebung(target.absolutePath(), QStringLiteral("testkonto@testumgebung.invalid"),
                                                             QStringLiteral("Test-Passwort-2020!"));
    QString why;
    if (!elstertestcase::build(account, false, &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    // One case per scenario: the objection's and the receipts' references share their names.
    for (const char* name : {"elsterbescheid.tl20", "elstereinspruch.tl20", "elsterbelege.tl20", "elsterneu.tl20"})
        save(target, name);
    QDir(target).mkpath(QStringLiteral("pdf"));
    for (int n = 1; n <= 2; ++n) {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setCreator(QStringLiteral("Tellumar Testumgebung"));
            QTextDocument doc;
            doc.setPlainText(QStringLiteral("Beleg %1 der Testumgebung").arg(n));
            doc.print(&writer);
        }
        QOR::WholeFileWriter::writeAll(target.filePath(QStringLiteral("pdf/beleg%1.pdf").arg(n)), bytes);
    }
    QOR::WholeFileWriter::writeAll(target.filePath(QStringLiteral("pdf/notiz.txt")), "kein Beleg\n");

    // Its reference is changed on purpose after the Prepare run: a compare must fail.
    testkit::freshIncomeTaxCase();
    person("Karl", 35000, 4100);
    save(target, "referenzfehler.tl20");
    return 0;
}
