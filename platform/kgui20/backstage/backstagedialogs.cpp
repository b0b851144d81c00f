/*
 * Keeps the registry of backstage pages and builds the online account's commands, menu and page.
 * The registry hands out pages by key or in order of registration and deletes them when it is
 * dropped. The commands come from one table whose offered flags are worked out afresh from the
 * login and the open case. The flyout menu takes only the offered commands, while the account page
 * makes a button for each command and shows or hides it in beforeShow(). Both are snapshots, so
 * they must be refreshed after the login or the open case changes.
 */
#include "kgui20/backstage/backstagedialogs.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/mainwindow/qorcommandlinkflyout.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace QOR {

BackstageDialogsInterface::BackstageDialogsInterface(const QString& key, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_title(title)
{
    // The key doubles as the Qt object name, so the page can also be found with findChild().
    setObjectName(key);
}

BackstageDialogsInterface::~BackstageDialogsInterface() = default;

QLabel* BackstageDialogsInterface::createDialogLabel() { return new QLabel(m_title, this); }

namespace {
// Holding the registry in a static unique_ptr, not as a static object, lets reset() destroy it and
// instance() build a new one later.
std::unique_ptr<BackstageDialogs>& registry()
{
    static std::unique_ptr<BackstageDialogs> r;
    return r;
}
} // namespace

BackstageDialogs* BackstageDialogs::instance()
{
    if (!registry())
        registry().reset(new BackstageDialogs());
    return registry().get();
}

// Pointers obtained from instance() or dialog() before this call must not be used afterwards.
void BackstageDialogs::reset() { registry().reset(); }

BackstageDialogs::~BackstageDialogs()
{
    // Widgets outlive no application: at program exit the pages go with the process.
    if (!QCoreApplication::instance())
        return;
    // A page that its parent widget has already deleted left a null QPointer here, and deleting
    // null does nothing.
    for (const QPointer<BackstageDialogsInterface>& p : qAsConst(m_pages))
        delete p.data();
}

// Takes ownership of the page; a null page is ignored. A different page under the same key is
// deleted first. Registering the same page again keeps it and only moves its key to the end of the
// order.
void BackstageDialogs::registerDialog(BackstageDialogsInterface* page, const QString& key)
{
    if (!page)
        return;
    if (m_pages.contains(key)) {
        if (m_pages.value(key) != page)
            delete m_pages.value(key).data();
        m_order.removeAll(key);
    }
    m_pages.insert(key, page);
    m_order << key;
}

// Gives null both for an unknown key and for a page that has been destroyed since it was
// registered.
BackstageDialogsInterface* BackstageDialogs::dialog(const QString& key) const { return m_pages.value(key).data(); }

// Skips pages that no longer exist, so the result can be shorter than keys().
QList<BackstageDialogsInterface*> BackstageDialogs::dialogs() const
{
    QList<BackstageDialogsInterface*> out;
    for (const QString& k : m_order)
        if (BackstageDialogsInterface* p = dialog(k))
            out << p;
    return out;
}

// ---- The online account's commands and page -------------------------------------------------

namespace {
struct CloudState
{
    bool in = false;
    bool cloudCase = false;
    bool localCase = false;
};

// Reads the state anew on each call. At most one of cloudCase and localCase is set; both stay
// false when there is no main window, no file name, or a local name with no file on disk yet.
CloudState cloudState()
{
    CloudState st;
    st.in = rsCloudAccessManager::getInstance()->isLoggedIn();
    auto* window = qobject_cast<rsProjectMainWindow*>(rs_getCommonMainWindow());
    const QString file = window ? window->getFName(0) : QString();
    st.cloudCase = rsZuzudiDozarUtils::isZuzudiDozarFall(file);
    st.localCase = !file.isEmpty() && !st.cloudCase && QFileInfo::exists(file);
    return st;
}
} // namespace

QList<CloudCommand> cloudCommands()
{
    // All rows are returned, offered or not, because the page looks up its buttons by name and
    // needs the rows that do not apply in order to hide them.
    const CloudState st = cloudState();
    const struct
    {
        const char* name;
        const char* caption;
        const char* command;
        bool offered;
    } rows[] = {
        {"cloudAnmelden", "Am Online-Konto anmelden", "anmelden", !st.in},
        {"cloudInDieCloud", "Offenen Fall ins Online-Konto verschieben", "uploadopenfile", st.in && st.localCase},
        {"cloudAufDiesenRechner", "Offenen Fall auf diesen Rechner verschieben", "downloadopenfile", st.in && st.cloudCase},
        {"cloudHochladen", "Einen Fall dieses Rechners ins Online-Konto hochladen", "uploadnew", st.in},
        {"cloudHerunterladen", "Einen Fall des Online-Kontos auf diesen Rechner verschieben", "remove", st.in},
        {"cloudZertifikatHochladen", "ELSTER-Zertifikat ins Online-Konto hochladen", "uploadelsterzertifikat", st.in},
        {"cloudZertifikatHerunterladen", "ELSTER-Zertifikat aus dem Online-Konto holen", "downloadelsterzertifikat", st.in},
        {"cloudAbmelden", "Abmelden", "abmelden", st.in},
        {"cloudUeber", "Was ist das Online-Konto?", "about", true},
    };
    QList<CloudCommand> out;
    for (const auto& r : rows)
        out << CloudCommand{QLatin1String(r.name), QString::fromUtf8(r.caption),
                            QStringLiteral("slot:///main/backstageAction(QString=backstage.zuzudidozar.%1)").arg(QLatin1String(r.command)),
                            r.offered};
    return out;
}

QString cloudStateText()
{
    const CloudState st = cloudState();
    // The sentence is shown in a QLabel, which would take markup in an account name for rich text.
    const QString account = rsCloudAccessManager::getInstance()->accountName().toHtmlEscaped();
    if (!st.in)
        return QStringLiteral("Sie sind nicht angemeldet. Melden Sie sich an, um Fälle im Online-Konto zu speichern und auf "
                              "einem anderen Rechner weiterzubearbeiten.");
    if (st.cloudCase)
        return QStringLiteral("Angemeldet als %1. Der offene Fall liegt im Online-Konto.").arg(account);
    if (st.localCase)
        return QStringLiteral("Angemeldet als %1. Der offene Fall liegt auf diesem Rechner.").arg(account);
    return QStringLiteral("Angemeldet als %1. Ein Fall, der noch nicht gespeichert ist, kommt erst nach dem Speichern ins "
                          "Online-Konto.")
        .arg(account);
}

void registerCloudMenu()
{
    // The links are fixed at this moment, so call this again after a login, a logout or a move of
    // the case.
    QList<qorCommandLinkFlyout::Link> links;
    for (const CloudCommand& c : cloudCommands())
        if (c.offered)
            links << qorCommandLinkFlyout::Link(c.caption, c.link);
    qorCommandLinkFlyout::registerLinks(QStringLiteral("ZUZUDIDOZAR"), links);
}

OrvikWebCenter::OrvikWebCenter(QWidget* parent)
    : BackstageDialogsInterface(QStringLiteral("orvikweb_center"), QStringLiteral("Orvik Web"), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<h2>Online-Konto</h2>"), this));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("cloudStand"));
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    // Each button sends the account's command; what it does is the main window's.
    for (const CloudCommand& c : cloudCommands()) {
        // A button is made even for a command that is not offered now; beforeShow() decides which
        // ones are visible. The command's name ties the button to its row.
        auto* button = new QPushButton(c.caption, this);
        button->setObjectName(c.name);
        const QString link = c.link;
        connect(button, &QPushButton::clicked, this, [this, link] {
            // The action may destroy this page before it returns. The guard then turns null and
            // the page is not touched again.
            QPointer<OrvikWebCenter> self(this);
            rsLinkAction::getSingleInstanz()->doLinkAction(link);
            // A login, a logout or a move changes what the page offers.
            if (self && self->isVisible())
                self->beforeShow();
        });
        layout->addWidget(button);
        m_buttons.insert(c.name, button);
    }
    layout->addStretch(1);
}

QString OrvikWebCenter::stateText() const { return m_state->text(); }

void OrvikWebCenter::beforeShow()
{
    BackstageDialogsInterface::beforeShow();
    m_state->setText(cloudStateText());
    for (const CloudCommand& c : cloudCommands())
        if (QPushButton* b = m_buttons.value(c.name))
            b->setVisible(c.offered);
}

} // namespace QOR
