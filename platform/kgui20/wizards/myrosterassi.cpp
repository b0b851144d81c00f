#include "kgui20/wizards/myrosterassi.h"
#include "kbae20/sks0001_.h"
#include "kcore20/bookings/boxitem.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "qorservices512/message.h"
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const rsAddDatenBaseBuildList regMyRoster(QStringLiteral("MyRosterAssi_"), [] { return new MyRosterAssi_; });
int g_rosterStartups = 0;
// A roster is a few hundred lines; anything far larger is no roster.
constexpr qint64 MaxRosterBytes = 4 * 1024 * 1024;

int rosterYear() { return QOR::global::GetGlobal()->getVezavejahr(); }

QLabel* rosterText(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QString rosterId(const MyRosterAssi_::Dienst& d)
{
    return QStringLiteral("myroster-%1-%2").arg(d.datum.toString(Qt::ISODate), d.beginn.toString(QStringLiteral("hhmm")));
}
} // namespace

int MyRosterAssi_::Dienst::minuten() const
{
    const int m = beginn.secsTo(ende) / 60;
    return m <= 0 ? m + 24 * 60 : m;
}

bool MyRosterAssi_::readFile(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht als Dienstplan übernommen werden: %2").arg(QFileInfo(path).fileName(), why);
        return false;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Sie lässt sich nicht öffnen."));
    if (f.size() > MaxRosterBytes)
        return fail(QStringLiteral("Sie ist zu groß für einen Dienstplan."));
    const QString text = QString::fromUtf8(f.readAll());
    if (f.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Sie lässt sich nicht lesen."));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QList<Dienst> read;
    bool header = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList cols = line.split(QLatin1Char(';'));
        if (!header) {
            if (cols.size() < 4 || cols[0].trimmed().compare(QLatin1String("Datum"), Qt::CaseInsensitive) != 0
                || cols[3].trimmed().compare(QLatin1String("Dienst"), Qt::CaseInsensitive) != 0)
                return fail(QStringLiteral("Die erste Zeile ist nicht die Kopfzeile \"Datum;Beginn;Ende;Dienst;Ort\"."));
            header = true;
            continue;
        }
        const QString where = QStringLiteral("Zeile %1: ").arg(i + 1);
        if (cols.size() < 4 || cols.size() > 5)
            return fail(where + QStringLiteral("Es werden vier oder fünf durch \";\" getrennte Angaben erwartet."));
        Dienst d;
        d.datum = QDate::fromString(cols[0].trimmed(), QStringLiteral("dd.MM.yyyy"));
        d.beginn = QTime::fromString(cols[1].trimmed(), QStringLiteral("hh:mm"));
        d.ende = QTime::fromString(cols[2].trimmed(), QStringLiteral("hh:mm"));
        d.dienst = cols[3].trimmed();
        d.ort = cols.size() > 4 ? cols[4].trimmed() : QString();
        if (!d.datum.isValid())
            return fail(where + QStringLiteral("\"%1\" ist kein Datum (TT.MM.JJJJ).").arg(cols[0].trimmed()));
        if (!d.beginn.isValid() || !d.ende.isValid())
            return fail(where + QStringLiteral("Beginn und Ende müssen Uhrzeiten (hh:mm) sein."));
        if (d.dienst.isEmpty())
            return fail(where + QStringLiteral("Der Dienst ist nicht angegeben."));
        read << d;
    }
    if (!header)
        return fail(QStringLiteral("Sie ist leer."));
    if (read.isEmpty())
        return fail(QStringLiteral("Sie enthält keinen Dienst."));
    m_file = path;
    m_dienste = read;
    return true;
}

QList<MyRosterAssi_::Dienst> MyRosterAssi_::diensteImJahr(int year) const
{
    QList<Dienst> out;
    for (const Dienst& d : m_dienste)
        if (d.datum.year() == year)
            out << d;
    return out;
}

void MyRosterAssi_::clear()
{
    m_file.clear();
    m_dienste.clear();
}

bool MyRosterAssi_::import(int year, QString* message)
{
    const QList<Dienst> dienste = diensteImJahr(year);
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    auto* sks = v ? dynamic_cast<Sks0001_*>(v->GetDB(QString::fromLatin1(Sks0001_::Path), false, true, false, false)) : nullptr;
    if (!sks) {
        *message = QStringLiteral("Der Dienstplan kann nur in einen geöffneten Steuerfall übernommen werden.");
        return false;
    }
    if (dienste.isEmpty()) {
        *message = QStringLiteral("Der Dienstplan enthält keinen Dienst des Jahres %1.").arg(year);
        return false;
    }
    QList<QOR::BoxItem> items;
    for (const Dienst& d : dienste) {
        QJsonObject o;
        o["id"] = rosterId(d);
        o["type"] = QOR::BoxItem::typeToString(QOR::BoxItem::Receipt);
        o["source"] = QOR::BoxItem::bookingSourceToString(QOR::BookingSource::Import);
        o["date"] = d.datum.toString(Qt::ISODate);
        o["time"] = d.beginn.toString(QStringLiteral("hh:mm:ss"));
        o["person"] = d.ort;
        o["bookingText"] = d.dienst;
        o["purpose"] = QJsonArray{d.dienst,
                                  QStringLiteral("%1 – %2 Uhr").arg(d.beginn.toString(QStringLiteral("hh:mm")), d.ende.toString(QStringLiteral("hh:mm"))),
                                  d.ort};
        o["taxCategoryId"] = QOR::BoxItem::TaxCategory_MyRoster;
        o["taxCategoryName"] = QStringLiteral("Dienstplan");
        o["taxYears"] = QJsonArray{year};
        o["documentClass"] = 1;
        items << QOR::BoxItem::fromJson(o);
    }
    int all = 0, added = 0, changed = 0;
    const QOR::ImportBoxItemError e =
        sks->setBoxItems(QOR::UserGlobalId(), QString(), QOR::BoxItem::Receipt, items, sks->categoryTreeVersion(), all, added, changed, true);
    if (e != QOR::ImportBoxItemError::NoError && e != QOR::ImportBoxItemError::NothingChanged) {
        *message = QStringLiteral("Der Dienstplan konnte nicht in den Steuerfall übernommen werden.");
        return false;
    }
    if (e == QOR::ImportBoxItemError::NoError)
        v->SetSichernNoetig();
    *message = QStringLiteral("Aus dem Dienstplan wurden %1 Dienste übernommen; %2 waren bereits im Steuerfall.")
                   .arg(added + changed)
                   .arg(all - added - changed);
    return true;
}

