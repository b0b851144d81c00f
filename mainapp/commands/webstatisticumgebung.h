#pragma once
#include "webstatistic/webstatisticdata.h"
#include "webstatistic/webstatistictool.h"

class DatenBase;

// The statistics report's view of the program: the main progress bar, the developer
// template switch, and for the older analysis the navigation definition and the active case.
class WebStatisticMainProgress : public WebStatisticProgress
{
public:
    void start(const QString& text, int from, int to, bool darken, bool showIt) override;
    void step(int n) override;
    void close() override;
};

class WebStatisticCaseNavigation : public WebStatisticNavigation
{
public:
    QStringList getDBPathList(const QString& start, bool first, bool second) override;
    void beginTitles() override;
    void endTitles() override;
    QString expandTitle(const QString& pfad, const QString& title) override;

    // "{3@2}" and "{3}" list indexes of the statistics paths in the case model's form.
    static QString toCasePath(const QString& pfad);

private:
    DatenBase* m_root = nullptr;
    bool m_genTemp = false;
};

// The tool's environment from the options, the test flags and the developer folder.
WebStatisticTool::Umgebung webStatisticUmgebung(WebStatisticProgress* progress);
