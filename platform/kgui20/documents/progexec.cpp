#include "kgui20/documents/progexec.h"
#include "kcore20/text/rsglobalpath.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/message.h"
#include <QDir>
#include <QFileInfo>

ProgExec::ProgExec(const QString& file, const QString& folder, const QString&, int, int runOption)
{
    const QString relative = QDir::cleanPath(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('/') + file);
    m_path = QorPlatformApi::Folders::confined(QorPlatformApi::Folders::executableDir(), relative);
    m_started = !m_path.isEmpty() && QFileInfo::exists(m_path) && QOR::global::runFile(m_path, runOption);
}

void ProgExec::showError() const
{
    if (m_started)
        return;
    QorServices::Message::message(nullptr, QStringLiteral("Fehler"),
                                  QStringLiteral("Die Datei %1 konnte nicht geöffnet werden.")
                                      .arg(QDir::toNativeSeparators(m_path.isEmpty() ? QStringLiteral("?") : m_path)));
}
