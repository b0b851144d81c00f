// Reading a portal answer of 1,000 "MG" elements with all member fields into member records.
// Prints the milliseconds of one read, median of 7 runs.
#include "vezave/ovlwebportal.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int Members = 1000;
    QString answer = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<MGListeMatching>\n");
    const QStringList tags = OvlWebPortal::getDatenPfade().keys();
    for (int i = 0; i < Members; ++i) {
        answer += QStringLiteral("  <MG>\n");
        for (const QString& t : tags) {
            QString value = QStringLiteral("Wert %1 von %2").arg(i).arg(t);
            if (t == QLatin1String("Geb") || t == QLatin1String("GebP"))
                value = QStringLiteral("12.08.1964 00:00:00");
            else if (t == QLatin1String("Anrede") || t == QLatin1String("AnredeP"))
                value = QStringLiteral("Frau");
            answer += QStringLiteral("    <%1>%2</%1>\n").arg(t, value);
        }
        answer += QStringLiteral("  </MG>\n");
    }
    answer += QStringLiteral("</MGListeMatching>\n");

    std::vector<double> ms;
    int count = 0;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        count = OvlWebPortal::parseMemberList(answer).size();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("parse %d MG elements (%d tags each): %.1f ms (median of 7)\n", count, int(tags.size()), ms[3]);
    return count == Members ? 0 : 1;
}
