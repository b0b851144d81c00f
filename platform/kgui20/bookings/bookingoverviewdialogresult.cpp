/*
 * Turns a booking's data paths into a column of flat buttons that open input dialogs. The static
 * factory looks up the booking, collects paths and titles as two parallel lists and builds the
 * widget only when there is at least one path. A click opens the dialog first and then emits
 * onClose with the booking id.
 */
#include "kgui20/bookings/bookingoverviewdialogresult.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kcore20/bookings/bookinghelper.h"
#include "kcore20/bookings/boxitemyearcontainer.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace QOR {

BookingOverviewDialogResult* BookingOverviewDialogResult::getPossibleDialogs(QWidget* parent, const QString& bookingId,
                                                                            bool onlyAssigned)
{
    const BoxItem item = BoxItemYearContainer::instance()->getBoxItem(bookingId, -1);
    // An unknown id shows in the returned item not carrying it. The empty id needs its own test,
    // as it would equal the id of an item without one.
    if (item.getID() != bookingId || bookingId.isEmpty())
        return nullptr;
    QStringList paths, titles;
    if (onlyAssigned) {
        // Assigned paths come without titles, so the button shows the path itself.
        paths = item.getDatapathes();
        titles = paths;
    } else {
        for (const BookingPathFragments& f : BookingHelper::datapathFragments(item.getCategory())) {
            paths << f.datapath;
            titles << (f.title.isEmpty() ? f.datapath : f.title);
        }
    }
    if (paths.isEmpty())
        return nullptr;
    return new BookingOverviewDialogResult(parent, bookingId, paths, titles);
}

QWidget* BookingOverviewDialogResult::getKeineMaskenWidget(QWidget* parent, const BoxItem& item)
{
    if (!item.isValid())
        return nullptr;
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("KeineMaskenWidget"));
    label->setWordWrap(true);
    // The label renders HTML, so an unescaped angle bracket in the name would be read as a tag.
    label->setText(QStringLiteral("Für die Kategorie <b>%1</b> gibt es keine passende Eingabemaske.")
                       .arg(item.getCategoryName().toHtmlEscaped()));
    return label;
}

BookingOverviewDialogResult::BookingOverviewDialogResult(QWidget* parent, const QString& bookingId,
                                                         const QStringList& paths, const QStringList& titles)
    : QWidget(parent), m_bookingId(bookingId), m_paths(paths)
{
    setObjectName(QStringLiteral("BookingOverviewDialogResult"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Passende Eingabemasken</b>"), this));
    for (int i = 0; i < paths.size(); ++i) {
        auto* b = new QPushButton(titles.value(i), this);
        b->setFlat(true);
        b->setProperty("DATAPATH", paths.at(i));
        // The path is copied into the lambda, because the paths reference is only good during the
        // constructor while clicks come later.
        connect(b, &QPushButton::clicked, this, [this, path = paths.at(i)] {
            rsMainWidgetFactory::openDialogByDlgPath(path);
            emit onClose(m_bookingId);
        });
        layout->addWidget(b);
    }
}

} // namespace QOR
