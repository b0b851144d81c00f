// The backstage's actions on the main window: "Backstage.Modi(N).<verb>", compared in lower case.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/opendialog/opendialog.h"
#include <QRegularExpression>

void rsDroMainWindow::backstageAction(QString action)
{
    const QString lower = action.toLower();
    const QStringList parts = lower.split(QLatin1Char('.'));
    // Exactly three parts are required, which also makes the accesses to parts 1 and 2 below
    // valid.
    if (!lower.startsWith(QLatin1String("backstage.")) || lower.startsWith(QLatin1String("backstage.zuzudidozar"))
        || parts.size() != 3) {
        notHandled("backstageAction", action);
        return;
    }
    // "Backstage.Modi(12).OeffneDueDialog" gives mode 12 and the type TYPE_DUE. A middle part of
    // another form is not refused but gives mode 0.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^modi\\((\\d+)\\)$")).match(parts.at(1));
    const PROGRAM_MODE mode = m.hasMatch() ? m.captured(1).toULong() : 0;
    const QString verb = parts.at(2);

    int type = -1;
    if (verb == QLatin1String("oeffneopendialog"))
        type = OpenDialog::TYPE_OEFFNEN;
    else if (verb == QLatin1String("oeffneduedialog"))
        type = OpenDialog::TYPE_DUE;
    else if (verb == QLatin1String("oeffnemusterfalldialog"))
        type = OpenDialog::TYPE_MUSTERFALL;
    if (type < 0) {
        notHandled("backstageAction", action);
        return;
    }
    // Clears the path of an earlier dialog, so an old choice is not taken for the new one.
    setProperty("PathFromOpenDialog", QString());
    // Deleted later, not at once, because this call may come from an event the old dialog is still
    // handling.
    if (m_OpenDialog)
        m_OpenDialog->deleteLater();
    m_OpenDialog = new OpenDialog(mode, OpenDialog::Type(type), this);
    m_OpenDialog->setWindowModality(Qt::WindowModal);
    m_OpenDialog->show();
}
