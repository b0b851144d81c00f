#pragma once
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace QOR {

// A page of the framework's backstage. Each page has a key under which the registry keeps it.
class BackstageDialogsInterface : public QWidget
{
    Q_OBJECT
public:
    explicit BackstageDialogsInterface(const QString& key, const QString& title, QWidget* parent = nullptr);
    ~BackstageDialogsInterface() override;

    QString DialogKey() const { return m_key; }
    virtual void beforeShow() { ++m_shows; }
    virtual void beforeClose() {}
    virtual void refresh() {}
    virtual QScrollArea* getScrollArea() { return nullptr; }
    virtual QString DialogTitle() const { return m_title; }
    virtual void setDialogTitle(const QString& title) { m_title = title; }
    virtual QLabel* createDialogLabel();
    virtual void setRecentfilesEnabled(bool on) { m_recentFiles = on; }

    int shows() const { return m_shows; }
    bool recentfilesEnabled() const { return m_recentFiles; }

private:
    QString m_key;
    QString m_title;
    int m_shows = 0;
    bool m_recentFiles = true;
};

// The registry of the backstage pages; it owns the pages registered with it.
class BackstageDialogs
{
public:
    static BackstageDialogs* instance();
    // Tests: drop the registry and its pages; the next instance() starts empty.
    static void reset();

    // Keeps page under key (a page already registered under that key is replaced).
    void registerDialog(BackstageDialogsInterface* page, const QString& key);
    BackstageDialogsInterface* dialog(const QString& key) const;
    // Keys in the order of registration.
    QStringList keys() const { return m_order; }
    QList<BackstageDialogsInterface*> dialogs() const;
    ~BackstageDialogs();

private:
    BackstageDialogs() = default;
    QStringList m_order;
    QMap<QString, QPointer<BackstageDialogsInterface>> m_pages;
};

#define QOR_BACKSTAGE_PAGE(Name, Key, Title)                                                                 \
    class Name : public BackstageDialogsInterface                                                            \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Name(QWidget* parent = nullptr) : BackstageDialogsInterface(QStringLiteral(Key), Title, parent) {} \
    };

// The online account's commands ("backstage.zuzudidozar.<command>") as the file menu offers
// them: offered says whether the command applies now (logged in or not, where the open case lies).
struct CloudCommand
{
    QString name;
    QString caption;
    QString link;
    bool offered = false;
};
QList<CloudCommand> cloudCommands();
// Where the user stands with the account and the open case, in a sentence.
QString cloudStateText();
// Puts the commands that apply now into the command-link flyout "ZUZUDIDOZAR" (the start
// center's and the ribbon's menu of the account), which lists what was registered last.
void registerCloudMenu();

// Pages of the first edition line.
// The online account's page: what the account holds of the open case and the account's commands
// ("backstage.zuzudidozar.<command>"), each as a button that shows only where it applies.
class OrvikWebCenter : public BackstageDialogsInterface
{
    Q_OBJECT
public:
    explicit OrvikWebCenter(QWidget* parent = nullptr);
    void beforeShow() override;
    QString stateText() const;

private:
    QLabel* m_state = nullptr;
    QMap<QString, QPushButton*> m_buttons;
};
QOR_BACKSTAGE_PAGE(NewOpenFileDialog, "newopenfile", QStringLiteral("Neu / Öffnen"))
QOR_BACKSTAGE_PAGE(RecentfilesNewsDialog, "recentfiles_news", QStringLiteral("Zuletzt verwendet"))
QOR_BACKSTAGE_PAGE(ElsterstapelDialog, "elsterstapel", QStringLiteral("ELSTER-Stapelversand"))
QOR_BACKSTAGE_PAGE(FallinfoCenter, "fallinfo_center", QStringLiteral("Fallinfo"))
QOR_BACKSTAGE_PAGE(FallinfoRight, "fallinfo_right", QStringLiteral("Fallinfo"))
QOR_BACKSTAGE_PAGE(OrvikWebRight, "orvikweb_right", QStringLiteral("Orvik Web"))
QOR_BACKSTAGE_PAGE(VenoHilfe, "venohilfe", QStringLiteral("Hilfe"))
QOR_BACKSTAGE_PAGE(VenoInfo, "venoinfo", QStringLiteral("Info"))
QOR_BACKSTAGE_PAGE(ElsterstapelHilfe, "elsterstapel_hilfe", QStringLiteral("Hilfe zum Stapelversand"))
// Pages of the second edition line.
QOR_BACKSTAGE_PAGE(TaxOpenNewBeleg, "taxopennew_beleg", QStringLiteral("Belege"))
QOR_BACKSTAGE_PAGE(TaxOpenNewEst, "taxopennew_est", QStringLiteral("Einkommensteuer"))
QOR_BACKSTAGE_PAGE(TaxOpenNewEue, "taxopennew_eue", QStringLiteral("EÜR"))
QOR_BACKSTAGE_PAGE(TaxOpenNewFabu, "taxopennew_fabu", QStringLiteral("Fahrtenbuch"))
QOR_BACKSTAGE_PAGE(TaxOpenNewFrei, "taxopennew_frei", QStringLiteral("Freibetrag"))
QOR_BACKSTAGE_PAGE(TaxOpenNewGef, "taxopennew_gef", QStringLiteral("Feststellung"))
QOR_BACKSTAGE_PAGE(TaxOpenNewGehalt, "taxopennew_gehalt", QStringLiteral("Gehalt"))
QOR_BACKSTAGE_PAGE(TaxOpenNewGst, "taxopennew_gst", QStringLiteral("Gewerbesteuer"))
QOR_BACKSTAGE_PAGE(TaxOpenNewUst, "taxopennew_ust", QStringLiteral("Umsatzsteuer"))
QOR_BACKSTAGE_PAGE(TaxOpenNewVa, "taxopennew_va", QStringLiteral("Umsatzsteuer-Voranmeldung"))
QOR_BACKSTAGE_PAGE(TaxNewsfeed, "taxnewsfeed", QStringLiteral("Neuigkeiten"))
QOR_BACKSTAGE_PAGE(WebinarFexa, "webinarfexa", QStringLiteral("Webinare"))

#undef QOR_BACKSTAGE_PAGE

} // namespace QOR
