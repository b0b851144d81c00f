#include "kgui20/elster/qorelstercertificate.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

QByteArray qorElsterCertificate::pinPruefwert(const QString& pin, const QByteArray& salt)
{
    return ElsterAPI::pinCheckValue(pin, salt);
}

bool qorElsterCertificate::open(QString* why) const
{
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    m_kennung.clear();
    m_name.clear();
    const QString path = m_configuration.getMedium().getPath();
    if (path.isEmpty() || !QFile::exists(path))
        return fail(QStringLiteral("Das Zertifikat %1 wurde nicht gefunden.").arg(QDir::toNativeSeparators(path)));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1024 * 1024)
        return fail(QStringLiteral("Das Zertifikat %1 kann nicht gelesen werden.").arg(QDir::toNativeSeparators(path)));
    QJsonParseError error{};
    const QJsonObject o = QJsonDocument::fromJson(f.readAll(), &error).object();
    const QString kennung = o.value(QStringLiteral("kennung")).toString();
    const QByteArray salt = QByteArray::fromBase64(o.value(QStringLiteral("pinSalz")).toString().toLatin1());
    const QByteArray check = QByteArray::fromBase64(o.value(QStringLiteral("pinPruefwert")).toString().toLatin1());
    if (error.error != QJsonParseError::NoError || !QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{32}$")).match(kennung).hasMatch()
        || salt.isEmpty() || check.isEmpty())
        return fail(QStringLiteral("Die Datei %1 ist kein ELSTER-Zertifikat.").arg(QDir::toNativeSeparators(path)));
    if (m_configuration.getPIN().isEmpty() || pinPruefwert(m_configuration.getPIN(), salt) != check)
        return fail(QStringLiteral("Die PIN des Zertifikats ist falsch."));
    m_kennung = kennung.toUpper();
    m_name = o.value(QStringLiteral("name")).toString();
    return true;
}
