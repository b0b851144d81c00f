#include "kgui20/dialogs/rsfiledialog.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/interaction.h"
#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QString rsFileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                      QString* selectedFilter, QFileDialog::Options options)
{
    QorServices::Question q;
    q.kind = QorServices::Question::OpenFile;
    q.title = caption;
    q.text = dir;
    q.detail = filter;
    return QorServices::Interaction::ask(q, [&]() {
               QorServices::Answer a;
               a.text = QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter, options);
               return a;
           })
        .text;
}

QString rsFileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                           QFileDialog::Options options)
{
    QorServices::Question q;
    q.kind = QorServices::Question::Folder;
    q.title = caption;
    q.text = dir;
    return QorServices::Interaction::ask(q, [&]() {
               QorServices::Answer a;
               a.text = QFileDialog::getExistingDirectory(parent, caption, dir, options);
               return a;
           })
        .text;
}

QStringList rsFileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                           QString* selectedFilter, QFileDialog::Options options)
{
    QorServices::Question q;
    q.kind = QorServices::Question::OpenFile;
    q.title = caption;
    q.text = dir;
    q.detail = filter;
    const QString text = QorServices::Interaction::ask(q, [&]() {
                             QorServices::Answer a;
                             a.text = QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter, options)
                                          .join(QLatin1Char('\n'));
                             return a;
                         })
                             .text;
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString rsFileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter)
{
    QorServices::Question q;
    q.kind = QorServices::Question::SaveFile;
    q.title = caption;
    // Never the folder the program was started from nor its own data folder.
    q.text = QorPlatformApi::Folders::saveProposal(path);
    q.detail = filter;
    return QorServices::Interaction::ask(q, [&]() {
               QorServices::Answer a;
               a.text = QFileDialog::getSaveFileName(parent, caption, q.text, filter);
               return a;
           })
        .text;
}

QLineEdit* rsFileDialog::addFileRow(QWidget* page, QBoxLayout* layout, const QString& fieldName, const QString& caption,
                                    const QString& filter)
{
    auto* row = new QHBoxLayout;
    auto* field = new QLineEdit(page);
    field->setObjectName(fieldName);
    auto* browse = new QPushButton(QStringLiteral("Durchsuchen …"), page);
    row->addWidget(new QLabel(QStringLiteral("Datei:"), page));
    row->addWidget(field, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    QObject::connect(browse, &QPushButton::clicked, page, [page, field, caption, filter] {
        const QString path = getOpenFileName(page, caption, QFileInfo(field->text()).absolutePath(), filter);
        if (!path.isEmpty())
            field->setText(path);
    });
    return field;
}