void MyRosterAssi::initStartup()
{
    ++g_rosterStartups;
    if (MyRosterAssi_* d = data())
        d->clear();
}
int MyRosterAssi::startupCount() { return g_rosterStartups; }
MyRosterAssi_* MyRosterAssi::data() const { return dynamic_cast<MyRosterAssi_*>(GetEditDatenPtr()); }

namespace {
MyRosterAssi_* rosterData(const rsWizzardPage* page)
{
    return page->wizard() ? dynamic_cast<MyRosterAssi_*>(page->wizard()->GetEditDatenPtr()) : nullptr;
}
} // namespace

MyRosterPage1::MyRosterPage1(rsWizzardDialog* wizard, const zResId& resId) : rsWizzardPage(wizard, resId)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rosterText(QStringLiteral("<b>Dienstplan importieren</b>"), this));
    layout->addWidget(rosterText(QStringLiteral("Mit diesem Assistenten übernehmen Sie Ihren Dienstplan in den Steuerfall. "
                                                "Die Dienste erscheinen anschließend in der Belegübersicht unter \"Dienstplan\"."),
                                 this));
    layout->addWidget(rosterText(QStringLiteral("Exportieren Sie dazu Ihren Dienstplan als Textdatei mit den Spalten "
                                                "Datum;Beginn;Ende;Dienst;Ort und wählen Sie die Datei hier aus."),
                                 this));
    m_file = rsFileDialog::addFileRow(this, layout, QStringLiteral("rosterFile"), QStringLiteral("Dienstplan auswählen"),
                                      QStringLiteral("Dienstplan (*.csv *.txt);;Alle Dateien (*)"));
    layout->addStretch(1);
}

bool MyRosterPage1::checkPage()
{
    MyRosterAssi_* d = rosterData(this);
    if (!d)
        return false;
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Hinweis"), QStringLiteral("Bitte wählen Sie die Datei Ihres Dienstplans aus."));
        return false;
    }
    QString error;
    if (!d->readFile(path, &error)) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), error);
        return false;
    }
    return true;
}

MyRosterPage2::MyRosterPage2(rsWizzardDialog* wizard, const zResId& resId) : rsWizzardPage(wizard, resId)
{
    auto* layout = new QVBoxLayout(this);
    m_summary = rosterText(QString(), this);
    m_table = new QTableWidget(0, 5, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Beginn"), QStringLiteral("Ende"),
                                        QStringLiteral("Dienst"), QStringLiteral("Ort")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
}

void MyRosterPage2::enterPage()
{
    const MyRosterAssi_* d = rosterData(this);
    const QList<MyRosterAssi_::Dienst> all = d ? d->dienste() : QList<MyRosterAssi_::Dienst>();
    m_table->setRowCount(all.size());
    for (int r = 0; r < all.size(); ++r) {
        const MyRosterAssi_::Dienst& x = all[r];
        const QStringList cells{x.datum.toString(QStringLiteral("dd.MM.yyyy")), x.beginn.toString(QStringLiteral("hh:mm")),
                                x.ende.toString(QStringLiteral("hh:mm")), x.dienst, x.ort};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_summary->setText(QStringLiteral("Die Datei %1 enthält %2 Dienste.").arg(d ? QFileInfo(d->file()).fileName() : QString()).arg(all.size()));
}

MyRosterPage3::MyRosterPage3(rsWizzardDialog* wizard, const zResId& resId) : rsWizzardPage(wizard, resId)
{
    auto* layout = new QVBoxLayout(this);
    m_summary = rosterText(QString(), this);
    layout->addWidget(m_summary);
    layout->addWidget(rosterText(QStringLiteral("Mit \"Fertigstellen\" werden die Dienste in den Steuerfall übernommen."), this));
    layout->addStretch(1);
}

void MyRosterPage3::enterPage()
{
    const MyRosterAssi_* d = rosterData(this);
    const int year = rosterYear();
    const int all = d ? d->dienste().size() : 0;
    const int inYear = d ? d->diensteImJahr(year).size() : 0;
    QString text = QStringLiteral("%1 Dienste des Jahres %2 werden übernommen.").arg(inYear).arg(year);
    if (all > inYear)
        text += QStringLiteral(" %1 Dienste anderer Jahre werden nicht übernommen.").arg(all - inYear);
    m_summary->setText(text);
}

bool MyRosterPage3::checkPage()
{
    MyRosterAssi_* d = rosterData(this);
    if (!d)
        return false;
    QString message;
    const bool ok = d->import(rosterYear(), &message);
    QorServices::Message::message(this, ok ? QStringLiteral("Hinweis") : QStringLiteral("Fehler"), message);
    return ok;
}
