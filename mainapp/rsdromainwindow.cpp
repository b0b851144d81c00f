#include "rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include <QLabel>

rsDroMainWindow::rsDroMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : rsVezaveMainWindow(parent, flags)
{
    setObjectName(QStringLiteral("rsDroMainWindow"));
    setWindowTitle(QOR::global::GetGlobal()->getProgramName());
    auto* welcome = new QLabel(QStringLiteral("Willkommen bei Tellumar"), this);
    welcome->setAlignment(Qt::AlignCenter);
    setCentralWidget(welcome);
    resize(1024, 700);
}

rsDroMainWindow::~rsDroMainWindow() = default;

void rsDroMainWindow::onBackstageShown() {}
void rsDroMainWindow::onBackstageClosed() {}
void rsDroMainWindow::slotUpdateSaveButton() {}
void rsDroMainWindow::slotUndoRedoAvailable(bool, bool) {}

void rsDroMainWindow::showElsterStapel()
{
    QOR::global::PostQtWmCommand(1418);
}
