#pragma once
#include <QString>

class QWidget;

// The framework's note box ("Hinweis" kind; the flag asks for a task-modal box, all boxes are
// modal here). The text is shown as given.
void qorMessageHinweis(QWidget* parent, const QString& text, bool taskModal, const QString& title);
