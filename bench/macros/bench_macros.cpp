// Expands a help text of about 2 KB with 40 macros 10,000 times and prints texts per second
// (target at least 20,000).
#include "inc/repdef/repdefsp.h"
#include "kcore20/project.h"
#include "kcore20/replacedefbase.h"
#include "kcore20/vezave.h"
#include "testkit/testkit.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

namespace {

QString helpText()
{
    // Ten macros per block, padded with plain help text to about 512 characters.
    const QString block = QStringLiteral(
        "<p>$SEMIBOLD_ON()Hinweis für $PERSON(0):$SEMIBOLD_OFF() $Der_VEZAVEPFLICHTIGE und $der_EHEPARTNER "
        "können die Angaben in $TR(ORVIK_WEB) ablegen. <span style=\"color:$COLOR(COLOR_TEXT_GRAY)\">Name: "
        "$GET(Aa_[M]\\Aa0001_\\aa1_Nachname)</span>, $IF(get(Aa_[M]\\Aa0001_\\aa1_Geschlecht)==1;Herr;Frau) "
        "und $PERSON(1). Bitte prüfen Sie die Angaben sorgfältig, bevor Sie die Erklärung an das "
        "Finanzamt übermitteln. Belege müssen Sie nur auf Anforderung einreichen. Weitere Hinweise "
        "finden Sie in der Hilfe zu diesem Thema.</p>\n");
    QString text;
    for (int i = 0; i < 4; ++i)
        text += block;
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testkit::TempHome home;
    repdefLinkHook();
    QOR::Project::setCurrentModi(0x1);
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), DatenTyp("Max"));
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Nachname"), DatenTyp("Meier"));
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Geschlecht"), DatenTyp(1));
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Familienstand"), DatenTyp(1));
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Vorname"), DatenTyp("Erika"));
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Nachname"), DatenTyp("Meier"));
    v->setValueAt(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Geschlecht"), DatenTyp(2));

    const QString text = helpText();
    const int macros = text.count(QLatin1Char('$'));
    const int runs = 10000;
    qint64 outSize = 0;
    QElapsedTimer t;
    const std::clock_t cpuStart = std::clock();
    t.start();
    for (int i = 0; i < runs; ++i)
        outSize += rs_replaceMacroText(text).size();
    const double secs = t.nsecsElapsed() / 1e9;
    const double cpuSecs = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("text: %d characters, %d macros; %d expansions in %.3f s (output %lld chars)\n", int(text.size()),
                macros, runs, secs, static_cast<long long>(outSize / runs));
    const double rate = runs / secs;
    std::printf("texts/s: %.0f (target >= 20000) %s\n", rate, rate >= 20000 ? "ok" : "BELOW TARGET");
    // On a busy machine the wall clock counts the time others had the processor.
    std::printf("texts/s of processor time: %.0f\n", runs / cpuSecs);
    return 0;
}
