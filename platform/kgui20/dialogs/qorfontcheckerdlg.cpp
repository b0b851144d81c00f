#include "kgui20/dialogs/qorfontcheckerdlg.h"
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

QOR_FontCheckerDlg::QOR_FontCheckerDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QOR_FontCheckerDlg"));
    setWindowTitle(QStringLiteral("Schriftarten prüfen"));
    auto* layout = new QVBoxLayout(this);
    const QStringList installed = QFontDatabase().families();
    for (const QString& family : {QStringLiteral("Open Sans"), QStringLiteral("Source Sans Pro"), QStringLiteral("DejaVu Sans")}) {
        const bool ok = installed.contains(family, Qt::CaseInsensitive);
        m_results.append({family, ok});
        layout->addWidget(new QLabel(QStringLiteral("%1: %2").arg(family, ok ? QStringLiteral("installiert") : QStringLiteral("fehlt")), this));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
