#include "opendialog.h"
#include "kcore20/modititle.h"
#include "kcore20/rsoptionsglobal.h"
#include "kcore20/venoini.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/rscommonmainwindow.h"
#include "qorservices512/interaction.h"
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

OpenDialog::OpenDialog(PROGRAM_MODE mode, OpenDialog::Type type, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_type(type)
{
    setObjectName(QStringLiteral("OpenDialog"));
    setWindowTitle(titleFor(mode, type));
    auto* layout = new QHBoxLayout(this);
    m_pages = new QListWidget(this);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_pages);
    layout->addWidget(m_stack, 1);

    m_pages->addItem(QStringLiteral("Zuletzt verwendet"));
    m_stack->addWidget(new QWidget(m_stack));

    m_pages->addItem(QStringLiteral("Computer"));
    auto* computer = new QWidget(m_stack);
    auto* browse = new QPushButton(QStringLiteral("Durchsuchen ..."), computer);
    (new QVBoxLayout(computer))->addWidget(browse);
    connect(browse, &QPushButton::clicked, this, &OpenDialog::chooseFromComputer);
    m_stack->addWidget(computer);

    connect(m_pages, &QListWidget::currentRowChanged, m_stack, &QStackedWidget::setCurrentIndex);
    connect(this, &OpenDialog::ergebnis, this, &OpenDialog::setErgebnis);
    m_pages->setCurrentRow(0);
}

QString OpenDialog::titleFor(PROGRAM_MODE mode, int type)
{
    if (type == Musterfall)
        return QStringLiteral("Musterfall öffnen");
    const QString title = QOR::global::rs_modi2ModiTitle(mode);
    if (type == Datenuebernahme || type == DatenuebernahmeOhneSeiten)
        return title + QStringLiteral(" - Datenübernahme");
    return title + QStringLiteral(" öffnen");
}

void OpenDialog::selectComputerPage()
{
    const QList<QListWidgetItem*> found = m_pages->findItems(QStringLiteral("Computer"), Qt::MatchExactly);
    if (!found.isEmpty() && m_pages->row(found.first()) > 0)
        m_pages->setCurrentItem(found.first());
}

QString OpenDialog::currentPageName() const
{
    return m_pages->currentItem() ? m_pages->currentItem()->text() : QString();
}

void OpenDialog::setErgebnis(const QString& path) { m_ergebnis = path; }

void OpenDialog::chooseRecentFile(const QString& path)
{
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"),
                                                     QStringLiteral("Private"), path);
    VenoIni::getInstance()->writeString(VenoIni::mainSection(), QStringLiteral("LastProject"), path);
    emit ergebnis(path);
    if (QObject* main = rs_getCommonMainWindow())
        QMetaObject::invokeMethod(main, "slotHandleModiSelection", Qt::QueuedConnection, Q_ARG(PROGRAM_MODE, m_mode),
                                  Q_ARG(ulong, 1316ul), Q_ARG(QString, QStringLiteral("NOTAVAILABLE")));
    accept();
}

void OpenDialog::chooseFromComputer()
{
    QorServices::Question q;
    q.kind = QorServices::Question::OpenFile;
    q.title = windowTitle();
    q.text = QStringLiteral("Datei auswählen");
    const QorServices::Answer a = QorServices::Interaction::ask(q, [this] {
        QorServices::Answer real;
        real.text = QFileDialog::getOpenFileName(this, windowTitle());
        return real;
    });
    if (a.text.isEmpty())
        return;
    emit ergebnis(a.text);
    accept();
}
