#pragma once
#include <QFileDialog>
#include <QString>

class QBoxLayout;
class QLineEdit;

// The framework's file dialogs. They ask through the interaction seam (Question::OpenFile with
// the caption as title, the start folder as text and the filter as detail), so tests answer them.
class rsFileDialog
{
public:
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                   QString* selectedFilter = nullptr, QFileDialog::Options options = QFileDialog::Options());
    // Asks Question::OpenFile like getOpenFileName; the answer's text holds the chosen paths, one
    // per line. Empty when cancelled.
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                        QString* selectedFilter = nullptr, QFileDialog::Options options = QFileDialog::Options());
    // Asks for a file to write (Question::SaveFile: title, proposed path as text, filter as detail).
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                   const QString& filter = QString());
    // Asks Question::Folder (caption as title, start folder as text); "" when cancelled.
    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                        QFileDialog::Options options = QFileDialog::ShowDirsOnly);
    // A "Datei:" row of a page: the path field (named fieldName) and "Durchsuchen …", which
    // fills the field through getOpenFileName, starting at the folder of the path typed so far.
    static QLineEdit* addFileRow(QWidget* page, QBoxLayout* layout, const QString& fieldName, const QString& caption,
                                 const QString& filter);
};
