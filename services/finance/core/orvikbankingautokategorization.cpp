#include "services/finance/core/orvikbankingautokategorization.h"
#include "autocategorization/categorizer.h"
#include "kcore20/bookings/bookinghelper.h"
#include "QorSdkCore/filesystemhelper.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/clock.h"
#include <QCryptographicHash>
#include <QFileInfo>
#include <QUuid>
#include <QFile>
#include <sstream>

namespace {

const char* const kSource = "services\\finance\\core\\orvikbankingautokategorization";
int s_lastLoad = -1;

QString& sourceOverride()
{
    static QString s;
    return s;
}

QByteArray sha256Of(QIODevice& d)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&d);
    return h.result();
}

// The extracted file is trusted only while it equals the shipped resource: an older or
// damaged copy from an earlier program version is replaced.
bool fileMatchesResource(const QString& path)
{
    QFile res(OrvikBankingAutokategorization::rulesSource());
    QFile file(path);
    if (!res.open(QIODevice::ReadOnly) || !file.open(QIODevice::ReadOnly))
        return false;
    return res.size() == file.size() && sha256Of(res) == sha256Of(file);
}

bool extract(const QString& path)
{
    return QOR::FileSystemHelper::createFileFromQRC(OrvikBankingAutokategorization::rulesSource(),
                                                   path, false, true);
}

// A file that reads without error but yields no rule (a folder, a cut-off file) is no rule set.
int checked(int result, const autocategorization_manager::categorizer& engine)
{
    return result == 0 && engine.rules().size() == 0 ? -2 : result;
}

int loadFromResource(autocategorization_manager::categorizer& engine)
{
    QFile res(OrvikBankingAutokategorization::rulesSource());
    if (!res.open(QIODevice::ReadOnly))
        return -1;
    std::istringstream in(res.readAll().toStdString());
    return checked(engine.load(in), engine);
}

// "1.234,56" as the engine reads amounts: "1234.56", sign kept.
std::string amountText(const EuroType& amount)
{
    QString t = amount.getText(2, false);
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toStdString();
}

} // namespace

const char* const OrvikBankingAutokategorization::RulesResource = ":/automatik/ZELM_AUTOKATEGORISIERUNG_RULES";
const char* const OrvikBankingAutokategorization::EurRulesResource = ":/automatik/EUR_KONTIERUNG_RULES";

QVector<int> OrvikBankingAutokategorization::doEurKontierung(const QVector<EurUmsatz>& umsaetze)
{
    QVector<int> out(umsaetze.size(), 0);
    if (umsaetze.isEmpty())
        return out;
    // The account rules ship with the program and are read from it: they are not user data.
    autocategorization_manager::categorizer engine;
    engine.set_log_level_none();
    QFile res(QString::fromLatin1(EurRulesResource));
    if (!res.open(QIODevice::ReadOnly)) {
        rs_logError(QStringLiteral("Kontierung: die Regeln der EÜR fehlen"));
        return out;
    }
    std::istringstream in(res.readAll().toStdString());
    if (checked(engine.load(in), engine) != 0) {
        rs_logError(QStringLiteral("Kontierung: die Regeln der EÜR sind nicht lesbar"));
        return out;
    }
    for (int i = 0; i < umsaetze.size(); ++i) {
        const EurUmsatz& u = umsaetze.at(i);
        const autocategorization_manager::types::booking record(
            u.name.toStdString(), u.zweck.toStdString(), amountText(u.betrag), "12", "", u.iban.toStdString(), 7, "0", 100, "0", 0, "",
            -1, -1, 100, "0", autocategorization_manager::types::date(), autocategorization_manager::types::date());
        const int id = engine.categorize(record).id;
        out[i] = id > 0 ? id : 0;
    }
    return out;
}

QString OrvikBankingAutokategorization::rulesPath()
{
    return QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(QStringLiteral("rules.bin"));
}

int OrvikBankingAutokategorization::lastLoadResult() { return s_lastLoad; }

void OrvikBankingAutokategorization::setRulesSource(const QString& path) { sourceOverride() = path; }

QString OrvikBankingAutokategorization::rulesSource()
{
    return sourceOverride().isEmpty() ? QString::fromLatin1(RulesResource) : sourceOverride();
}

