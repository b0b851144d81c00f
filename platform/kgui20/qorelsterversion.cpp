#include "qorelsterversion.h"
#include "qorelsterstapeldata.h"
#include "kcore20/rsoptionsglobal.h"
#include "qorservices512/message.h"

namespace {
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

rsElsterCheckOptions rsElsterCheckOptions::getDefaultValuesFromOtherData(bool fromOtherData)
{
    rsElsterCheckOptions o;
    o.fromOtherData = fromOtherData;
    return o;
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

int qorElsterVersion::checkElster(const rsElsterCheckOptions&, QString& message)
{
    calls() << QStringLiteral("checkElster");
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

int qorElsterVersion::checkUpdate()
{
    calls() << QStringLiteral("checkUpdate");
    if (script().update >= 0)
        return script().update;
    const QString announced = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("ServerVersion"), Elster);
    return announced.size() == 8 && announced > installedVersion() ? 2 : 1;
}

QString getElsterVersionString() { return qorElsterVersion::installedVersion(); }

QStringList& qorElsterStapelDlg::calls()
{
    static QStringList c;
    return c;
}

void qorElsterStapelDlg::showDlg(QWidget* parent, const QString& preselection)
{
    calls() << preselection;
    qorElsterStapelData batch;
    const int count = batch.getTableDataPtr() ? batch.getTableDataPtr()->size() : 0;
    QorServices::Message::message(parent, QStringLiteral("ELSTER-Stapel"),
                                  count == 0 ? QStringLiteral("Der ELSTER-Stapel ist leer.")
                                             : QStringLiteral("Im ELSTER-Stapel liegen %1 Erklärungen.").arg(count));
}
