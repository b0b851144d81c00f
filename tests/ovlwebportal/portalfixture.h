#pragma once
// A clean program with the fake portal component in the program's folder and its script folder.
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "testkit/testkit.h"
#include "vezave/mitgliedddaten.h"
#include "vezave/ovlwebportal.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// Declared here once: the tests of this folder are compiled together.
Q_DECLARE_METATYPE(MitgliedDaten)

class PortalFixture
{
public:
    PortalFixture()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1);
        QDir(m_home->path()).mkpath(QStringLiteral("exe"));
        QDir(m_home->path()).mkpath(QStringLiteral("script"));
        QOR_ApplicationDirectories::setExecutableDir(exeDir());
        qputenv("FAKE_OVL_DIR", scriptDir().toLocal8Bit());
        OvlWebPortal::setTimeouts(0, 0);
    }
    ~PortalFixture()
    {
        OvlWebPortal::setTimeouts(0, 0);
        QOR_ApplicationDirectories::setExecutableDir(QString());
        qunsetenv("FAKE_OVL_DIR");
    }
    QString exeDir() const { return m_home->path() + QStringLiteral("/exe"); }
    QString scriptDir() const { return m_home->path() + QStringLiteral("/script"); }
    // The writable home, where the exchange files go.
    static QString homeDir() { return QDir(QOR_ApplicationDirectories::getWriteableHomeDir()).absolutePath(); }

    // Puts the fake component in place; false when the build did not name it.
    bool installComponent() const
    {
        const QString fake = QString::fromLocal8Bit(qgetenv("FAKE_OVLWEBPORTAL"));
        const QString target = exeDir() + QStringLiteral("/OVLWebPortal.exe");
        QFile::remove(target);
        return !fake.isEmpty() && QFile::copy(fake, target)
               && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Answer of call n (0: every call without its own).
    void answer(int n, const QByteArray& bytes) const { write(n ? QStringLiteral("answer%1.xml").arg(n) : QStringLiteral("answer.xml"), bytes); }
    void mode(int n, const QByteArray& m) const { write(n ? QStringLiteral("mode%1").arg(n) : QStringLiteral("mode"), m); }
    // What call n received: its arguments, then "stdin:<line>".
    QStringList call(int n) const
    {
        QStringList lines = QString::fromUtf8(read(QStringLiteral("call%1.txt").arg(n))).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QByteArray request(int n) const { return read(QStringLiteral("request%1.xml").arg(n)); }
    int calls() const
    {
        int n = 0;
        while (QFile::exists(scriptDir() + QStringLiteral("/call%1.txt").arg(n + 1)))
            ++n;
        return n;
    }
    // Files the exchange left in the writable home.
    QStringList exchangeFiles() const
    {
        return QDir(homeDir()).entryList({QStringLiteral("ovlwebportal*")}, QDir::Files, QDir::Name);
    }

    // "Title: text" of every message box the script was asked.
    static QStringList meldungen(const testkit::InteractionScript& s)
    {
        QStringList out;
        for (const QorServices::Question& q : s.asked())
            if (q.kind == QorServices::Question::MessageBox)
                out << q.title + ": " + q.text;
        return out;
    }
    static Vezave* fall() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
    static void set(const char* path, const DatenTyp& value) { fall()->setValueAt(QString::fromUtf8(path), value); }

    // A case with the required member fields.
    static void stammdaten()
    {
        set("Aa_[M]\\Aa0001_\\aa1_Anrede", DatenTyp("Frau"));
        set("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp("Muster"));
        set("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
        set("Aa_[M]\\Aa0001_\\aa1_Geburtsdatum", DatenTyp(zDate(1964, 8, 12)));
        set("Aa_[M]\\Aa0001_\\aa1_Strasse_Zusammengesetzt", DatenTyp("Hauptstraße 5"));
        set("Aa_[M]\\Aa0001_\\aa1_Postleitzahl", DatenTyp("10115"));
        set("Aa_[M]\\Aa0001_\\aa1_Wohnort", DatenTyp("Berlin"));
        set("Aa_[M]\\Aa0001_\\aa1_Telefon", DatenTyp("030 123456"));
    }

private:
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(scriptDir() + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(scriptDir() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<testkit::TempHome> m_home;
};
