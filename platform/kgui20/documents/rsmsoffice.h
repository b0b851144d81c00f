#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>

class QWidget;

// The word-processor automation of the framework. Here it edits .docx documents itself: a
// document is opened from a file (a zip package), placeholders in its text are replaced and
// it is saved under another name. No word processor is started.
class rsMSOffice
{
public:
    static std::shared_ptr<rsMSOffice> createInstance(QWidget* parent, bool* failed);

    // Opens a .docx; false when it is no readable package with a main document.
    bool open(const QString& path, bool visible);
    // Replaces every occurrence of search in the document's text by replacement, an RTF
    // fragment ("\par" paragraph, "\b"/"\b0" bold, "\cfN" colour; text between is plain);
    // open and close name the placeholder's brackets. Answers the number of replacements.
    int searchAndReplaceWithPar(const QString& search, const QString& replacement, const QString& open,
                                const QString& close);
    // Saves the document whole; answers an empty text on success, else the reason.
    QString saveAs(const QString& path, int format);

    // The package's parts as read (tests).
    QMap<QString, QByteArray> parts() const { return m_parts; }

    // Zip packages as the documents use them (stored or deflated entries read, stored written).
    static bool readZip(const QByteArray& bytes, QMap<QString, QByteArray>& parts, QString* error = nullptr);
    static QByteArray writeZip(const QMap<QString, QByteArray>& parts);

private:
    QMap<QString, QByteArray> m_parts;
    QList<QString> m_order;
};

using rsMSOfficePtr = std::shared_ptr<rsMSOffice>;
