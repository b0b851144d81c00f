// Assessment notices between files and the open case: the ELSTER data set, the notice JSON and
// the notice-PDF JSON go into the taxpayer's notice list; the current notice goes out as JSON.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include "qorservices512/messagehinweis.h"
#include <QFile>
#include "QorSdkCore/wholefilewriter.h"
#include <QTextCodec>
#include <QTextStream>
#include <memory>

namespace {
QWidget* mainWidget(QWidget* fallback)
{
    rsCommonApplication* app = rsCommonApplication::instance();
    return app && app->commonMainWidget() ? app->commonMainWidget() : fallback;
}

void fehler(QWidget* parent, const QString& text) { qorMessageError(parent, text, false, QStringLiteral("Fehler")); }
void hinweis(QWidget* parent, const QString& text) { qorMessageHinweis(parent, text, false, QStringLiteral("Hinweis")); }
QString withFile(const QString& text, const QString& path) { return text.arg(path.toHtmlEscaped()); }

// Asks for the file and reads it whole, in the given codec (null: the run's default); false after
// a message (or a cancelled dialog, without one).
bool chooseAndRead(QWidget* parent, const QString& caption, const QString& filter, QString& path, QByteArray& bytes)
{
    path = rsFileDialog::getOpenFileName(parent, caption, QString(), filter);
    if (path.isEmpty())
        return false;
    if (!QFile::exists(path)) {
        fehler(parent, withFile(QStringLiteral("Datei ist nicht vorhanden. [Datei:%1]"), path));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fehler(parent, withFile(QStringLiteral("Datei konnte leider nicht lesend geladen werden. [Datei:%1]"), path));
        return false;
    }
    bytes = f.readAll();
    return true;
}

QString decode(const QByteArray& bytes, bool utf8)
{
    QTextCodec* codec = utf8 ? QTextCodec::codecForName("UTF-8") : QTextCodec::codecForLocale();
    return codec ? codec->toUnicode(bytes) : QString::fromUtf8(bytes);
}

// The taxpayer's notice list, made when the case has none.
DatenBase* taxpayerList(const char* what)
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    DatenBase* list = v ? v->GetDB(QStringLiteral("Losst_[M]\\Bds0001_"), false, true, true) : nullptr;
    if (!list)
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("bdsliste ElsterBDSListe_ sollte vorhanden sein (%1)").arg(QLatin1String(what)));
    return list;
}
} // namespace

void rsDroMainWindow::importVezavebescheidFromFile()
{
    QWidget* parent = mainWidget(this);
    QString path;
    QByteArray bytes;
    if (!chooseAndRead(parent, QStringLiteral("ElsterBescheidDatensatz importieren ..."), QStringLiteral("*.00n;*.*"), path, bytes))
        return;
    ElsterAPI::Error error;
    QString text = decode(bytes, false);
    ElsterAPI::VezavebescheidData data = ElsterAPI::VezavebescheidData::fromString(text, error);
    if (!error.isEmpty()) {
        error = ElsterAPI::Error();
        text = decode(bytes, true);
        data = ElsterAPI::VezavebescheidData::fromString(text, error);
    }
    if (!error.isEmpty()) {
        fehler(parent, ElsterAPI::ErrorHelper::getInfo(error).getText());
        // The unread set stays with its text and its error.
        data.setUnparsedText(text);
    }
    DatenBase* list = taxpayerList("Bescheiddatensatz");
    if (!list) {
        fehler(parent, QStringLiteral("Der Import des ELSTER-Bescheiddatensatzes war fehlerhaft."));
        return;
    }
    const ElsterAPI::Vezavebescheid notice(data, ElsterAPI::VezavebescheidInfo(), ElsterAPI::MetaData(), error);
    ElsterBDSListe_::appendBescheid(list, notice, ElsterAPI::VezavebescheidPDF());
    hinweis(parent, error.isEmpty() ? QStringLiteral("ELSTER-Bescheiddatensatz wurde importiert.")
                                    : QStringLiteral("ELSTER-Bescheiddatensatz wurde mit Fehlern importiert."));
}

