#pragma once
#include "kgui20/dataview/formularapp.h"
#include "kgui20/dataview/identifikator.h"
#include <QList>
#include <QMap>
#include <QStringList>
#include <QObject>
#include <QPointer>

class rsCommandEvt;
class rsFormView;
class rsCommonMainWindow;
class rsFviewTreeNode;

// Kind of a viewer of the central view: 1 form viewer, 13 direct form viewer, 17 the viewer of
// command 1409, 18 printing a page list, 19 form entry.
typedef int ViewerType;

// How the navigation opens the next dialog.
enum NVOpenTyp { NV_OPEN_NEXT = 0, NV_OPEN_PREV = 1, NV_OPEN_FIRST = 2 };

// The framework's controller of the central view: which viewer is shown, the default one,
// the form views and the case's print information.
class ViewControllerBase : public QObject
{
    Q_OBJECT
public:
    explicit ViewControllerBase(rsCommonMainWindow* window);
    ~ViewControllerBase() override;

    // View commands; answers non-zero when handled (the base handles none).
    virtual long command(rsCommandEvt* evt);

    rsCommonMainWindow* mainWindow() const { return m_window; }
    rsCommonMainWindow* getMainWin() const { return m_window; }
    // -2: no viewer at all; otherwise the kind of the current viewer.
    bool existViewer(ViewerType kind) const { return m_current == kind; }
    ViewerType currentViewer() const { return m_current; }
    void selectViewer(ViewerType kind, declSlist<Identifikator>* list = nullptr, rsFviewTreeNode* node = nullptr,
                      bool = false, bool = true);
    // Every viewer selected so far, in order.
    QList<ViewerType> selectedViewers() const { return m_selected; }
    void deleteViewer(ViewerType kind);
    void setDefaultViewer(ViewerType kind) { m_default = kind; }
    ViewerType defaultViewer() const { return m_default; }
    // Shows the default viewer (the start viewer 0 while none is set).
    virtual void selectDefaultViewer(bool force);
    void selectDefaultViewer(bool force, bool) { selectDefaultViewer(force); }
    void reset();

    // Form contents of the case: the print information's, built anew with force.
    virtual FormularTypeBase* getFInhalt(bool force);
    virtual void discardFInhalt() { clearFInhalt(); }
    void clearFInhalt() { m_printInfo.clearFInhalt(); }
    EPA_* getPrintInfo() { return &m_printInfo; }
    virtual int selectFormularViewer(declSlist<Identifikator>* pages, rsFviewTreeNode* node, ViewerType kind);
    virtual int selectFormularDirektViewer(declSlist<Identifikator>* pages, rsFviewTreeNode* node);
    virtual QOR::FormModelGuiBridge* createFormModelGuiBridge();

    // ---- Printing (the framework's printer output) ------------------------------------------------
    // Prints the pages (viewer kind 1 or 18) on the current printer (rsFormPrint); answers whether
    // it printed. Every call is kept with the printer options it saw ("AusdruckAnzahl", "AusdruckEigeneUnterlagen", "AusdruckFinanzamt",
    // "AusdruckMandant", "Abgabeart", "AuswahlStpfl", "AuswahlGatte" of "Printer").
    virtual bool print(ViewerType kind, void* druckSeiten, declSlist<Identifikator>* pages);
    // Qt's print preview of the selected pages of the print information's page tree.
    virtual void doPreview();
    // Qt's printer dialog; its choice becomes the current printer and number of copies.
    virtual void printerDialog();
    // The selected pages of the print information's page tree (one built from the contents
    // when it has none).
    QList<Identifikator> selectedPages();
    virtual void openDialog(const QString& dlgPath);
    struct PrintCall
    {
        ViewerType kind;
        QList<Identifikator> pages;
        QMap<QString, int> options;
    };
    QList<PrintCall> printCalls() const { return m_prints; }
    QStringList printOps() const { return m_printOps; }

