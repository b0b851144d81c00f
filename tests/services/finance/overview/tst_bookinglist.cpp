/*
 * Exercises the booking overview's list, accordions, tree and panel as real widgets over a small
 * set of items. A test builds an Overview first, which sets up the case, the source model and the
 * filter proxy, and then puts a view or a single accordion on that proxy. Input arrives through
 * the proxy's filters, a slot or a sent event, and the outcome is read back from the adapter, the
 * model, the local cloud or the recorded dialogs. Testkit objects on the stack stand in for cloud,
 * dialogs and file opening, and are created before the slot that needs them runs. Shared instances
 * outlive a single test, so Overview's destructor and cleanup() reset them.
 */
#include "overviewfixtures.h"
#include "services/finance/overview/bookingoverviewaccordion.h"
#include "services/finance/overview/bookingoverviewbookings.h"
#include "services/finance/overview/bookingoverviewfiltermodel.h"
#include "services/finance/overview/bookingoverviewlistview.h"
#include "services/finance/overview/bookingoverviewproperties.h"
#include "services/finance/overview/bookingoverviewtreeview.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/palette.h"
#include "QorSdkGui/pushbutton.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QClipboard>
#include <QHoverEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

using namespace overviewfixtures;
using QOR::BookingOverviewAccordion;
using QOR::BookingOverviewFilterModel;
using QOR::BookingOverviewListview;
using QOR::BookingOverviewModel;

namespace {

// Reaches a field by its JSON name: the item is written out, the key is replaced or added, and a
// new item is read back. The item passed in stays unchanged, and the copy holds only what toJson()
// writes and fromJson() reads.
BoxItem withJson(const BoxItem& b, const char* key, const QJsonValue& v)
{
    QJsonObject o = b.toJson();
    o[QString::fromLatin1(key)] = v;
    return BoxItem::fromJson(o);
}

// A case of tax year 2019 with the plug-in, the model and its filter over the items.
struct Overview
{
    // Members are built in the order of their declaration, so the case exists before the model is
    // filled. The year container gets the same items before the proxy is connected, so both
    // sources agree once rows become visible through it.
    explicit Overview(const QList<BoxItem>& list) : plugin(bookingfixtures::freshCase()), model(records(list), tree())
    {
        QOR::BoxItemYearContainer::instance()->init(list);
        proxy.setSourceModel(&model);
    }
    // Runs while proxy, model and home are still alive, because members are destroyed only after
    // this body, in reverse order.
    ~Overview() { QOR::BookingOverviewShared::destroy(); }
    QModelIndex alle() const { return group(proxy, QOR::TaxCategory_AlleBuchungen); }
    // An accordion filled with the entry of that id directly below "Alle Buchungen".
    std::unique_ptr<BookingOverviewAccordion> accordion(const QString& id)
    {
        // The accordion gets both indexes of one row: the proxy's and the one mapped back to the
        // model. It is built on this Overview's proxy, so callers declare it after the Overview
        // and it is destroyed first.
        auto a = std::make_unique<BookingOverviewAccordion>(&proxy);
        const QModelIndex p = bookingRow(proxy, alle(), id);
        a->setModelIndexes(p, proxy.mapToSource(p));
        return a;
    }
    // Declared first, so it is in place before freshCase() runs and goes last.
    testkit::TempHome home;
    QOR::OrvikBankingPlugin* plugin;
    BookingOverviewModel model;
    // Declared after the model, so the proxy is destroyed before its source.
    BookingOverviewFilterModel proxy;
};

// Ids run from b0 to b(n-1); even numbers get "Vermieter", odd ones "Stadtwerke". With n = 10 a
// search for "Stadt" therefore leaves b1, b3, b5, b7 and b9, the five entries the typing test
// expects.
QList<BoxItem> manyBookings(int n)
{
    QList<BoxItem> out;
    for (int i = 0; i < n; ++i)
        out << booking(qPrintable(QStringLiteral("b%1").arg(i)), "1010000", "-10.00",
                       i % 2 ? "Stadtwerke" : "Vermieter");
    return out;
}

// Counts the timer events a widget receives.
struct TimerCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The comparison adds 1 for a timer event and 0 for anything else. Only events sent to the
        // watched object itself arrive here, not those of its children.
        count += e->type() == QEvent::Timer;
        // False lets the event go on to the widget. True would swallow the timer, and the delayed
        // rebuild under test would not take place.
        return false;
    }
};

