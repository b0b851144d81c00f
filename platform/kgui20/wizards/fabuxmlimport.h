#pragma once
#include "kgui20/wizards/rswizzarddialog.h"
#include "kcore20/data/datenbase.h"
#include <QDateTime>
#include <QList>

class FabuGlobal;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

// Import from a mobile logbook ("FabuXmlImportAssi_"). The app's export is an XML file:
// <Fahrtenbuch> with <Fahrzeug kennzeichen marke>, <Fahrer name vorname>, <Fahrt fahrzeug fahrer
// art abfahrt ankunft kmAbfahrt kmAnkunft start ziel zweck> (times ISO, art 1 dienstlich,
// 2 privat, 3 Arbeitsweg) and <Beleg fahrzeug datum betrag text>.
class FabuXmlImportAssi_ : public DatenBase
{
public:
    struct Fahrzeug
    {
        QString kennzeichen, marke;
    };
    struct Fahrer
    {
        QString name, vorname;
    };
    struct Fahrt
    {
        QString fahrzeug, fahrer;   // Kennzeichen; "Name, Vorname"
        int art = 1;
        QDateTime abfahrt, ankunft;
        double kmAbfahrt = 0, kmAnkunft = 0;
        QString start, ziel, zweck;
    };
    struct Beleg
    {
        QString fahrzeug;
        QDate datum;
        double betrag = 0;
        QString text;
    };
    FabuXmlImportAssi_() : DatenBase(QStringLiteral("FabuXmlImportAssi_")) {}
    // Reads the whole file; a damaged file is refused whole (error says where) and what was read
    // before stays.
    bool readFile(const QString& path, QString* error);
    QString file() const { return m_file; }
    QList<Fahrzeug> fahrzeuge() const { return m_fahrzeuge; }
    QList<Fahrer> fahrer() const { return m_fahrer; }
    QList<Fahrt> fahrten() const { return m_fahrten; }
    QList<Beleg> belege() const { return m_belege; }
    // Against the open logbook: vehicles and drivers it holds already, trips that start at the
    // same time with the same vehicle as one of its trips.
    bool isKnownFahrzeug(const Fahrzeug& f) const;
    bool isKnownFahrer(const Fahrer& f) const;
    QList<Fahrt> konflikte() const;
    // Conflicting trips: true replaces the logbook's trip, false keeps it and skips the file's.
    void setErsetzen(bool on) { m_ersetzen = on; }
    bool ersetzen() const { return m_ersetzen; }
    void setBelegeUebernehmen(bool on) { m_belegeUebernehmen = on; }
    bool belegeUebernehmen() const { return m_belegeUebernehmen; }
    // Imports into the open logbook, all or nothing; message receives the text for the user.
    bool import(QString& message);
    static int importCount();

private:
    QString m_file;
    QList<Fahrzeug> m_fahrzeuge;
    QList<Fahrer> m_fahrer;
    QList<Fahrt> m_fahrten;
    QList<Beleg> m_belege;
    bool m_ersetzen = false;
    bool m_belegeUebernehmen = true;
};

class FabuXmlImportAssi : public rsWizzardDialog
{
    Q_OBJECT
public:
    FabuXmlImportAssi(QWidget* parent, const QString& title) : rsWizzardDialog(parent, title) {}
};

// A page of the mobile import: a heading, a text and what the page adds below.
class FabuXmlImportPage : public rsWizzardPage
{
    Q_OBJECT
public:
    FabuXmlImportPage(rsWizzardDialog* wizard, const zResId& resId, const QString& heading, const QString& text);
    FabuXmlImportAssi_* data() const;

protected:
    QLabel* m_text;
};

class FabuXmlImportEinleitungPage : public FabuXmlImportPage
{
    Q_OBJECT
public:
    FabuXmlImportEinleitungPage(rsWizzardDialog* wizard, const zResId& resId);
};

class FabuXmlImportDateiwahlPage : public FabuXmlImportPage
{
    Q_OBJECT
public:
    FabuXmlImportDateiwahlPage(rsWizzardDialog* wizard, const zResId& resId);
    bool checkPage() override;

private:
    QLineEdit* m_file;
};

// Lists what the file holds, marking what the logbook has already.
class FabuXmlImportListPage : public FabuXmlImportPage
{
    Q_OBJECT
public:
    FabuXmlImportListPage(rsWizzardDialog* wizard, const zResId& resId, const QString& heading, const QString& text);

protected:
    QListWidget* m_list;
};

class FabuXmlImportFahrzeugePage : public FabuXmlImportListPage
{
    Q_OBJECT
public:
    FabuXmlImportFahrzeugePage(rsWizzardDialog* wizard, const zResId& resId);
    void enterPage() override;
};

class FabuXmlImportFahrerPage : public FabuXmlImportListPage
{
    Q_OBJECT
public:
    FabuXmlImportFahrerPage(rsWizzardDialog* wizard, const zResId& resId);
    void enterPage() override;
};

class FabuXmlImportKonfliktePage : public FabuXmlImportListPage
{
    Q_OBJECT
public:
    FabuXmlImportKonfliktePage(rsWizzardDialog* wizard, const zResId& resId);
    void enterPage() override;
    bool checkPage() override;

private:
    QCheckBox* m_replace;
};

class FabuXmlImportBelegePage : public FabuXmlImportListPage
{
    Q_OBJECT
public:
    FabuXmlImportBelegePage(rsWizzardDialog* wizard, const zResId& resId);
    void enterPage() override;
    bool checkPage() override;

private:
    QCheckBox* m_take;
};

class FabuXmlImportZusammenfassungPage : public FabuXmlImportPage
{
    Q_OBJECT
public:
    FabuXmlImportZusammenfassungPage(rsWizzardDialog* wizard, const zResId& resId);
    void enterPage() override;
};