    // The print dialog asked for a viewer; hands control back to it.
    long handlePrintDialogMsg(bool again);
    int handlePrintDialogMsgCount() const { return m_printDialogMsgs; }
    // Remembers the open dialog's path from the navigation history.
    void setLastOpenDialogPathFromProtokoll(bool);

    // The command that chose the current viewer (the form viewer reads it).
    int m_cmdId = 0;
    // The form view of the form viewer (second: the second view container's); null when none.
    rsFormView* getFormularView(bool second, int) const;
    // Form views (guarded; a live object counts as present).
    QPointer<FormularApp> formView;
    // Second view container with a form view of its own.
    QPointer<FormularApp> secondFormHost;

signals:
    // The current viewer changed (-2: none).
    void viewerChanged(ViewerType kind);

public:
    bool printDialogMode = false;
    int printReturnCommand = 0;
    unsigned short lastViewerCommand = 0;
    int openingCommand = 0;
    int restoreViewerCommand = 0;

private:
    rsCommonMainWindow* m_window;
    ViewerType m_current = -2;
    ViewerType m_default = -1;
    QList<ViewerType> m_selected;
    EPA_ m_printInfo;
    int m_printDialogMsgs = 0;
    QList<PrintCall> m_prints;
    QStringList m_printOps;
};

class QPrinter;
class QWidget;

// One printer: a system printer or the program's own PDF printer, which prints to a file.
class rsPrinter
{
public:
    explicit rsPrinter(const QString& name, bool pdf) : m_name(name), m_pdf(pdf) {}
    QString getPrinterName() const { return m_name; }
    bool isPdfPrinter() const { return m_pdf; }
    // The printer's own settings dialog; the PDF printer has none.
    void configure(QWidget* parent, bool);
    // The name of the program's default printer (the option "Drucker" of "Printer", else the
    // system's default printer).
    static QString getProgramDefaultPrinterName();
    // The program's own PDF printer.
    static QString pdfPrinterName();

private:
    QString m_name;
    bool m_pdf;
};

class rsPrinterItem
{
public:
    explicit rsPrinterItem(const rsPrinter& printer) : m_printer(printer) {}
    rsPrinter* getPrinter() { return &m_printer; }

private:
    rsPrinter m_printer;
};

// The printers of the system as the framework sees them, the program's PDF printer and the
// private printers (a QPrinter writing PDF, such as "TemplatePDF").
class rsPrinterList : public QObject
{
    Q_OBJECT
public:
    static rsPrinterList* getInstance();
    static QString getCurrentPrinter();
    // The printer can be used (tests: setCheckFails).
    static bool checkPrinter(const QString& printer, bool withMessage);
    static void setCheckFails(bool fails);
    // The names of the usable printers, the program's PDF printer last.
    static void fillStringList(QStringList& names);
    // The printer of that name, null when there is none.
    static rsPrinterItem* findPrinter(const QString& name);
    // A private printer writing PDF; freed with freePrivatePrinter.
    static QPrinter* getPrivatePrinter(const QString& name, const QString&);
    static void freePrivatePrinter(const QString& name);
    // Tests: the system printers seen (without the call: the real ones) and whether the PDF
    // printer is there; reset with an empty list and true.
    static void setPrintersForTests(const QStringList& system, bool withPdf, bool active = true);

    // Rebuilds the list after the system reported changed devices; counted for tests.
    static void updateInstance();
    static int updates();

public slots:
    void slot_setCurrentPrinter(const QString& name);
};

class rsPrintJob
{
public:
    static void SetPrintJobAbortStatus(bool aborted) { abortStatus() = aborted; }
    static bool& abortStatus()
    {
        static bool a = false;
        return a;
    }
};

// The ELSTER component is installed (tests: setElsterInstalled).
bool isElsterInstalled(bool withMessage);
void setElsterInstalled(bool on);
