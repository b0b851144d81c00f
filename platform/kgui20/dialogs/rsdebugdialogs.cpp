#include "kgui20/dialogs/rsdebugdialogs.h"
#include "QorSdkCore/wholefilewriter.h"
#include "kcore20/database/dbconnect.h"
#include "kcore20/globalinst.h"
#include "kcore20/text/zdate.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/dialogs/rsmessages.h"
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

rsMonateVezavejahrDebugDlg::rsMonateVezavejahrDebugDlg(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_table(new QTableWidget(12, 4, this))
{
    setObjectName(QStringLiteral("rsMonateVezavejahrDebugDlg"));
    setModal(false);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Monat"), QStringLiteral("Beginn"), QStringLiteral("Ende"), QStringLiteral("Tage")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(480, 420);
    refresh();
}

void rsMonateVezavejahrDebugDlg::refresh()
{
    const int year = QOR::global::GetGlobal()->getVezavejahr_4(0);
    setWindowTitle(QStringLiteral("Monate des Steuerjahres %1").arg(year));
    const QLocale german(QLocale::German, QLocale::Germany);
    const QDate today = zDate::today().toQDate();
    for (int m = 1; m <= 12; ++m) {
        const QDate first(year, m, 1);
        const QDate last(year, m, first.daysInMonth());
        QString name = german.standaloneMonthName(m);
        if (today.year() == year && today.month() == m)
            name += QStringLiteral(" (heute)");
        const QStringList cells{name, german.toString(first, QStringLiteral("dd.MM.yyyy")),
                                german.toString(last, QStringLiteral("dd.MM.yyyy")), QString::number(first.daysInMonth())};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(m - 1, c, new QTableWidgetItem(cells[c]));
    }
}

void rsMonateVezavejahrDebugDlg::showEvent(QShowEvent* event)
{
    refresh();
    QDialog::showEvent(event);
}

rsDatabaseCopyDlg::rsDatabaseCopyDlg(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_slots(new QListWidget(this))
{
    setObjectName(QStringLiteral("rsDatabaseCopyDlg"));
    setWindowTitle(QStringLiteral("Datenbank kopieren"));
    for (int slot = 0; slot < GlobalInst::DbSlotCount; ++slot) {
        const QString path = rs_getDBFilePath(slot);
        if (path.isEmpty())
            continue;
        auto* item = new QListWidgetItem(QStringLiteral("%1: %2").arg(slot).arg(QDir::toNativeSeparators(path)), m_slots);
        item->setData(Qt::UserRole, slot);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* copy = buttons->addButton(QStringLiteral("Kopieren..."), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, [this] { copySelected(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Datenbank:"), this));
    layout->addWidget(m_slots);
    layout->addWidget(buttons);
    resize(640, 400);
}

bool rsDatabaseCopyDlg::copySelected()
{
    QListWidgetItem* item = m_slots->currentItem();
    if (!item) {
        Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Bitte zuerst eine Datenbank auswählen."));
        return false;
    }
    const QString source = rs_getDBFilePath(item->data(Qt::UserRole).toInt());
    if (!QFileInfo::exists(source)) {
        rsError(this, QStringLiteral("Die Datenbank %1 ist nicht vorhanden.").arg(QDir::toNativeSeparators(source)), false,
                QStringLiteral("Fehler"), 0x2000);
        return false;
    }
    const QString target = rsFileDialog::getSaveFileName(this, QStringLiteral("Datenbank kopieren"),
                                                         QFileInfo(source).fileName(), QStringLiteral("Datenbank (*.sqlite)"));
    if (target.isEmpty())
        return false;
    QString error;
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath()
        || !QOR::WholeFileWriter::copy(source, target, &error)) {
        rsError(this, QStringLiteral("Die Datenbank konnte nicht nach %1 kopiert werden.").arg(QDir::toNativeSeparators(target)),
                false, QStringLiteral("Fehler"), 0x2000);
        return false;
    }
    Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Die Datenbank wurde nach %1 kopiert.").arg(QDir::toNativeSeparators(target)));
    return true;
}
