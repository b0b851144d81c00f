#pragma once
#include "qorplatformapi512/folders.h"
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class parseStruct;

namespace QOR {
namespace global {

// A value text of a print or plain text together with the data path it was read from. In RTF
// the path goes into an ignorable destination before the text, so that readers skip it and the
// program's print view can lead back to the entry; other formats keep the text alone.
QString rs_addPath(const QString& text, const QString& dataPath, parseStruct* context);

// A path made safe for display inside an HTML text.
QString rs_getMaskedPath(const QString& path);

// The URL under which the desktop opens a local file.
QUrl rs_getNativeUrl(const QString& path);

// Opens a file or folder with the desktop's default program, or an http(s) address in the
// browser; any other scheme is refused. Answers whether it was handed on.
// Tests install a recorder so that nothing is really opened.
bool runFile(const QString& path, int option = 0, const QStringList& arguments = QStringList());
using RunFileRecorder = std::function<bool(const QString& path, int option, const QStringList& arguments)>;
void setRunFileRecorder(RunFileRecorder recorder);
// Shows the folder that holds a file in the desktop's file manager (through runFile).
bool qor_showInGraphicalShell(const QString& path);
// Shows a text in the desktop's editor: written whole into "Editor" of the writable home
// (name: the second text, made safe, else "text"), then opened. False when it was not written.
bool rs_openInEditor(const QString& text, const QString& name);

// Starts a program detached with an argument list (never a shell line). Answers whether it
// started. Tests install a recorder so that nothing is really started.
bool startDetached(const QString& program, const QStringList& arguments = QStringList(),
                   const QString& workingDir = QString());
using StartDetachedRecorder =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingDir)>;
void setStartDetachedRecorder(StartDetachedRecorder recorder);
// False only in a build for an app store (which may not open folders of its own); tests switch it.
bool programIsNotAppStore();
void setAppStoreBuildForTests(bool appStore);

// Deletes the files of folder whose names match one of the ";"-separated wildcard patterns
// (files only, no sub-folders; filesOnly false also takes matching empty folders). Answers
// the number deleted.
int delfiles(const QString& folder, const QString& patterns, bool filesOnly);

} // namespace global
} // namespace QOR
