#pragma once
#include <QString>
#include <QStringList>

// Names and texts of the batch takeover.
namespace BatchNaming {
// The new case file for source: kind 1 in targetDir, kind 4 beside the source (".<old suffix>"
// replaced by ext), kind 2 the platform's naming (the stem's year digits counted on).
// Empty when a source without suffix cannot be renamed (kinds 1 and 4).
QString targetPath(int kind, const QString& source, const QString& targetDir, const QString& ext);
// Data as HTML text that no macro expansion reads ("$" neutralised).
QString inertHtml(const QString& data);
} // namespace BatchNaming

// Appends "<p><b>heading</b></p><ol>", one "<li>" per item (escaped) and "</ol><br>" to html;
// nothing for an empty list. Answers the number of items appended.
int appendHtmlFileList(const QStringList& items, const QString& heading, QString* html);