void rsDroMainWindow::importVezavebescheidJSONFromFile()
{
    QWidget* parent = mainWidget(this);
    QString path;
    QByteArray bytes;
    if (!chooseAndRead(parent, QStringLiteral("Steuerbescheid-JSON importieren ..."), QStringLiteral("*.json;*.*"), path, bytes))
        return;
    QJsonParseError error;
    ElsterAPI::Vezavebescheid notice = ElsterAPI::Vezavebescheid::fromJson(decode(bytes, true), error);
    if (error.error != QJsonParseError::NoError)
        notice = ElsterAPI::Vezavebescheid::fromJson(decode(bytes, false), error);
    if (error.error != QJsonParseError::NoError) {
        fehler(parent, error.errorString());
        return;
    }
    DatenBase* list = taxpayerList("Vezavebescheid-JSON");
    if (!list) {
        fehler(parent, QStringLiteral("Der Import des Steuerbescheid-JSON hat Fehler verursacht."));
        return;
    }
    ElsterBDSListe_::appendBescheid(list, notice, ElsterAPI::VezavebescheidPDF());
    hinweis(parent, QStringLiteral("Steuerbescheid-JSON wurde erfolgreich importiert."));
}

void rsDroMainWindow::importVezavebescheidPDFFromFile()
{
    QWidget* parent = mainWidget(this);
    QString path;
    QByteArray bytes;
    if (!chooseAndRead(parent, QStringLiteral("Steuerbescheid-PDF-JSON importieren ..."), QStringLiteral("*.json;*.*"),
                       path, bytes))
        return;
    QJsonParseError error;
    ElsterAPI::VezavebescheidPDF pdf = ElsterAPI::VezavebescheidPDF::fromJson(decode(bytes, false), error);
    if (error.error != QJsonParseError::NoError)
        pdf = ElsterAPI::VezavebescheidPDF::fromJson(decode(bytes, true), error);
    // A PDF that could not be read is no notice: nothing is stored.
    if (error.error != QJsonParseError::NoError) {
        fehler(parent, error.errorString());
        return;
    }
    DatenBase* list = taxpayerList("VezavebescheidPDF-JSON");
    if (!list) {
        fehler(parent, QStringLiteral("Der Import des ELSTER-Steuerbescheid-PDF-JSON war fehlerhaft."));
        return;
    }
    ElsterBDSListe_::appendBescheid(list, ElsterAPI::Vezavebescheid(), pdf);
}

void rsDroMainWindow::exportVezavebescheidJSONFromFile()
{
    QWidget* parent = mainWidget(this);
    const QString path = rsFileDialog::getSaveFileName(parent, QStringLiteral("Steuerbescheid-JSON exportieren ..."), QString(),
                                                       QStringLiteral("*.json"));
    if (path.isEmpty())
        return;
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    Losst_* losst = v ? v->Losst() : nullptr;
    ElsterBDSListe_* list = losst ? losst->getListe(0) : nullptr;
    ElsterBDS* current = list ? list->GetAktuellerBescheid() : nullptr;
    const ElsterAPI::Vezavebescheid notice = current ? current->getVezavebescheid() : ElsterAPI::Vezavebescheid();
    if (notice.isEmpty()) {
        hinweis(parent, QStringLiteral("Kein Steuerbescheid verfügbar."));
        return;
    }
    // Written whole or not at all: a failed or short write keeps an earlier file and is reported.
    QOR::WholeFileWriter f(path, QOR::WholeFileWriter::Access::Private);
    if (!f.open()) {
        fehler(parent, withFile(QStringLiteral("Datei konnte leider nicht zum Schreiben geöffnet werden. [Datei:%1]"), path));
        return;
    }
    if (!f.write(notice.toJson(QJsonDocument::Indented).toUtf8()) || !f.commit()) {
        fehler(parent, withFile(QStringLiteral("Datei wurde leider nicht erzeugt. [Datei:%1]"), path));
        return;
    }
    hinweis(parent, QStringLiteral("Steuerbescheid-JSON wurde erfolgreich exportiert."));
}