// Shows the list view on the Overview's proxy with "Alle Buchungen" selected. It has to be
// declared after the Overview whose proxy it uses.
struct ShownList
{
    explicit ShownList(Overview& o) : view(&o.proxy)
    {
        // The fixed height matters: the recycling test needs a window that shows only some of its
        // 40 entries.
        view.resize(700, 400);
        view.show();
        QTest::qWaitForWindowExposed(&view);
        // Runs the event loop until the list has its adapter, so the category is selected only
        // once there is something to fill.
        QTRY_VERIFY(view.recyclingList()->adapter());
        view.onCategorySelected(o.alle());
    }
    // findChildren() also returns hidden widgets, so the result counts the accordions that exist
    // under the item area and not just those in view.
    QList<BookingOverviewAccordion*> accordions() const
    {
        return view.recyclingList()->itemArea()->findChildren<BookingOverviewAccordion*>();
    }
    BookingOverviewListview view;
};

} // namespace

class TstBookingList : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and each data row, also after a failed one, so
    // bookings held by the factory do not reach the next run.
    void cleanup() { QOR::BookingFactory::instance()->clear(); }

    // Opens entry 2, scrolls it out of view and back, and expects it open again. The state must be
    // kept with the entry, read here through OpenRole, because the widget itself may have served
    // another entry in between.
    void accordionsAreRecycledAndKeepTheirOpenState()
    {
        Overview o(manyBookings(40));
        ShownList list(o);
        auto* rl = list.view.recyclingList();
        QCOMPARE(list.view.adapter()->itemCount(), 40);
        QCOMPARE(list.view.titleLabel()->text(), QStringLiteral("Alle Buchungen"));
        // Taken before scrolling as the reference for the last check. A value below 40 shows that
        // only part of the entries got a widget.
        const int made = list.accordions().size();
        QVERIFY(made > 0 && made < 40);
        QVERIFY(rl->widgetAt(0));

        auto* third = qobject_cast<BookingOverviewAccordion*>(rl->widgetAt(2));
        QVERIFY(third);
        const int closedHeight = third->height();
        third->accordionPart()->setState(QOR::AccordionOpen);
        // The height may change after the state does, so this polls. widgetAt(2) is asked anew
        // each time and tested for null first, as a position can be without a widget.
        QTRY_VERIFY(rl->widgetAt(2) && rl->widgetAt(2)->height() > closedHeight);
        QVERIFY(o.proxy.data(list.view.adapter()->entries().at(2), QOR::OpenRole).toBool());

        rl->scrollToPosition(39);
        // Position 2 has no widget now, so "third" may no longer stand for that entry. The code
        // below therefore looks the widget up again instead of reusing the pointer.
        QVERIFY(!rl->widgetAt(2));
        QVERIFY(rl->widgetAt(39));
        rl->scrollBar()->setValue(0);
        auto* again = qobject_cast<BookingOverviewAccordion*>(rl->widgetAt(2));
        QVERIFY(again);
        QCOMPARE(again->accordionPart()->state(), int(QOR::AccordionOpen));
        QVERIFY(again->height() > closedHeight);
        // The position property has to be set afresh on reuse; a stale value would tie the widget
        // to the entry it showed before.
        QCOMPARE(again->property("ACCORDION_RECYCLINGLIST_POSITION").toInt(), 2);
        // Scrolling reused the widgets instead of making one per entry.
        QVERIFY(list.accordions().size() <= made + 2);
    }

    // Each keystroke changes the filter at once, but the adapter follows only after a delay that
    // the next keystroke restarts. Five changes may thus cause one timer event and one rebuild,
    // from 10 entries to 5. Clearing the text takes a path without the timer.
    void typingRebuildsOnceAfterTheDelayAndClearingAtOnce()
    {
        Overview o(manyBookings(10));
        ShownList list(o);
        TimerCounter timers;
        list.view.installEventFilter(&timers);
        for (const char* typed : {"S", "St", "Sta", "Stad", "Stadt"}) {
            o.proxy.updateTextFilter(QString::fromLatin1(typed));
            QCoreApplication::processEvents();
        }
        QCOMPARE(list.view.adapter()->itemCount(), 10);   // not yet
        QTRY_COMPARE(list.view.adapter()->itemCount(), 5);
        // Keeps the event loop running after the rebuild, so that a timer left over from an
        // earlier keystroke could still fire and raise the count above 1.
        QTest::qWait(450);
        QCOMPARE(timers.count, 1);

        // One pass of the event loop has to be enough here: the list is back at 10 entries while
        // the timer count stays at 1.
        o.proxy.updateTextFilter(QString());
        QCoreApplication::processEvents();
        QCOMPARE(list.view.adapter()->itemCount(), 10);
        QCOMPARE(timers.count, 1);
    }

    // The first word of "setup" chooses the filter. For "search" the rest is the search text; for
    // "assigned" the digit is only a label, since the test passes a fixed 0. "Strom" matches the
    // purpose of s1, which lies outside the selected category, while "zzz" matches neither item.
    void emptyCategoryTexts_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("text");
        QTest::newRow("filter setting") << "assigned 0"
                                        << "Zu Ihrer Filtereinstellung wurde kein passender Eintrag gefunden. Sie können "
                                           "den Filter ändern, um Einträge anzuzeigen.";
        QTest::newRow("hits elsewhere") << "search Strom"
                                        << "Zu Ihrem Suchbegriff wurde kein passender Eintrag gefunden.<br>Es gibt "
                                           "jedoch Treffer in anderen Kategorien.";
        QTest::newRow("no hits") << "search zzz" << "Zu Ihrem Suchbegriff wurde kein passender Eintrag gefunden.";
    }
    void emptyCategoryTexts()
    {
        QFETCH(QString, setup);
        QFETCH(QString, text);
        BoxItem strom = booking("s1", "1", "-20.00", "Stadtwerke");
        strom.setPurpose({"Strom"});
        Overview o({booking("b1", "1010000"), strom});
        ShownList list(o);
        // "search " is seven characters long, so mid(7) turns "search Strom" into "Strom".
        if (setup.startsWith("assigned"))
            o.proxy.setAssignedFilter(0);
        else
            o.proxy.updateTextFilter(setup.mid(7));
        list.view.onCategorySelected(child(o.proxy, o.alle(), "Arbeitslohn"));
        QCOMPARE(list.view.adapter()->itemCount(), 0);
        // nullLabel() belongs to the derived list class, so the cast relies on the view creating
        // exactly that class; static_cast does not check it at run time.
        auto* label = static_cast<QOR::BookingOverviewRecyclingList*>(list.view.recyclingList())->nullLabel();
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), text);
    }

    // Each row pairs an item with the full menu in its order. Toggle entries name the state they
    // lead to: a used item offers "Als unverwendet markieren", a checked receipt "Als ungeprüft
    // markieren". Category codes 0 and 2 have no "Zur Eingabemaske", and code 2 cannot change its
    // category either.
    void contextMenuFollowsTheEntry_data()
    {
        QTest::addColumn<BoxItem>("item");
        QTest::addColumn<QStringList>("entries");
        BoxItem usedReceipt = receipt("x", "1010000");
        usedReceipt.setAssigned(true);
        QTest::newRow("receipt, used, not checked")
            << usedReceipt
            << QStringList{"Beleg ansehen", "Kategorie ändern", "Als unverwendet markieren", "Zur Eingabemaske",
                           "Als geprüft markieren", "Beleg löschen"};
        QTest::newRow("checked receipt") << receipt("x", "1010000", true)
                                         << QStringList{"Beleg ansehen", "Kategorie ändern", "Als verwendet markieren",
                                                        "Zur Eingabemaske", "Als ungeprüft markieren", "Beleg löschen"};
        QTest::newRow("booking") << booking("x", "1010000")
                                 << QStringList{"Kategorie ändern", "Als verwendet markieren", "Zur Eingabemaske"};
        QTest::newRow("special category") << booking("x", "0")
                                          << QStringList{"Kategorie ändern", "Als verwendet markieren"};
        QTest::newRow("roster receipt") << receipt("x", "2")
                                        << QStringList{"Beleg ansehen", "Als verwendet markieren", "Beleg löschen"};
        // With infoType 2 the receipt loses the entries for viewing and for the usage mark, but
        // can still be checked and deleted.
        QTest::newRow("other year, receipt")
            << withJson(receipt("x", "1010000"), "infoType", 2)
            << QStringList{"Kategorie ändern", "Zur Eingabemaske", "Als geprüft markieren", "Beleg löschen"};
        BoxItem old = booking("x", "1010000");
        // The case is for 2019, so a date in 2018 takes away the usage toggle and leaves the other
        // two entries.
        old.setDate(QDate(2018, 3, 1));
        QTest::newRow("booking of another year") << old << QStringList{"Kategorie ändern", "Zur Eingabemaske"};
    }
    void contextMenuFollowsTheEntry()
    {
        QFETCH(BoxItem, item);
        QFETCH(QStringList, entries);
        QVector<BookingTaxCategory> t = tree();
        // The group at index 1 of this local copy gets category 2, which the "roster receipt" row
        // needs. The accordion must be made after updateModel(), so that its indexes point into
        // the rows built from this tree.
        t[1].addSubCategory(cat("2", "Mein Dienstplan", 2));
        Overview o({item});
        o.model.updateModel(records({item}), t);
        testkit::InteractionScript script;
        // The closing answer has to be queued before the menu opens; no entry is chosen, and only
        // the offered buttons are compared.
        script.answerClose();
        auto a = o.accordion("x");
        a->slotBookingContextMenu();
        QCOMPARE(script.last().kind, QorServices::Question::Menu);
        QCOMPARE(script.last().buttons, entries);
    }

    // No LocalCloud is set up, unlike in the test of the checked mark: the new usage value goes
    // straight to the source model, which reports it once. The booking starts unassigned, so one
    // toggle makes the role true and the header gains its marker widget.
    void usageToggleWritesTheModelOnly()
    {
        Overview o({booking("b1", "1010000")});
        QSignalSpy changed(&o.model, &BookingOverviewModel::dataChangedBooking);
        auto a = o.accordion("b1");
        a->slotToogleSetUsedUnused();
        QCOMPARE(changed.size(), 1);
        QVERIFY(a->sourceIndex().data(QOR::AssignedRole).toBool());
        QCOMPARE(a->findChild<QWidget*>("accheader-isAssigned") != nullptr, true);
    }

    // A failure of 0 means that the cloud call succeeds, and an empty message marks the row that
    // must work without a dialog. The two failing rows differ in cause: one breaks the update
    // call, the other reports a box status of 1.
    void checkedToggleGoesThroughTheCloud_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("boxStatus");
        QTest::addColumn<QString>("message");
        QTest::newRow("success") << 0 << 0 << QString();
        QTest::newRow("cloud error") << int(rsCloudAccessManager::Error::ServerError) << 0
                                     << "Bei der Verarbeitung auf dem Server ist ein Fehler aufgetreten.";
        QTest::newRow("box not set up") << 0 << 1 << "Sie haben die Orvik Belegbox noch nicht eingerichtet.";
    }
    void checkedToggleGoesThroughTheCloud()
    {
        QFETCH(int, failure);
        QFETCH(int, boxStatus);
        QFETCH(QString, message);
        const BoxItem r = receipt("r1", "1010000");
        Overview o({r});
        testkit::LocalCloud cloud;
        cloud.setStatus(0, 0, boxStatus, 0);
        cloud.putItems(BoxItem::Receipt, {r});
        if (failure)
            cloud.fail("updateOrvikBoxItem", failure);
        testkit::InteractionScript script;
        // Only failing rows show a message, which is closed with its first button. The success row
        // queues nothing and later checks that nothing was asked.
        if (!message.isEmpty())
            script.answerButton(0);
        auto a = o.accordion("r1");
        QSignalSpy checked(a.get(), &BookingOverviewAccordion::onChangeChecked);
        a->slotToogleCheckedUnchecked();
        const bool ok = message.isEmpty();
        // Signal, model and cloud have to agree. On failure none of them may have changed, so the
        // model must not keep the new mark when the server refused it.
        QCOMPARE(checked.size(), ok ? 1 : 0);
        QCOMPARE(a->sourceIndex().data(QOR::DocumentCheckedRole).toBool(), ok);
        QCOMPARE(cloud.items(BoxItem::Receipt).first().isDocumentChecked(), ok);
        if (!ok)
            QCOMPARE(script.last().text, message);
        else
            QCOMPARE(script.asked().size(), 0);
    }

    // Runs the same slot twice on one receipt, first cancelled and then confirmed. Cancelling must
    // leave the cloud item in place and emit no onRebuild; confirming removes the item and emits
    // it once.
    void deletingAReceiptAsksFirst()
    {
        const BoxItem r = receipt("r1", "1010000");
        Overview o({r});
        testkit::LocalCloud cloud;
        cloud.setStatus(0, 0, 0, 0);
        cloud.putItems(BoxItem::Receipt, {r});
        auto a = o.accordion("r1");
        QSignalSpy rebuild(a.get(), &BookingOverviewAccordion::onRebuild);
        {
            // The block ends this script before the second one is created, so each round has only
            // its own answer.
            testkit::InteractionScript script;
            script.answerButton("Abbrechen");
            a->slotDeleteDocument();
            QCOMPARE(script.last().title, QStringLiteral("Beleg wirklich löschen?"));
        }
        QCOMPARE(rebuild.size(), 0);
        QCOMPARE(cloud.items(BoxItem::Receipt).size(), 1);
        testkit::InteractionScript script;
        script.answerButton("Löschen");
        a->slotDeleteDocument();
        QCOMPARE(rebuild.size(), 1);
        QVERIFY(cloud.items(BoxItem::Receipt).isEmpty());
    }

    // "-1234.50" becomes "1234,50": the sign is dropped, the point turns into a comma, both
    // decimals stay and no thousands separator is added. The accordion is a temporary that is gone
    // after the statement, while the text remains on the clipboard.
    void clipboardGetsTheAbsoluteAmountWithAComma()
    {
        Overview o({booking("b1", "1010000", "-1234.50")});
        o.accordion("b1")->slotCopyToClipboard();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1234,50"));
    }

    // The sign of the amount selects the caption: -5.00 was paid to an "Empfänger", 5.00 came from
    // an "Auftraggeber". A placeholder shows the reading notice with its file name instead of a
    // payee, and its empty caption skips that check.
    void fillShowsTheEntry_data()
    {
        QTest::addColumn<BoxItem>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("payerCaption");
        QTest::addColumn<bool>("amountShown");
        QTest::newRow("expense") << booking("b1", "1010000", "-5.00", "Stadtwerke") << "Stadtwerke" << "Empfänger" << true;
        QTest::newRow("income") << booking("b1", "1010000", "5.00", "Arbeitgeber") << "Arbeitgeber" << "Auftraggeber" << true;
        BoxItem placeholder = receipt("b1", "1010000");
        placeholder.setPlaceholder(true);
        placeholder.setPerson("scan.pdf");
        QTest::newRow("placeholder") << placeholder << "Inhalte von <b>scan.pdf</b> werden ausgelesen ..." << "" << false;
    }
    void fillShowsTheEntry()
    {
        QFETCH(BoxItem, item);
        QFETCH(QString, title);
        QFETCH(QString, payerCaption);
        QFETCH(bool, amountShown);
        Overview o({item});
        auto a = o.accordion("b1");
        // isVisible() is true only when the parents are shown too, so the button check below needs
        // this.
        a->show();
        QStringList texts;
        for (auto* l : a->findChildren<QOR::Label*>())
            texts << l->text();
        QVERIFY2(texts.contains(title), qPrintable(texts.join(" | ")));
        if (!payerCaption.isEmpty())
            QVERIFY(texts.contains(payerCaption));
        auto* options = a->findChild<QOR::PushButton*>("BookingOptions");
        // "amountShown" is compared with the visibility of the options button. The button carries
        // its booking id even while hidden, as the placeholder row shows.
        QCOMPARE(options->isVisible(), amountShown);
        QCOMPARE(options->property("BOOKING_ID").toString(), QStringLiteral("b1"));
    }

    // Payee, purpose and IBAN come from bank files: markup in them is shown as the text it is,
    // also in the tooltip of a shortened purpose, and links or images never render.
    void bankTextsAreShownAsText()
    {
        const QString markup = QStringLiteral("<a href=\"file:///etc\">Bank</a><img src=\"x.png\">");
        BoxItem b = booking("b1", "1010000", "-5.00");
        // The 300 extra characters make the payee too long for the 400 pixel wide accordion, which
        // forces the shortened form with a tooltip. They also tell it apart from the purpose,
        // which is the markup alone.
        b.setPerson(markup + QString(300, QLatin1Char('x')));
        b.setPurpose({markup});
        b.setIBAN(QStringLiteral("<b>DE12</b>"));
        Overview o({b});
        auto a = o.accordion("b1");
        a->resize(400, 300);
        a->show();
        QVERIFY(QTest::qWaitForWindowExposed(a.get()));
        QStringList shown;
        bool tipSeen = false;
        for (auto* l : a->findChildren<QOR::Label*>()) {
            // Picks the labels that carry one of the planted strings; captions and other labels
            // are not held to the plain text format.
            if (!l->text().contains(QStringLiteral("Bank</a>")) && !l->text().contains(QStringLiteral("<b>DE12")))
                continue;
            shown << l->text();
            // Qt's default, AutoText, would guess from the content and render such a string as
            // rich text, so the format has to be set explicitly.
            QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->objectName() + ": " + l->text()));
            if (!l->toolTip().isEmpty()) {
                QTextDocument tip;
                // Tooltips are parsed as HTML when they look like it. Reading the tip as HTML and
                // getting the label's exact text back proves that its markup was escaped.
                tip.setHtml(l->toolTip());
                QCOMPARE(tip.toPlainText(), l->text());
                tipSeen = true;
            }
        }
        // These checks make sure that purpose, IBAN and payee were all met in the loop; with no
        // matching label it would pass without testing anything.
        QVERIFY2(shown.contains(markup), qPrintable(shown.join(" | ")));   // the purpose
        QVERIFY(std::any_of(shown.begin(), shown.end(), [](const QString& t) { return t.startsWith(QStringLiteral("<b>DE12</b>")); }));
        QVERIFY(std::any_of(shown.begin(), shown.end(), [](const QString& t) { return t.endsWith(QLatin1Char('x')); }));
        QVERIFY(tipSeen);   // the long payee is shortened in the header and tells itself in its tooltip
    }

    // Expected names follow from the title: folders are cut at both kinds of slash, leading dots
    // and control characters go, and "Dokument" replaces a name with nothing left. So
    // "../../../.bashrc.pdf" gives "bashrc.pdf". The stored bytes are the same for each row, so
    // whether a file is opened depends on its name: "Rechnung.pdf<font ...>.desktop" ends in
    // .desktop and is refused.
    void documentsStayInAPrivateFolder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("opened");
        QTest::newRow("plain") << "Rechnung.pdf" << "Rechnung.pdf" << true;
        QTest::newRow("parent folders") << "../../../.bashrc.pdf" << "bashrc.pdf" << true;
        QTest::newRow("windows separators") << "..\\..\\Autostart\\x.png" << "x.png" << true;
        QTest::newRow("control characters") << "a\nb\tc.jpg" << "abc.jpg" << true;
        QTest::newRow("only dots") << ".." << "Dokument" << false;
        QTest::newRow("script") << "start.sh" << "start.sh" << false;
        QTest::newRow("launcher behind markup") << "Rechnung.pdf<font color=#f0f0f0 size=1>.desktop"
                                                << "Rechnung.pdf<font color=#f0f0f0 size=1>.desktop" << false;
    }
    void documentsStayInAPrivateFolder()
    {
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        QFETCH(bool, opened);
        QCOMPARE(QOR::safeDocumentFileName(title), fileName);
        BoxItem b = booking("b1", "1010000");
        b.setDocuments({QOR::BoxDocument("doc-1", title, QString())});
        Overview o({b});
        testkit::LocalCloud cloud;
        cloud.setStatus(0, 0, 0, 0);
        cloud.putDocument("doc-1", "%PDF-1.4 Beleg");
        testkit::ProcessRecorder recorder;
        BookingOverviewListview view(&o.proxy);
        auto a = o.accordion("b1");
        auto* documents = a->findChild<QOR::PushButton*>("BookingDocuments");
        testkit::InteractionScript script;
        // The choice of documents offers the original title as its button, not the cleaned file
        // name. A refused file needs a second answer for the note that follows.
        script.answerButton(title);
        if (!opened)
            script.answerButton("OK");
        view.onShowDocumentsClicked(documents);
        QCOMPARE(script.unexpected(), 0);
        if (!opened) {
            // Other kinds are refused with a note that names the file as text, never as markup.
            QCOMPARE(script.asked().size(), 2);
            QCOMPARE(script.last().buttons, QStringList{"OK"});
            QTextDocument shown;
            // Parsed as HTML, the note must give back the file name letter for letter. An
            // unescaped "<font ...>" would vanish from the plain text and the comparison would
            // fail.
            shown.setHtml(script.last().text);
            QCOMPARE(shown.toPlainText(),
                     QStringLiteral("Die Datei „%1“ ist kein PDF- oder Bilddokument und wird nicht geöffnet.").arg(fileName));
            QVERIFY(recorder.opened().isEmpty());
            return;
        }
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(recorder.opened().size(), 1);
        const QFileInfo file(recorder.opened().first());
        QCOMPARE(file.fileName(), fileName);
        QVERIFY(file.exists());
        // The file must lie in a folder of its own and not directly in the shared temp directory.
        QVERIFY(file.absolutePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(!file.absoluteFilePath().contains(".."));
    }

    // Uses a fresh tree for each width. At 900 pixels the name fits and no popup is created; at
    // 140 it is cut off, and the popup has to be wider than the tree to show it whole.
    void shortenedTreeNameOpensTheHoverPopup()
    {
        Overview o({booking("b1", "1010000")});
        for (int width : {900, 140}) {
            QOR::BookingOverviewTreeView tree;
            tree.setModel(&o.proxy);
            tree.expandAll();
            tree.resize(width, 300);
            tree.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tree));
            // Paints at once, so the rows have been drawn at this width before the hover arrives.
            tree.viewport()->repaint();
            const QModelIndex nicht = group(o.proxy, QOR::TaxCategory_NichtFuerMeineVezave);
            const QPoint at = tree.visualRect(nicht).center();
            QHoverEvent hover(QEvent::HoverMove, at, at);
            QCoreApplication::sendEvent(tree.viewport(), &hover);
            if (width == 900) {
                QVERIFY(!tree.hoverWidget());
            } else {
                QVERIFY(tree.hoverWidget());
                QVERIFY(tree.hoverWidget()->isVisible());
                QVERIFY(tree.hoverWidget()->width() > 140);
                // Over a row that shows its whole name, or once the rows scroll, the popup goes.
                const auto* delegate = static_cast<QOR::BookingOverviewTreeViewDelegate*>(tree.itemDelegate());
                QModelIndex whole;
                // Walks down from the row at the top left until a row's name fits; indexBelow()
                // returns an invalid index after the last row, which ends the search.
                for (QModelIndex i = tree.indexAt(QPoint(5, 5)); i.isValid() && !whole.isValid(); i = tree.indexBelow(i))
                    if (!delegate->isElided(i))
                        whole = i;
                QVERIFY(whole.isValid());
                const QPoint there = tree.visualRect(whole).center();
                QHoverEvent move(QEvent::HoverMove, there, at);
                QCoreApplication::sendEvent(tree.viewport(), &move);
                QVERIFY(!tree.hoverWidget()->isVisible());
                // Brings the popup back, so that the next check sees it hidden by scrolling and
                // not by the move before.
                QCoreApplication::sendEvent(tree.viewport(), &hover);
                QVERIFY(tree.hoverWidget()->isVisible());
                // At a height of 40 the rows no longer fit, which gives the scroll bar a range.
                // Without one, setting the maximum would move nothing.
                tree.resize(140, 40);
                tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum());
                QVERIFY(!tree.hoverWidget()->isVisible());
            }
        }
    }

    // The count badge of a category row holds its whole number with room on both sides.
    void countBadgesShowTheWholeCount_data()
    {
        QTest::addColumn<int>("bookings");
        QTest::newRow("one digit") << 9;
        QTest::newRow("four digits") << 1000;
    }
    // Measures the drawn badge in a screenshot, because the space around the number exists only as
    // pixels. Nine bookings give one digit and 1000 give four, so a badge of fixed width would
    // fail one of the rows.
    void countBadgesShowTheWholeCount()
    {
        QFETCH(int, bookings);
        Overview o(manyBookings(bookings));
        QOR::BookingOverviewTreeView tree;
        tree.setModel(&o.proxy);
        tree.expandAll();
        // The counts are drawn in the overview's own font, whatever the view's font is.
        QFont small = tree.font();
        small.setPointSizeF(6);
        tree.setFont(small);
        tree.resize(260, 300);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const QRect row = tree.visualRect(o.proxy.index(0, 0));
        QVERIFY(row.isValid());
        const QImage img = tree.viewport()->grab().toImage();
        const QColor badge = QOR::Palette::color(QStringLiteral("COLOR_BOOKINGS_COUNT_BACKGROUND"));
        // Along the row's middle, right half: the badge's first and last column and the ink between.
        int badgeLeft = -1, badgeRight = -1, inkLeft = -1, inkRight = -1;
        // Seven pixel rows around the middle are enough to meet the digits and stay away from the
        // badge's upper and lower edge.
        const int top = row.center().y() - 3, bottom = row.center().y() + 3;
        // Only pixels of exactly the badge colour count, so blended edge pixels are left out. The
        // value -1 means "not found yet", and the first hit replaces it.
        for (int y = top; y <= bottom; ++y)
            for (int x = row.center().x(); x <= row.right(); ++x)
                if (img.pixelColor(x, y) == badge) {
                    badgeLeft = badgeLeft < 0 ? x : qMin(badgeLeft, x);
                    badgeRight = qMax(badgeRight, x);
                }
        // Looks for dark pixels between the badge's outer columns only. If no badge was found, the
        // range runs from 0 to -1 and is empty, so the check below fails on badgeLeft.
        for (int y = top; y <= bottom; ++y)
            for (int x = qMax(badgeLeft, 0); x <= badgeRight; ++x)
                if (img.pixelColor(x, y).lightness() < 128) {
                    inkLeft = inkLeft < 0 ? x : qMin(inkLeft, x);
                    inkRight = qMax(inkRight, x);
                }
        QVERIFY(badgeLeft >= 0 && inkLeft >= 0);
        // For example, a badge from 200 to 229 with ink from 204 to 225 leaves 4 pixels on each
        // side and passes; ink starting at 202 leaves 2 and fails.
        QVERIFY2(inkLeft - badgeLeft >= 3 && badgeRight - inkRight >= 3,
                 qPrintable(QStringLiteral("Badge %1..%2, Zahl %3..%4").arg(badgeLeft).arg(badgeRight).arg(inkLeft).arg(inkRight)));
    }

    // Emits the panel's own signal instead of clicking in the tree, which tests the connection to
    // the list alone. The unchecked receipt belongs to both groups: "Alle Buchungen" shows it with
    // the booking, the group of unchecked receipts shows it alone, so the panel no longer has both
    // kinds.
    void panelPassesTheSelectionOn()
    {
        Overview o({booking("b1", "1010000"), receipt("r1", "1010000")});
        QOR::BookingOverviewBookings panel(&o.proxy);
        emit panel.newSelection(o.alle());
        QCOMPARE(panel.listView()->adapter()->itemCount(), 2);
        QVERIFY(panel.hasBookingsAndReceipts());
        emit panel.newSelection(group(o.proxy, QOR::TaxCategory_UngepruefteBelege));
        QCOMPARE(panel.listView()->adapter()->itemCount(), 1);
        QVERIFY(!panel.hasBookingsAndReceipts());
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstBookingList)
#include "tst_bookinglist.moc"
