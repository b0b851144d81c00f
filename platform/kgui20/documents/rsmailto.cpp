/*
 * Turns a call's texts into a mailto address and gives that to the desktop. An installed recorder
 * takes the call first, and its answer is returned in place of the desktop's.
 */
#include "kgui20/documents/rsmailto.h"
#include "qorplatformapi512/rslog.h"
#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

namespace {
rsMailToRecorder& recorder()
{
    static rsMailToRecorder r;
    return r;
}
} // namespace

void rs_setMailToRecorder(rsMailToRecorder r) { recorder() = std::move(r); }

QString rs_mailToUrl(const rsMailToCall& call)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(call.recipient.trimmed());
    QUrlQuery query;
    // The texts are encoded beforehand so that characters such as & cannot split the query: "A &
    // B" travels as A%20%26%20B. An empty text adds no item at all.
    if (!call.subject.isEmpty())
        query.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(call.subject)));
    if (!call.body.isEmpty())
        query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(call.body)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

int rs_mailTo(const QString& subject, const QString& body, const QString& attachment, const QString& recipient)
{
    const rsMailToCall call{subject, body, attachment, recipient};
    if (recorder())
        return recorder()(call);
    if (!attachment.isEmpty())
        rs_logWarning(QStringLiteral("rs_mailTo: Anhang wird über mailto nicht übergeben: ") + attachment);
    return QDesktopServices::openUrl(QUrl(rs_mailToUrl(call), QUrl::StrictMode)) ? 1 : 0;
}
