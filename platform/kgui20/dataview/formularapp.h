#pragma once
#include "kcore20/elster/elsterapi.h"
#include "kgui20/dataview/identifikator.h"
#include "kgui20/mainwindow/rsevents.h"
#include <QHash>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class DatenBase;
class ViewControllerBase;
class rsFviewTreeNode;
class rsToolBar;

// One attachment list of a form type (general attachments of an owner kind).
class FormularSeite
{
public:
    void delAnlage(int anlageId) { m_anlagen.removeAll(anlageId); }
    // Creates the attachment anew for the planning element (null: none).
    void newAnlage(int anlageId, DatenBase* planElement, int reserved);
    bool hasAnlage(int anlageId) const { return m_anlagen.contains(anlageId); }
    QList<int> anlagen() const { return m_anlagen; }
    // Planning element the attachment was last created for.
    DatenBase* planElementOf(int anlageId) const { return m_plan.value(anlageId); }
    int createdCount(int anlageId) const { return m_created.value(anlageId); }

private:
    QList<int> m_anlagen;
    QHash<int, DatenBase*> m_plan;
    QHash<int, int> m_created;
};

// Form contents of a case (what the form views show); its status word marks which pages.
// The contents are recorded per owner (1, 2; owner 3 asks for either person): which returns
// the case holds, which receipts and attachments it needs and the forms ELSTER cannot carry.
class FormularTypeBase : public rsStatusFlags
{
public:
    enum Inhalt : unsigned {
        BelegeNotwendig = 0x1, EUR = 0x2, UST = 0x4, Anlage34A = 0x8, GST1D = 0x10, GST1A = 0x20, GST = 0x40,
        AnlagenNotwendig = 0x80
    };
    virtual ~FormularTypeBase() = default;

    // The queries, in their framework order.
    virtual bool isBelegeNotwendig(int owner) const { return has(BelegeNotwendig, owner); }
    virtual bool containsEUR(int owner) const { return has(EUR, owner); }
    virtual bool containsUST(int owner) const { return has(UST, owner); }
    virtual bool contains34A(int owner) const { return has(Anlage34A, owner); }
    virtual bool containsGST1D(int owner) const { return has(GST1D, owner); }
    virtual bool containsGST1A(int owner) const { return has(GST1A, owner); }
    virtual bool containsGST(int owner) const { return has(GST, owner); }
    virtual bool isFormularAnlagenNotwendig(int& owner) const { return has(AnlagenNotwendig, owner); }
    // Profit income (EÜR, VAT or trade tax) must be filed electronically and authenticated.
    virtual bool istELSTERAbgabeZwingend(int owner) const { return has(EUR | UST | GST, owner); }
    virtual bool istAuthentifizierteELSTERAbgabeZwingend(int owner) const { return has(EUR | UST | GST, owner); }
    virtual bool istFormularElsterMoeglich(int& formularNr, int owner) const;
    // The framework's check that a form of the contents holds data (2161: the EÜR form).
    virtual bool checkFormular(int formularNr, int, bool) const { return formularNr == 2161 ? has(EUR, 3) : true; }
    // Appends the pages of a form (its number in id; 65535: every form) to list: the cover
    // letter (2000), each person's main form (100), the tax computation (2553).
    virtual void getSeiten(const Identifikator& form, declSlist<Identifikator>& list) const;
    // The tax kinds the contents file ("ESt", "EUR", "USt", "GewSt"); the arguments are the
    // framework's (the form test passes 1 and 3).
    virtual QList<QVariant> getElsterStArtList(int kind, int owner) const;
    // The form-adjustment dialog: how far the printout is moved right and down on the paper
    // (options "JustierungRechts" and "JustierungUnten" of "Printer", in tenths of a millimetre,
    // -200 to 200). Answers whether the user changed it.
    virtual bool openFormularjustierung(QWidget* parent);
    // More entries of the field than ELSTER takes (the field table's limit; unknown fields none).
    virtual bool getMaxMZIUeberschritten(const QString& feld, int owner, int& anzahl, const QString& extra) const;

    void setInhalt(unsigned inhalt, int owner, bool on);
    void setNichtElsterFormular(int formularNr, bool on);
    void setFlag(unsigned long f, int) { set(f); }
    void clearFlag(unsigned long f) { clear(f); }
    int generation() const { return m_generation; }
    void setGeneration(int g) { m_generation = g; }

private:
    bool has(unsigned inhalt, int owner) const;
    int m_generation = 0;
    unsigned m_inhalt[2] = {0, 0};
    QList<int> m_nichtElster;
};

// Form contents of the tax return, with attachment lists per owner kind.
class FormularType : public FormularTypeBase
{
public:
    FormularSeite* AllgAnlagen(int owner) { return &m_allg[owner]; }
    // The general attachments follow the forms (id kind 2).
    void getSeiten(const Identifikator& form, declSlist<Identifikator>& list) const override;

private:
    QHash<int, FormularSeite> m_allg;
};

// A form view inside a form application: selects pages.
class rsFormView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Selects the page in the view (the viewer moves to it).
    void selection(const Identifikator& id)
    {
        m_selected << id;
        emit pageSelected(id);
    }
    QList<Identifikator> selected() const { return m_selected; }

signals:
    void pageSelected(const Identifikator& id);

protected:
    // The main window's key messages (WM_KEYDOWN / WM_KEYUP, wParam the key) reach the form's
    // field with the focus, or the view itself, as key events.
    bool event(QEvent* e) override;

private:
    QList<Identifikator> m_selected;
};

