#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Receives the steps of a report run; the program hands in its main progress bar.
class WebStatisticProgress
{
public:
    virtual ~WebStatisticProgress() = default;
    virtual void start(const QString &text, int from, int to, bool flag1, bool flag2) = 0;
    virtual void step(int n) = 0;
    virtual void close() = 0;
};

// Builds "webstatistic.html" and the average-refund table from a folder of case-statistics files.
class WebStatisticTool
{
public:
    // What the report takes from the program around it.
    struct Umgebung
    {
        // Read the template from the developer folder (test flag 0x400000 or the option
        // "LoadDialogXmlFromFile"); falls back to the built-in template.
        bool templateAusDatei = false;
        QString entwicklerVerzeichnis;
        WebStatisticProgress *fortschritt = nullptr;
        std::function<QDateTime()> jetzt;  // default: the local clock
    };

    WebStatisticTool() = default;
    explicit WebStatisticTool(Umgebung umgebung) : m_umgebung(std::move(umgebung)) {}

    bool createWebStatisticHtml(const QString &jsonDir, const QString &htmlPath, QString &errorText);

    static QStringList getJsonFiles(const QString &dir);
    // "*.json" files whose names the listing above cannot decode, shown with their
    // invalid bytes escaped ("fall\xFF.json").
    static QStringList getUndecodableJsonFiles(const QString &dir);
    static QString escapedFileName(const QByteArray &bytes);

    // The built-in report template.
    static QString builtinTemplate();

private:
    QString loadTemplate() const;
    QDateTime now() const;

    Umgebung m_umgebung;
};
