#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// One hit of a help search: the page title and its ranking.
class rsSearchResult
{
public:
    rsSearchResult(const QString& title = QString(), int ranking = 0) : m_title(title), m_ranking(ranking) {}
    QString getTitle() const { return m_title; }
    int getRanking() const { return m_ranking; }

private:
    QString m_title;
    int m_ranking;
};

// Results of a help search: the pages of the full-text search, the hits of the search engines.
class rsSearchResults
{
public:
    QStringList pages;
    QList<rsSearchResult> hits;
    int size() const { return hits.size(); }
    const rsSearchResult& at(int i) const { return hits.at(i); }
    void clear()
    {
        pages.clear();
        hits.clear();
    }
};

namespace QOR {
// The program help: file names of the help for a help id (1604 program help, 1605 expert
// help) in a program mode, and the help viewer.
class VenoHelp
{
public:
    // The help of the run; a stopped search keeps later searches of the help index empty until
    // it is allowed again (false).
    static VenoHelp* getInstance();
    virtual ~VenoHelp() = default;
    virtual void setSearchStopped(bool stopped) { m_stopped = stopped; }
    bool searchStopped() const { return m_stopped; }

    static QString getHelpFileName(int helpId, unsigned long mode);

    // Help command 2: show the page of the help file (empty file: the program's help).
    // The viewer is a stand-in that records what it was asked to show.
    struct Call
    {
        QString helpFile;
        int command = 0;
        QString page;
        bool operator==(const Call& o) const { return helpFile == o.helpFile && command == o.command && page == o.page; }
    };
    static void call(const QString& helpFile, int command, const QString& page);
    static QList<Call> calls();
    static void clearCalls();
    // Stops a running full-text search and closes the viewer at the program end (recorded as
    // calls with the command -1 and -2).
    static void cancelSearch();
    static void abortNow();
    // A full-text search of the help (the searches made are kept).
    static void find(const QString& text, rsSearchResults& results, bool, bool, bool, void* progress, const QString& extra);
    static QStringList& searches();

private:
    bool m_stopped = false;
};
} // namespace QOR

// The program help for a topic number in a program mode.
void rs_venoHelp(QWidget* parent, int topic, unsigned long mode);
