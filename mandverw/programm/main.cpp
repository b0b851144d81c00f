// The client-management program: clients, their cases and the hand-over of a case to the tax
// program. "--fall=<Mandant>:<Fall>" starts the editing of that case right away.
#include "mvfenster.h"
#include "mvstore.h"
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mandantenverwaltung"));
    int mandant = 0;
    int fall = 0;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg.startsWith(QLatin1String("--fall="))) {
            const QStringList parts = arg.mid(7).split(QLatin1Char(':'));
            mandant = parts.value(0).toInt();
            fall = parts.value(1).toInt();
        }
    }
    MvStore store;
    if (!store.open(MvStore::defaultFolder())) {
        QMessageBox::critical(nullptr, QStringLiteral("Mandantenverwaltung"), store.error());
        return 1;
    }
    MvFenster window(store);
    window.show();
    if (mandant != 0)
        QTimer::singleShot(0, &window, [&] {
            if (!window.editCase(mandant, fall))
                QMessageBox::warning(&window, QStringLiteral("Fall bearbeiten"),
                                     QStringLiteral("Den Fall %1 des Mandanten %2 gibt es nicht.").arg(fall).arg(mandant));
        });
    return app.exec();
}
