#include "accountmodel.h"
#include "QorSdkGui/font.h"
#include "kcore20/database/rsdatasource.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "kkont20/qordatabasedataquery.h"
#include "qorplatformapi512/testflags.h"
#include <QMimeData>
#include <QVector>

namespace QOR {

namespace {

struct AccountEntry
{
    int number = 0;
    QString text;
    QString toolTip;
    QString searchText;
};

struct AccountClassEntry
{
    QString text;
    QString searchText;
    QVector<AccountEntry> accounts;
};

QString padded(const QString& digits) { return digits.rightJustified(4, QLatin1Char('0')); }

// A class bound as text would compare as text in SQLite; anything but a whole number gives
// no range at all.
bool rangeValue(const QVariant& v, qlonglong& out)
{
    bool ok = false;
    out = v.toString().trimmed().toLongLong(&ok);
    return ok;
}

// Names are looked up only when the id differs from the last one: accounts of a class share them.
class CachedName
{
public:
    template <typename F>
    QString get(qlonglong id, F lookup)
    {
        if (id != m_id) {
            m_id = id;
            m_name = lookup();
        }
        return m_name;
    }

private:
    qlonglong m_id = 0;
    QString m_name;
};

} // namespace

AccountModel::AccountModel(QObject* parent) : QStandardItemModel(parent) {}

void AccountModel::generateData()
{
    clear();
    KontoGlobal* konto = KontoFactory::activeKonto();
    QSqlDatabase* db = konto ? konto->GetDBConnectKonto_Ptr() : nullptr;
    if (!db)
        return;
    const bool tf4 = (QOR::global::rs_getTestFlags() & 0x4) != 0;
    QorDatabaseDataQuery names(db);
    CachedName category, taxKey;

    QVector<AccountClassEntry> classes;
    rsDataSource classQuery(db);
    if (!classQuery.exec(QStringLiteral(
            "SELECT k.* FROM eurKontenklassen k WHERE EXISTS (SELECT 1 FROM eurKontenplan p "
            "WHERE p.Nummer >= k.vonKonto AND p.Nummer <= k.bisKonto) ORDER BY k.vonKonto")))
        return;
    while (classQuery.next()) {
        const rsFields f = classQuery.fields();
        const QString von = f.getString(QStringLiteral("vonKonto"));
        const QString bis = f.getString(QStringLiteral("bisKonto"));
        const QString bezeichnung = f.getString(QStringLiteral("Bezeichnung"));
        AccountClassEntry entry;
        qlonglong from = 0, to = 0;
        if (rangeValue(von, from) && rangeValue(bis, to)) {
            rsDataSource accounts(db);
            accounts.exec(QStringLiteral("SELECT Nummer, Kurzbezeichnung, Bezeichnung, Kategorie, Aktiv, Vezaveautomatik, "
                                         "Vezaveschluessel FROM eurKontenplan WHERE Nummer >= ? AND Nummer <= ? "
                                         "AND Aktiv <> 0 ORDER BY Nummer"),
                          {from, to});
            while (accounts.next()) {
                const rsFields a = accounts.fields();
                AccountEntry acc;
                acc.number = a.getInt(QStringLiteral("Nummer"));
                const QString number = padded(QString::number(acc.number));
                const QString name = a.getString(QStringLiteral("Bezeichnung"));
                acc.text = number + QStringLiteral("   ") + a.getString(QStringLiteral("Kurzbezeichnung"));
                acc.searchText = acc.text + QLatin1Char(' ') + name;
                acc.toolTip = QStringLiteral("<b>%1 %2</b>").arg(number, name);
                const qlonglong kat = a.value(QStringLiteral("Kategorie")).toLongLong();
                const QString katName = category.get(kat, [&] { return names.getKategorieBezeichnung(kat); });
                if (!katName.isEmpty()) {
                    acc.toolTip += QStringLiteral("<br>Kategorie: %1").arg(katName);
                    if (tf4)
                        acc.toolTip += QStringLiteral(" (TF4 ID: %1)").arg(kat);
                }
                const int automatik = a.getInt(QStringLiteral("Vezaveautomatik"));
                const qlonglong key = a.value(QStringLiteral("Vezaveschluessel")).toLongLong();
                if (automatik == 1 && key == 0) {
                    acc.toolTip += QStringLiteral("<br>kein Steuerschlüssel");
                } else if (automatik != 0 && key != 0) {
                    acc.toolTip += automatik == 1 ? QStringLiteral("<br>Steuerschlüssel: ")
                                                  : QStringLiteral("<br>Steuerschlüsselvorbelegung: ");
                    acc.toolTip += taxKey.get(key, [&] { return names.getVezaveschluesselBezeichnung(key, false); });
                    if (tf4)
                        acc.toolTip += QStringLiteral(" (TF4 ID: %1)").arg(key);
                }
                entry.accounts << acc;
                entry.searchText += QLatin1Char(' ') + acc.searchText;
            }
        }
        entry.text = QStringLiteral("%1 - %2 %3").arg(padded(von), padded(bis), bezeichnung);
        if (!entry.accounts.isEmpty())
            classes << entry;
    }

    const QFont classFont = Font::semibold(3);
    for (const AccountClassEntry& c : classes) {
        auto* classItem = new QStandardItem(c.text);
        classItem->setData(classFont, Qt::FontRole);
        classItem->setData(c.searchText, SearchTextRole);
        classItem->setEditable(false);
        classItem->setDragEnabled(false);
        invisibleRootItem()->appendRow(classItem);
        for (const AccountEntry& a : c.accounts) {
            auto* item = new QStandardItem(a.text);
            item->setData(a.toolTip, Qt::ToolTipRole);
            item->setData(a.number, AccountNumberRole);
            item->setData(a.searchText, SearchTextRole);
            item->setEditable(false);
            item->setDragEnabled(true);
            classItem->appendRow(item);
        }
    }
}

QMimeData* AccountModel::mimeData(const QModelIndexList& indexes) const
{
    auto* data = new QMimeData;
    if (indexes.size() != 1)
        return data;
    const QVariant number = indexes.first().data(AccountNumberRole);
    data->setText(number.isValid() ? QString::number(number.toInt()) : QString());
    return data;
}

} // namespace QOR
