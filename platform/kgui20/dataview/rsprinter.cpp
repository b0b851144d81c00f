#include "kgui20/dataview/viewcontrollerbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/resources/rstranslate.h"
#include "qorservices512/interaction.h"
#include <QMap>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace {
struct TestPrinters
{
    bool active = false;
    QStringList system;
    bool withPdf = true;
};
TestPrinters& testPrinters()
{
    static TestPrinters t;
    return t;
}
std::map<QString, std::unique_ptr<rsPrinterItem>>& items()
{
    static std::map<QString, std::unique_ptr<rsPrinterItem>> m;
    return m;
}
std::map<QString, std::unique_ptr<QPrinter>>& privatePrinters()
{
    static std::map<QString, std::unique_ptr<QPrinter>> m;
    return m;
}
QStringList systemPrinters()
{
    return testPrinters().active ? testPrinters().system : QPrinterInfo::availablePrinterNames();
}
bool hasPdfPrinter() { return !testPrinters().active || testPrinters().withPdf; }
} // namespace

// The program's own PDF printer goes by its translated name: that is what the user reads.
QString rsPrinter::pdfPrinterName() { return rs_translate(QStringLiteral("VENO PDF Drucker")); }

QString rsPrinter::getProgramDefaultPrinterName()
{
    const QString chosen = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("Drucker"), QStringLiteral("Printer"));
    QStringList names;
    rsPrinterList::fillStringList(names);
    if (!chosen.isEmpty() && names.contains(chosen))
        return chosen;
    const QString system = testPrinters().active ? testPrinters().system.value(0) : QPrinterInfo::defaultPrinterName();
    if (!system.isEmpty() && names.contains(system))
        return system;
    return names.value(0);
}

void rsPrinter::configure(QWidget* parent, bool)
{
    if (m_pdf)
        return;
    QPrinter printer;
    printer.setPrinterName(m_name);
    QPageSetupDialog dialog(&printer, parent);
    QorServices::execDialog(&dialog);
}

rsPrinterList* rsPrinterList::getInstance()
{
    static rsPrinterList list;
    return &list;
}

void rsPrinterList::fillStringList(QStringList& names)
{
    names = systemPrinters();
    if (hasPdfPrinter())
        names << rsPrinter::pdfPrinterName();
}

rsPrinterItem* rsPrinterList::findPrinter(const QString& name)
{
    QStringList names;
    fillStringList(names);
    if (name.isEmpty() || !names.contains(name))
        return nullptr;
    auto& m = items();
    auto it = m.find(name);
    if (it == m.end())
        it = m.emplace(name, std::make_unique<rsPrinterItem>(rsPrinter(name, name == rsPrinter::pdfPrinterName()))).first;
    return it->second.get();
}

// At screen resolution, so a text document laid out on the printer's page keeps its font sizes.
QPrinter* rsPrinterList::getPrivatePrinter(const QString& name, const QString&)
{
    auto& m = privatePrinters();
    auto it = m.find(name);
    if (it == m.end())
        it = m.emplace(name, std::make_unique<QPrinter>(QPrinter::ScreenResolution)).first;
    it->second->setOutputFormat(QPrinter::PdfFormat);
    return it->second.get();
}

void rsPrinterList::freePrivatePrinter(const QString& name) { privatePrinters().erase(name); }

void rsPrinterList::setPrintersForTests(const QStringList& system, bool withPdf, bool active)
{
    testPrinters() = TestPrinters{active, system, withPdf};
    items().clear();
}

void rsPrinterList::slot_setCurrentPrinter(const QString& name)
{
    if (findPrinter(name))
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("Drucker"), QStringLiteral("Printer"), name);
}
