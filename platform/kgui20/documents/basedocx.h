#pragma once
#include <QString>

class QWidget;

// The base document of the sample letters: "Basisdokument.docx" in the own-templates folder, a
// letter frame with the taxpayer's address as sender. Written whole, readable by the user alone.
QString baseDocxPath();
// Writes the base document; an existing one is replaced only when the user agrees. Answers
// whether a new one was written.
bool createBaseDocx(QWidget* parent = nullptr);
// Puts the program's standard base document back in place of the user's (after asking).
bool restoreBaseDocx(QWidget* parent = nullptr);
// Opens the base document in the word processor, writing it first when there is none.
bool editBaseDocx(QWidget* parent = nullptr);
// The bytes of a fresh base document for the active case.
QByteArray baseDocxBytes();
