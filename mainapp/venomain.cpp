#include <QApplication>
#include <QMainWindow>
int tellumarMain(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.show();
    return app.exec();
}
