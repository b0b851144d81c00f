#include "kgui20/elster/rselstercheckoptions.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/text/zdate.h"
#include "qorservices512/message.h"

namespace {
zDate opening()
{
    const zDate d = zDate::fromString(
        rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("ElsterAbgabeAb"), QStringLiteral("Printer")));
    return d.isValid() ? d : zDate(2020, 2, 1);
}

struct Script
{
    int check = -1;
    QString message;
    int update = -1;
};
Script& script()
{
    static Script s;
    return s;
}
const QString Elster = QStringLiteral("Elster");
} // namespace

rsElsterCheckOptions rsElsterCheckOptions::getDefaultValuesFromOtherData(bool kxa)
{
    rsElsterCheckOptions o;
    o.m_kxa = kxa;
    return o;
}

bool rsElsterCheckOptions::isAbgabeMoglich() const { return !(zDate::today() < opening()); }

void qorElsterVersion::showAbgabeNochNichtMoeglich(const rsElsterCheckOptions& options)
{
    QorServices::Message::message(options.parentWidget(), QStringLiteral("Hinweis"),
                                  QStringLiteral("Die Abgabe mit ELSTER ist ab dem %1 möglich.").arg(opening().toString()));
}

void qorElsterVersion::showKXANochNichtMoeglich(const rsElsterCheckOptions& options)
{
    QorServices::Message::message(options.parentWidget(), QStringLiteral("Hinweis"),
                                  QStringLiteral("Der Versand über den Orvik-Versand ist ab dem %1 möglich.")
                                      .arg(opening().toString()));
}

QString qorElsterVersion::installedVersion()
{
    return rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("Version"), Elster, shippedVersion());
}

void qorElsterVersion::setInstalledVersion(const QString& version)
{
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("Version"), Elster, version);
}

QStringList& qorElsterVersion::calls()
{
    static QStringList c;
    return c;
}

void qorElsterVersion::setScripted(int checkAnswer, const QString& checkMessage, int updateAnswer)
{
    script() = Script{checkAnswer, checkMessage, updateAnswer};
}

namespace {
rsElsterCheckOptions& lastOptions()
{
    static rsElsterCheckOptions o;
    return o;
}
} // namespace

rsElsterCheckOptions qorElsterVersion::lastCheckOptions() { return lastOptions(); }

int qorElsterVersion::checkElster(const rsElsterCheckOptions& options, QString& message)
{
    calls() << QStringLiteral("checkElster");
    lastOptions() = options;
    if (script().check >= 0) {
        message = script().message;
        return script().check;
    }
    const QString installed = installedVersion();
    const QString least = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("Mindestversion"), Elster, shippedVersion());
    // Versions are dates written "yyyymmdd", so they compare as texts.
    if (installed.size() != 8 || installed < least) {
        message = QStringLiteral("Die installierte ELSTER-Komponente ist veraltet und kann nicht mehr verwendet werden. "
                                 "Bitte aktualisieren Sie das Programm.");
        return 0;
    }
    return 1;
}

int qorElsterVersion::checkUpdate(const rsElsterCheckOptions&)
{
    calls() << QStringLiteral("checkUpdate");
    if (script().update >= 0)
        return script().update;
    if (rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("ElsterUpdateNoetig"), QStringLiteral("Printer")) == 1)
        return 2;
    const QString announced = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("ServerVersion"), Elster);
    return announced.size() == 8 && announced > installedVersion() ? 2 : 1;
}

QString getElsterVersionString() { return qorElsterVersion::installedVersion(); }

bool isElsterBlocked(const rsElsterCheckOptions&)
{
    return rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("ServerBlockiert"), Elster) == 1;
}
