#pragma once
#include "kgui20/wizards/rswizzarddialog.h"
#include "kcore20/data/datenbase.h"
#include "kgui20/wizards/fabuxmlimport.h"
#include "kgui20/wizards/myrosterassi.h"
#include <QMap>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTemporaryDir;

// The logbook takeover wizard with its data element; the mobile import and the roster import
// have headers of their own. They live beside the wizard frame: their modules sit below it.

// Takeover from an earlier logbook ("FabuDueassiDialog_": mode and source file): the master data
// of a logbook case file (or a bare logbook database) goes into the open logbook; trips, costs and
// fuel bookings stay with their year.
class FabuDueassiDialog_ : public DatenBase
{
public:
    // What can be taken over, each a table of the logbook.
    enum Art { Fahrzeuge, Fahrer, Geschaeftspartner, Orte, Routen, Zwecke, Kostenarten, RegelmaessigeKosten, ArtCount };
    static QString artText(Art art);   // the check box's text
    static QString artName(Art art);   // the short name in counts

    FabuDueassiDialog_();
    ~FabuDueassiDialog_() override;
    void initVars() override;
    int getModus() const { return getValue(QStringLiteral("fdue_Modus")).toInt(); }
    void setModus(int mode) { setValue(QStringLiteral("fdue_Modus"), DatenTyp(mode)); }
    QString getDateiname() const { return getValue(QStringLiteral("fdue_Dateiname")).getText(); }
    void setDateiname(const QString& path) { setValue(QStringLiteral("fdue_Dateiname"), DatenTyp(path)); }
    // Reads the source named by the file name: a damaged or foreign file is refused whole.
    bool readSource(QString* error);
    bool sourceRead() const { return !m_source.isEmpty(); }
    // Rows of each kind in the source.
    int count(Art art) const { return m_counts.value(art, 0); }
    bool isChosen(Art art) const { return m_chosen.value(art, true); }
    void choose(Art art, bool on) { m_chosen[art] = on; }
    // The kinds that go over: the chosen ones and what they need (routes and partners their
    // places, recurring costs their vehicles and cost kinds).
    QList<Art> kinds() const;
    // Carries the takeover out into the open logbook in one transaction; message says what happened.
    bool uebernahme(bool flag, QString* message = nullptr);

private:
    QString m_source;   // the logbook database read (a private copy for a case file)
    std::unique_ptr<QTemporaryDir> m_scratch;
    QMap<int, int> m_counts;
    QMap<int, bool> m_chosen;
};

class FabuDueassiDialog : public rsWizzardDialog
{
    Q_OBJECT
public:
    FabuDueassiDialog(QWidget* parent, const QString& title) : rsWizzardDialog(parent, title) {}
};

#define TELLUMAR_WIZZARD_PAGE(Name)                                                                                    \
    class Name : public rsWizzardPage                                                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        using rsWizzardPage::rsWizzardPage;                                                                            \
    };
#undef TELLUMAR_WIZZARD_PAGE

// Introduction and the choice of the earlier logbook.
class FabuDueassiPage00 : public rsWizzardPage
{
    Q_OBJECT
public:
    FabuDueassiPage00(rsWizzardDialog* wizard, const zResId& resId);
    bool checkPage() override;

private:
    QLineEdit* m_file;
};

// What the earlier logbook holds.
class FabuDueassiPage01 : public rsWizzardPage
{
    Q_OBJECT
public:
    FabuDueassiPage01(rsWizzardDialog* wizard, const zResId& resId);
    void enterPage() override;
    bool checkPage() override;

private:
    QLabel* m_text;
    bool m_ok = false;
};

// What is taken over.
class FabuDueassiPage02 : public rsWizzardPage
{
    Q_OBJECT
public:
    FabuDueassiPage02(rsWizzardDialog* wizard, const zResId& resId);
    void enterPage() override;
    bool checkPage() override;

private:
    QList<QCheckBox*> m_boxes;
};

// Summary; finishing takes it over.
class FabuDueassiPage03 : public rsWizzardPage
{
    Q_OBJECT
public:
    FabuDueassiPage03(rsWizzardDialog* wizard, const zResId& resId);
    void enterPage() override;

private:
    QLabel* m_text;
};
