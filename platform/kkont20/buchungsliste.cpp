#include "kkont20/buchungsliste.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "kcore20/data/eurotype.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

const char* const BuchungslisteDialog::DlgPath = "KONT_B[M]\\BUCH010";

namespace {
const QStringList& buchungslisteColumns()
{
    static const QStringList c{QStringLiteral("Nr."),          QStringLiteral("Belegdatum"), QStringLiteral("Belegnummer"),
                               QStringLiteral("Buchungstext"), QStringLiteral("Konto"),      QStringLiteral("Gegenkonto"),
                               QStringLiteral("Betrag"),       QStringLiteral("Soll/Haben")};
    return c;
}

QString buchungslisteDate(const QString& iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

struct BuchungslisteRegistration
{
    BuchungslisteRegistration() { BuchungslisteDialog::registerDialog(); }
};
BuchungslisteRegistration buchungslisteRegistration;
} // namespace

BuchungslisteDialog::BuchungslisteDialog(QWidget* parent) : DBDialog(parent), m_table(new QTableWidget(this))
{
    setOrgCaption(QStringLiteral("Buchungen"));
    setWindowTitle(QStringLiteral("Buchungen"));
    setDlgPath(QString::fromLatin1(DlgPath));
    m_table->setColumnCount(buchungslisteColumns().size());
    m_table->setHorizontalHeaderLabels(buchungslisteColumns());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    resize(900, 500);
    fill();
}

void BuchungslisteDialog::updateDataTable()
{
    DBDialog::updateDataTable();
    fill();
}

void BuchungslisteDialog::fill()
{
    m_table->setRowCount(0);
    KontoGlobal* konto = KontoFactory::activeKonto();
    QSqlDatabase* db = konto ? konto->GetDBConnectKonto_Ptr() : nullptr;
    setDataSource(rsDataSource(db));
    rsDataSource* source = GetDataSource();
    if (!db || !source->exec(QStringLiteral(
                   "SELECT v.Buchungsnummer, v.Belegdatum, v.Belegnummer, z.Buchungstext, z.Konto, z.Gegenkonto, z.Betrag, "
                   "z.Haben FROM eurVerbucht v JOIN eurVerbuchtBuchungszeilen z ON z.Buchungsnummer = v.Buchungsnummer "
                   "ORDER BY v.Belegdatum, v.Buchungsnummer, z.ID")))
        return;
    while (source->next()) {
        const rsFields f = source->fields();
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        const QStringList cells{f.getString(QStringLiteral("Buchungsnummer")),
                                buchungslisteDate(f.getString(QStringLiteral("Belegdatum"))),
                                f.getString(QStringLiteral("Belegnummer")),
                                f.getString(QStringLiteral("Buchungstext")),
                                f.getString(QStringLiteral("Konto")),
                                f.getString(QStringLiteral("Gegenkonto")),
                                EuroType::fromCent(f.value(QStringLiteral("Betrag")).toLongLong()).getText(),
                                f.getInt(QStringLiteral("Haben")) ? QStringLiteral("Haben") : QStringLiteral("Soll")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c == 0 || c == 4 || c == 5 || c == 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, c, item);
        }
    }
    m_table->resizeColumnsToContents();
}

void BuchungslisteDialog::registerDialog()
{
    rsDialogFactory::registerDialog(QString::fromLatin1(DlgPath),
                                    [](QWidget* parent, rsNaviNode*) -> zWinDialog* { return new BuchungslisteDialog(parent); });
}