// The form viewer of the central view (and of a second view container).
class FormularApp : public QWidget
{
    Q_OBJECT
public:
    explicit FormularApp(QWidget* parent = nullptr);
    bool isActive() const { return m_active; }
    void setActive(bool on) { m_active = on; }
    rsFormView* getFormView() const { return m_formView; }
    void setFormView(rsFormView* view) { m_formView = view; }

    struct Update
    {
        FormularTypeBase* contents = nullptr;
        declSlist<Identifikator> pages;
        bool withList = false;
    };
    // Shows new contents (null: the contents it has), optionally on the pages of list.
    void updateFormularInhalt(FormularTypeBase* contents, declSlist<Identifikator>* list, rsFviewTreeNode* node,
                              const QString& text);
    QList<Update> updates() const { return m_updates; }
    FormularTypeBase* shownContents() const { return m_contents; }

    // The form viewer's buttons on bar (null: the main window's toolbar).
    static void createToolbarActions(bool quickAccess, rsToolBar* bar);

    // Set by the framework when the case changed under a view that is not shown.
    bool isRefreshPending() const { return m_refreshPending; }
    void setRefreshPending(bool on) { m_refreshPending = on; }
    // Pages the view showed last.
    declSlist<Identifikator> getLastPages() const { return m_lastPages; }
    void setLastPages(const declSlist<Identifikator>& pages) { m_lastPages = pages; }

private:
    bool m_active = false;
    bool m_refreshPending = false;
    rsFormView* m_formView = nullptr;
    FormularTypeBase* m_contents = nullptr;
    declSlist<Identifikator> m_lastPages;
    QList<Update> m_updates;
};

// Fills list with the pages to show again from the pages shown last.
void rs_fillListToShow(ViewControllerBase* controller, const declSlist<Identifikator>& lastPages,
                       declSlist<Identifikator>* list, bool, bool);

// The case's print information: its form contents, built anew on request.
class EPA_
{
public:
    // The contents; built when there are none or force is set.
    FormularTypeBase* getFInhalt(bool force);
    // The current form type, null when none was built or the contents are not a tax form. It
    // stays after the contents were discarded, until they are built anew.
    FormularType* getFormularType() const { return dynamic_cast<FormularType*>(m_contents.get()); }
    // Discards the contents: the next request builds them anew.
    void clearFInhalt() { m_stale = true; }
    bool hasFInhalt() const { return m_contents && !m_stale; }
    unsigned long getOption() const { return m_option; }
    // The option word under the mask (the second argument is the framework's).
    unsigned long getOption(unsigned long mask, bool) const { return m_option & mask; }
    void setOption(unsigned long option) { m_option = option; }
    // The stored page tree of the printout (not owned; null when none was built).
    rsFviewTreeNode* getTvData() const { return m_tvData; }
    void setTvData(rsFviewTreeNode* tree) { m_tvData = tree; }
    // Forgets the pages chosen in the print dialog once their print or preview is done.
    void clearChosenPages()
    {
        if (m_tvData == m_chosen.get())
            m_tvData = nullptr;
        m_chosen.reset();
    }
    // The print kind (11: the special printouts of the books).
    int printKind() const { return m_printKind; }
    void setPrintKind(int kind) { m_printKind = kind; }
    // A state word the previews save and put back.
    unsigned long stateWord() const { return m_state; }
    void setStateWord(unsigned long word) { m_state = word; }
    // The framework's print dialog (rsPrintChoiceDialog, through the interaction seam): the user
    // ticks the pages of the printout; 1 print, 2 preview, 4 printer set-up, 0 cancelled, -1 the
    // contents hold too little to print. The ticked pages become the stored page tree.
    int printDialog(QWidget* parent, FormularTypeBase* contents);
    // Flag word of the filing dialog from the print options of section "Printer": 0x1 taxpayer
    // selected ("AuswahlStpfl"), 0x2 spouse selected ("AuswahlGatte"), 0x4 comments
    // ("Vezavebescheid_Kommentar"), 0x8 legal notes ("Vezavebescheid_Belehrung").
    unsigned long printerDialogFlags() const;
    // The ELSTER data type of the current program mode. In the EÜR mode the contents' filing
    // flag chooses among the returns of a business (0x40000000 EÜR, 0x10000000 VAT,
    // 0x08000000 trade tax; none: the EÜR).
    ElsterAPI::TaxDataType mapCurrentModi2ElsterVezaveart() const;
    // How contents are built (tests: other contents than a tax form).
    using Builder = std::function<FormularTypeBase*()>;
    static void setBuilder(Builder builder);

private:
    std::unique_ptr<FormularTypeBase> m_contents;
    bool m_stale = false;
    unsigned long m_option = 0;
    int m_generation = 0;
    rsFviewTreeNode* m_tvData = nullptr;
    std::shared_ptr<rsFviewTreeNode> m_chosen;   // the pages of the last print dialog
    int m_printKind = 0;
    unsigned long m_state = 0;
};

class ProjektIndex;
// The print information of a case slot (kept for the run).
EPA_* EPA(const ProjektIndex& index);

namespace QOR {
namespace global {
// Direct form entry is on (option "Formularerfassung", no section).
bool rs_isFormularerfassung();
} // namespace global

// The active case's catch-all form type (flag 0x40: its pages changed).
class ActiveProject
{
public:
    static FormularTypeBase* getAuffangklasse();
    static void setAuffangklasse(FormularTypeBase* formType);   // not owned
};

// Bridge between a form model and the form views.
class FormModelGuiBridge
{
public:
    virtual ~FormModelGuiBridge() = default;
};

class VezaveFormModelGuiBridge : public FormModelGuiBridge
{
};
} // namespace QOR
