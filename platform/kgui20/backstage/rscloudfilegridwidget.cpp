#include "kgui20/backstage/rscloudfilegridwidget.h"
#include "qorservices512/message.h"
#include <QGridLayout>

rsCloudFileGridWidget::rsCloudFileGridWidget(int buttonStyle, QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
    , m_style(buttonStyle)
{
    m_grid->setContentsMargins(10, 10, 10, 10);
    m_grid->setSpacing(10);
}

void rsCloudFileGridWidget::setFileList(const QList<qorDateiXmlEntry>& entries, bool forTakeover)
{
    m_forTakeover = forTakeover;
    QList<rsFileButton*> buttons;
    for (const qorDateiXmlEntry& e : entries)
        buttons << new rsFileButton(e, this, m_style);
    place(buttons);
}

void rsCloudFileGridWidget::setFileList(const QList<cloudFile>& files, rsCloudFileDialog::Type, bool forTakeover)
{
    m_forTakeover = forTakeover;
    QList<rsFileButton*> buttons;
    for (const cloudFile& f : files)
        buttons << new rsFileButton(f, this, m_style);
    place(buttons);
}

void rsCloudFileGridWidget::setMusterfaelle()
{
    QList<rsFileButton*> buttons;
    for (int kind = 1; kind <= 5; ++kind)
        buttons << rsFileButton::musterfall(kind, this, m_style);
    place(buttons);
}

void rsCloudFileGridWidget::place(const QList<rsFileButton*>& buttons)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    int i = 0;
    for (rsFileButton* b : buttons) {
        b->setFixedHeight(120);
        connect(b, &QAbstractButton::clicked, this, [this, b] { emit buttonClicked(b); });
        connect(b, &rsFileButton::togglePinn, this, &rsCloudFileGridWidget::togglePinn);
        connect(b, &rsFileButton::entryChanged, this, &rsCloudFileGridWidget::entryChanged);
        m_grid->addWidget(b, i / Columns, i % Columns, Qt::AlignLeft | Qt::AlignTop);
        m_buttons << b;
        ++i;
    }
    m_grid->setRowStretch(m_grid->rowCount(), 1);
    m_grid->setColumnStretch(Columns, 1);
}

bool rsCloudFileDialog::shouldCloseFile(const QString&, int)
{
    return QorServices::Message::yesNoQuestion(nullptr, QStringLiteral("Datei geöffnet"),
                                               QStringLiteral("Diese Datei ist noch auf einem anderen Rechner geöffnet. Möchten Sie "
                                                              "sie trotzdem hier öffnen? Änderungen am anderen Rechner gehen dann "
                                                              "verloren."),
                                               false);
}
