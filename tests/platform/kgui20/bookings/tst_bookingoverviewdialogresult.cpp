// The input dialogs that fit a booking: every category's data path leads to a dialog of the
// navigation that shows the field, and the list of a booking opens it.
#include "kgui20/bookings/bookingoverviewdialogresult.h"
#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using QOR::BoxItem;

namespace {
void collect(const QJsonObject& node, QList<QJsonObject>& out)
{
    for (const QJsonValue& p : node.value(QStringLiteral("datapaths")).toArray()) {
        QJsonObject o = p.toObject();
        o[QStringLiteral("category")] = node.value(QStringLiteral("name"));
        out << o;
    }
    for (const QJsonValue& c : node.value(QStringLiteral("children")).toArray())
        collect(c.toObject(), out);
}

BoxItem booking(const QString& id, const QString& category)
{
    BoxItem b(QStringLiteral("IMPORT"), id, QString(), QStringLiteral("03.04.2020"), QStringLiteral("-10.00"), QString(),
              QString(), QString(), QString());
    b.setCategory(category);
    return b;
}
} // namespace

class TstBookingOverviewDialogResult : public QObject
{
    Q_OBJECT

private slots:
    void everyCategoryPathHasItsDialog()
    {
        QFile f(QStringLiteral(":/booking/taxcategories.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QJsonObject> paths;
        for (const QJsonValue& c : QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("categories")).toArray())
            collect(c.toObject(), paths);
        QVERIFY(!paths.isEmpty());
        QStringList wrong;
        for (const QJsonObject& p : paths) {
            const QString path = p.value(QStringLiteral("path")).toString();
            const rsNaviNode* node = rsNaviTree_::getTree()->getNodeByDataPath(QorServices::NaviPath(path));
            bool shown = false;
            if (node)
                for (const auto& field : node->getFields())
                    shown = shown || path.endsWith(QLatin1Char('\\') + field.first);
            // The flyout names the dialog by the title the category gives it.
            if (!node || !shown || node->getTitle() != p.value(QStringLiteral("title")).toString())
                wrong << p.value(QStringLiteral("category")).toString() + QStringLiteral(": ") + path;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String(", "))));
    }

    // A booking of any year is found; its category's dialogs are offered and one opens.
    void bookingOffersItsDialogs()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        QOR::BoxItemYearContainer::instance()->init({booking(QStringLiteral("b1"), QStringLiteral("4010000")),
                                                     booking(QStringLiteral("b2"), QStringLiteral("4030000"))});
        QWidget parent;
        std::unique_ptr<QOR::BookingOverviewDialogResult> dialogs(
            QOR::BookingOverviewDialogResult::getPossibleDialogs(&parent, QStringLiteral("b1"), false));
        QVERIFY(dialogs);
        QCOMPARE(dialogs->dataPaths(), QStringList{"So_[M]\\Sa0017_\\sa17_Handwerkerkosten"});
        QPushButton* entry = dialogs->findChild<QPushButton*>();
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Haushaltsnahe Dienstleistungen"));
        QSignalSpy closed(dialogs.get(), &QOR::BookingOverviewDialogResult::onClose);
        rsMainWidgetFactory::clearOpenedDialogPaths();
        entry->click();
        QCOMPARE(rsMainWidgetFactory::openedDialogPaths(), dialogs->dataPaths());
        QCOMPARE(closed.count(), 1);
        // The data path opens the dialog that holds it.
        rs_setNaviTree(rsNaviTree_::getTree());
        QVERIFY(rsMainWidgetFactory::openDialogByDlgPath(dialogs->dataPaths().first()));

        // Rent has no input dialog: the hint names the category.
        QVERIFY(!QOR::BookingOverviewDialogResult::getPossibleDialogs(&parent, QStringLiteral("b2"), false));
        const BoxItem rent = QOR::BoxItemYearContainer::instance()->getBoxItem(QStringLiteral("b2"), -1);
        QVERIFY(rent.isValid());
        std::unique_ptr<QWidget> none(QOR::BookingOverviewDialogResult::getKeineMaskenWidget(&parent, rent));
        auto* label = qobject_cast<QLabel*>(none.get());
        QVERIFY(label);
        QVERIFY(label->text().contains(QStringLiteral("keine passende Eingabemaske")));
        QOR::BoxItemYearContainer::instance()->clear();
    }
};

QTEST_MAIN(TstBookingOverviewDialogResult)
#include "tst_bookingoverviewdialogresult.moc"
