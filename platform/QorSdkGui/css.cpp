/*
 * Loads style sheets, fills in palette colours and keeps widgets up to date when the interface
 * mode changes. Applying classes stores their names on the widget as a dynamic property; one
 * shared event filter reads that property again on each mode change event, so no list of styled
 * widgets is needed. Expanded resource sheets are cached for as long as the palette's generation
 * stays the same.
 */
#include "css.h"
#include "QorSdkCore/customevent.h"
#include "palette.h"
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>

namespace QOR {

namespace {
const char* const ClassesProperty = "qorCssClasses";

QString fileOf(const QString& className) { return QStringLiteral(":/css/") + className + QStringLiteral(".css"); }

// Reapplies the sheets of a styled widget when the interface mode changes; one for the program.
class CssReloader : public QObject
{
public:
    static CssReloader* instance()
    {
        // The application object owns the reloader; the QPointer turns null when it is deleted, so
        // a dangling pointer is not handed out.
        static QPointer<CssReloader> r;
        if (!r)
            r = new CssReloader(qApp);
        return r;
    }
    static void load(QWidget* w)
    {
        QString sheet;
        // Sheets are joined in the order of the names, so a later class wins over an equally
        // specific rule of an earlier one.
        for (const QString& c : w->property(ClassesProperty).toStringList())
            sheet += Css::styleSheet(c);
        w->setStyleSheet(sheet);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == CustomEvent::InterfaceModeChange && watched->isWidgetType())
            load(static_cast<QWidget*>(watched));
        return false;   // the widget sees the event as well
    }

private:
    using QObject::QObject;
};
} // namespace

QString Css::styleSheet(const QString& className) { return externalCss(fileOf(className)); }

QString Css::externalCss(const QString& resourcePath)
{
    // Every styled widget asks for its sheet: the resources do not change while the program runs,
    // the colours only with the palette's generation.
    struct Expanded
    {
        int generation;
        QString sheet;
    };
    static QHash<QString, Expanded> cache;
    // Only resource paths are cached; a path on disk is read again on each call.
    const bool cacheable = resourcePath.startsWith(QLatin1Char(':'));
    if (cacheable) {
        const auto it = cache.constFind(resourcePath);
        // An entry from an older generation is skipped here and overwritten at the end.
        if (it != cache.constEnd() && it->generation == Palette::generation())
            return it->sheet;
    }
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString sheet = QString::fromUtf8(f.readAll());
    static const QRegularExpression colour(QStringLiteral("@(COLOR_[A-Z0-9_]+)@"));
    QString out;
    int last = 0;
    for (auto it = colour.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        // For "color: @COLOR_X@;" this copies "color: ", then the colour as #rrggbb, and leaves
        // last at the ";" for the next round or the final copy.
        out += sheet.midRef(last, m.capturedStart() - last);
        out += Palette::color(m.captured(1)).name();
        last = m.capturedEnd();
    }
    out += sheet.midRef(last);
    if (cacheable)
        cache.insert(resourcePath, Expanded{Palette::generation(), out});
    return out;
}

bool Css::hasStyleSheet(const QString& className) { return QFile::exists(fileOf(className)); }

void Css::apply(QWidget* widget, const QStringList& classNames)
{
    if (!widget)
        return;
    // The property also marks a widget that was styled before, so it must be read before the next
    // line sets it.
    const bool installed = widget->property(ClassesProperty).isValid();
    widget->setProperty(ClassesProperty, classNames);
    CssReloader::load(widget);
    if (!installed && qApp)
        widget->installEventFilter(CssReloader::instance());
}

void Css::repolish(QWidget* widget)
{
    if (!widget)
        return;
    // Property selectors are evaluated when a widget is polished, so a changed property shows only
    // after this.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

Css* Css::instance()
{
    static Css css;
    return &css;
}

void Css::setFlag(int index, bool on)
{
    // Other indexes are ignored, which matches flag() returning false for them.
    if (index < 0 || index >= 8)
        return;
    if (on)
        m_flags |= 1u << index;
    else
        m_flags &= ~(1u << index);
}

void Css::interfaceModeChanged()
{
    for (QWidget* w : QApplication::allWidgets()) {
        QEvent e(CustomEvent::InterfaceModeChange);
        QApplication::sendEvent(w, &e);
    }
}

} // namespace QOR