QList<QOR::BoxItem> OrvikBankingAutokategorization::doAutokategorization(const QList<QOR::BoxItem>& items)
{
    const QString path = rulesPath();
    if ((!QFile::exists(path) || !fileMatchesResource(path)) && !extract(path))
        qor_logAssert(kSource, __LINE__,
                      QStringLiteral("OrvikBankingAutokategorization::doAutokategorization - rules.bin konnte nicht entpackt werden"));

    autocategorization_manager::categorizer engine;
    engine.set_log_level_none();
    const std::string nativePath = QOR::global::rs_toNativeSeparators(path).toStdString();
    int loaded = checked(engine.load(nativePath), engine);
    if (loaded != 0) {
        rs_logWarning(QStringLiteral("Kategorisierung: rules.bin nicht ladbar (%1), beiseitegelegt und neu entpackt").arg(loaded));
        // Set aside for a look, never loaded again: the next run starts from the shipped rules.
        if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) {
            const QString aside = path + QStringLiteral(".defekt");
            QFile::remove(aside);
            if (!QFile::rename(path, aside))
                QFile::remove(path);
        }
        if (extract(path))
            loaded = checked(engine.load(nativePath), engine);
        if (loaded != 0) {
            rs_logWarning(QStringLiteral("Kategorisierung: rules.bin weiter nicht ladbar (%1), Regeln aus dem Programm").arg(loaded));
            loaded = loadFromResource(engine);
        }
        if (loaded != 0)
            rs_logError(QStringLiteral("Kategorisierung: keine Regeln geladen (%1)").arg(loaded));
    }
    s_lastLoad = loaded;

    QList<QOR::BoxItem> result;
    result.reserve(items.size());
    for (QOR::BoxItem item : items) {
        bool eligible = item.isValid() && item.getType() == QOR::BoxItem::Booking;
        if (eligible && item.getSource() == QLatin1String("BRELQUIST") && !item.getCategory().startsWith(QLatin1Char('0'))) {
            const bool known = !QOR::BookingHelper::getTaxCategoryName(item.getCategory()).isEmpty();
            if (!known)
                qor_logAssert(kSource, __LINE__,
                              QStringLiteral("!QOR::BookingHelper::getTaxCategoryName( l_booking.getCategory() ).isEmpty() "
                                             "Diese Kategorie existiert nicht in unserer Liste! [%1]")
                                  .arg(item.getCategory()));
            else
                eligible = false;
        }
        if (eligible) {
            const autocategorization_manager::types::booking record(
                item.getPerson().toStdString(), item.getPurpose().join(QLatin1Char(' ')).toStdString(),
                amountText(item.getAmount()), "12", "", item.getIBAN().toStdString(), 7, "0", 100, "0", 0, "", -1, -1, 100,
                "0", autocategorization_manager::types::date(), autocategorization_manager::types::date());
            const int id = engine.categorize(record).id;
            // 0 (no rule) and -1 (no rules) are no category: the booking keeps the one it has.
            if (id > 0)
                item.setCategory(QString::number(id, 10));
        }
        result << item;
    }
    return result;
}

namespace {
OrvikBankingAutokategorizationTest s_selfTest;
} // namespace

OrvikBankingAutokategorizationTest::OrvikBankingAutokategorizationTest()
{
    setTexts(QStringLiteral("UNITTEST"), QStringLiteral("OrvikBankingAutokategorizationTest"), QString::fromLatin1(kSource),
             QStringLiteral("T3000"));
}

void OrvikBankingAutokategorizationTest::execute(int)
{
    rs_logInfo(QStringLiteral("%1 %2").arg(firstText(), secondText()));
    run();
}

void OrvikBankingAutokategorizationTest::run()
{
    QString id = QUuid::createUuid().toString();
    id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    const QOR::BoxItem sample(QOR::BoxItem::bookingSourceToString(QOR::BookingSource::Import), id,
                              QOR::BoxItem::TaxCategory_Unkategorisiert,
                              QorPlatformApi::Clock::today().toString(QStringLiteral("dd.MM.yyyy")),
                              QStringLiteral("100.00"), QStringLiteral("Telekom"), QStringLiteral("Telekom Rechnung"),
                              QString(), QString());
    const QList<QOR::BoxItem> source{sample};
    const QList<QOR::BoxItem> result = OrvikBankingAutokategorization::doAutokategorization(source);
    if (OrvikBankingAutokategorization::lastLoadResult() != 0)
        qor_logAssert(kSource, __LINE__,
                      QStringLiteral("Regeldatei nicht geladen (%1)").arg(OrvikBankingAutokategorization::lastLoadResult()));
    if (result.size() != source.size())
        qor_logAssert(kSource, __LINE__, QStringLiteral("Anzahl Source != Anzahl Result"));
    for (const QOR::BoxItem& item : result) {
        bool isNumber = false;
        const long category = item.getCategory().toLong(&isNumber);
        if (!item.isValid())
            qor_logAssert(kSource, __LINE__, QStringLiteral("BoxItem nicht valid"));
        // Only a positive id is a category; "0" and "-1" are the engine's "none".
        else if (item.getCategory() == QOR::BoxItem::TaxCategory_Unkategorisiert
                 || item.getCategory() == QOR::BoxItem::TaxCategory_VezavelicheNichtRelevant || !isNumber
                 || category <= 0)
            qor_logAssert(kSource, __LINE__, QStringLiteral("BoxItem hat keine Kategorie"));
    }
}
