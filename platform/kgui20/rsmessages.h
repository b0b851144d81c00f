#pragma once
#include <QString>

class QWidget;

// The framework's message dialogs; all of them go through QorServices::Message.
// flags: 0x2000 task-modal (accepted, the seam decides how a box is shown).
void rsError(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Fehler"), unsigned flags = 0);
void rsWarning(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Achtung"), unsigned flags = 0);
void Hinweis(QWidget* parent, const QString& caption, const QString& text);
