#include "kgui20/mainwindow/rslinkaction.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/selectionmessagedetails.h"
#include <QMetaType>
#include <QRegularExpression>
#include <QUrl>
#include <QVariant>
#include <vector>

namespace {
rsLinkAction*& single()
{
    static rsLinkAction* s = nullptr;
    return s;
}

const QString kMainScheme = QStringLiteral("slot:///main/");

struct SlotCall
{
    QByteArray name;
    QList<QByteArray> types;
    QStringList values;
};

// "name(Type=value,Type=value)"; values are percent-decoded.
bool parseCall(const QString& text, SlotCall& call)
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\((.*)\\)$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    call.name = m.captured(1).toLatin1();
    const QString args = m.captured(2);
    if (args.trimmed().isEmpty())
        return true;
    for (const QString& arg : args.split(QLatin1Char(','))) {
        const int eq = arg.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        call.types << QMetaObject::normalizedType(arg.left(eq).trimmed().toLatin1().constData());
        call.values << QUrl::fromPercentEncoding(arg.mid(eq + 1).toUtf8());
    }
    return true;
}
} // namespace

rsLinkAction* rsLinkAction::getSingleInstanz()
{
    if (!single()) {
        single() = new rsLinkAction();
        // Links clicked in the texts of choice boxes come here too.
        QorServices::SelectionMessageDetails::setLinkHandler(
            [](const QString& url) { single()->link(nullptr, url); });
    }
    return single();
}

bool rsLinkAction::hasSingleInstanz() { return single() != nullptr; }

void rsLinkAction::postLinkAction(const QString& url)
{
    QMetaObject::invokeMethod(this, [this, url] { doLinkAction(url); }, Qt::QueuedConnection);
}

void rsLinkAction::link(const QObject* sender, const QString& url, const QString& extra)
{
    if (url.startsWith(kMainScheme)) {
        invokeMainSlot(rs_getCommonMainWindow(), url);
        return;
    }
    emit doLink(sender, url, extra);
}

namespace {
QStringList& handled()
{
    static QStringList l;
    return l;
}
} // namespace

void rsLinkAction::doLinkActionMethod(const QString& url, QObject* sender)
{
    if (url.isEmpty())
        return;
    if (url.startsWith(QLatin1String("help:///")) || url.startsWith(QLatin1String("mbrbrowser:///")))
        handled() << url;
    link(sender, url);
}

QStringList rsLinkAction::handledLinks() { return handled(); }

void rsLinkAction::clearHandledLinks() { handled().clear(); }

bool rsLinkAction::invokeMainSlot(QObject* target, const QString& url)
{
    auto refuse = [&url](const QString& why) {
        rs_logWarning(QStringLiteral("Link abgewiesen (%1): %2").arg(why, url));
        return false;
    };
    if (!url.startsWith(kMainScheme))
        return refuse(QStringLiteral("kein Hauptfenster-Link"));
    SlotCall call;
    if (!parseCall(url.mid(kMainScheme.size()), call) || call.types.size() > 10)
        return refuse(QStringLiteral("unlesbar"));
    QByteArray signature = call.name + '(' + call.types.join(',') + ')';
    signature = QMetaObject::normalizedSignature(signature.constData());
    if (!m_mainSlots.contains(signature))
        return refuse(QStringLiteral("kein freigegebener Slot"));
    if (!target)
        return refuse(QStringLiteral("kein Hauptfenster"));

    std::vector<QVariant> values;
    values.reserve(call.types.size());
    for (int i = 0; i < call.types.size(); ++i) {
        const int id = QMetaType::type(call.types[i].constData());
        QVariant v(call.values[i]);
        if (id == QMetaType::UnknownType || !v.convert(id))
            return refuse(QStringLiteral("Argument %1 unbrauchbar").arg(i + 1));
        values.push_back(v);
    }
    QGenericArgument args[10];
    for (size_t i = 0; i < values.size(); ++i)
        args[i] = QGenericArgument(call.types[int(i)].constData(), values[i].constData());
    const bool ok = QMetaObject::invokeMethod(target, call.name.constData(), Qt::DirectConnection, args[0], args[1], args[2],
                                              args[3], args[4], args[5], args[6], args[7], args[8], args[9]);
    if (!ok)
        return refuse(QStringLiteral("Aufruf fehlgeschlagen"));
    return true;
}
