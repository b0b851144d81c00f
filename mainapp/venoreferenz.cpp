// Reference data of the test mode: the calculation reference and its comparison, and the list
// of the case's data paths for the regression runner.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/project.h"
#include "kcore20/projektindex.h"
#include "kcore20/variable.h"
#include "kcore20/vezave.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "qorservices512/message.h"
#include "qorservices512/waitcursor.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString InvalidName = QStringLiteral("Der angegebene Dateiname ist ungültig.");

// Every variable of the case that holds a value, by its data path ("Aa_[M]\Aa0001_\aa1_Vorname"),
// sorted by code unit.
QStringList dataPaths(Vezave* v)
{
    QStringList out;
    QList<const DatenBase*> todo;
    if (v)
        todo << v;
    while (!todo.isEmpty()) {
        const DatenBase* e = todo.takeLast();
        const QString base = e == v ? QString() : e->path() + QLatin1Char('\\');
        for (int i = 0; i < e->vars().size(); ++i)
            if (!e->vars().at(i).isEmpty())
                out << base + e->vars().at(i).name();
        for (const DatenBase* c : e->children())
            todo << c;
    }
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

void rsDroMainWindow::exportReferenzrechnung()
{
    if (getFName().isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), InvalidName);
        return;
    }
    QorServices::WaitCursor wait;
    // The references of the books, the findings and the gross/net calculator belong to their
    // test classes, which this build does not carry.
    if (QOR::Project::isModiActive(0x200) || QOR::Project::isModiActive(0x8) || QOR::Project::isModiActive(0x4000)) {
        QorServices::Message::notAvailable(this);
        return;
    }
    if (!QOR::Project::isModiActive(0x10037))
        return;
    ZeigeVezave* zv = ProjektIndex::activeIndex().getVezaveberechnungPtr();
    if (!zv)
        return;
    zv->setBerechnungNoetig(true);
    TVezave* tv = zv->VezaveBerechnung(true);
    if (!tv)
        return;
    tv->grunddaten().SetTestmodus(true);
    tv->VezaveberechnungAlleVeranlagungsarten(true);
    tv->writeDOMTree(QFileInfo(getFName()), true, false, true, false, false);
    tv->grunddaten().SetTestmodus(false);
    zv->setBerechnungNoetig(true);
}

void rsDroMainWindow::compareReferenzrechnung()
{
    if (getFName().isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), InvalidName);
        return;
    }
    if (QOR::Project::isModiActive(0x200) || QOR::Project::isModiActive(0x4000)) {
        QorServices::Message::notAvailable(this);
        return;
    }
    if (!QOR::Project::isModiActive(0x10037)) {
        // A mode that is never compared is not reported as "no difference".
        QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                      QStringLiteral("Für diesen Programmmodus werden keine Referenzdaten verglichen."));
        return;
    }
    int result = 0;
    {
        QorServices::WaitCursor wait;
        ZeigeVezave* zv = ProjektIndex::activeIndex().getVezaveberechnungPtr();
        TVezave* tv = zv ? zv->VezaveBerechnung(true) : nullptr;
        if (tv)
            result = tv->compareDOMTree(QFileInfo(getFName()), false, false, false, false, false);
    }
    if (result < 0) {
        QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                      QStringLiteral("Zu diesem Fall gibt es keine Referenzdaten, mit denen verglichen werden kann."));
        return;
    }
    QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                  QStringLiteral("Referenzdaten und generierte Daten unterscheiden sich")
                                      + (result == 0 ? QStringLiteral(" nicht") : QString()) + QStringLiteral("."));
}

void rsDroMainWindow::exportVaStReferenzData_Delete()
{
    const QString name = getFName();
    // Without a case file there is no folder and no base name to write under.
    if (name.isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), InvalidName);
        return;
    }
    const QFileInfo fi(name);
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(fi.absolutePath() + QStringLiteral("/Referenz")));
    const QString file = QDir::toNativeSeparators(QDir::cleanPath(folder + QLatin1Char('/') + fi.completeBaseName()
                                                                  + QStringLiteral("_daten_loeschen.txt")));
    QStringList paths;
    {
        QorServices::WaitCursor wait;
        paths = dataPaths(GetVezavePtrGlobal(ProjektIndex::activeIndex()));
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        QorServices::Message::message(this, QStringLiteral("Fehler"),
                                      QStringLiteral("Referenz-Datei konnte nicht geöffnet werden (%1)").arg(file.toHtmlEscaped()));
        return;
    }
    QByteArray bytes;
    for (const QString& p : paths)
        bytes += p.toUtf8() + '\n';
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        QorServices::Message::message(this, QStringLiteral("Fehler"),
                                      QStringLiteral("Referenz-Datei konnte nicht geschrieben werden (%1)").arg(file.toHtmlEscaped()));
        return;
    }
    QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                  QStringLiteral("Referenz-Datei erzeugt:\n\n%1").arg(folder.toHtmlEscaped()));
}
