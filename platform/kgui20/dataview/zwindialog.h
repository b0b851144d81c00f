#pragma once
#include "kcore20/resources/zresid.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/navigation/rspilotdata.h"
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class DlgFrame;
class DatenTyp;
struct zWinDialogXml;
class DatenBase;
struct parseStruct;


// Answers of a dialog's checks.
struct zWinDialogLayout
{
    // A plausibility result that keeps the user on the page (a hint or a failure).
    static bool istHinweisOderPlausi(int result) { return result == 0; }
};

// A dialog window of the program: belongs to one person of the case, edits one data element
// and can receive numeric commands.
class zWinDialog : public QDialog, public rsStatusFlags
{
    Q_OBJECT
public:
    explicit zWinDialog(QWidget* parent = nullptr, int owner = 1);
    zWinDialog(QWidget* parent, const zResId& resId, QObject* editData = nullptr);
    ~zWinDialog() override;

    // 1 taxpayer, 2 spouse, 3 both.
    int getOwner() const { return m_owner; }
    void setOwner(int owner) { m_owner = owner; }

    // Builds the dialog from the XML page resource of its resource id; false when there is none.
    bool loadResource();
    // The dialog deletes itself when it is closed.
    void deleteOnClose(bool on) { setAttribute(Qt::WA_DeleteOnClose, on); }

    // Commands routed to this window; 0 = not handled.
    virtual long command(rsCommandEvt* evt);
    // A dialog command by its id alone (932: the interview moves on to the next question).
    long command(int id)
    {
        rsCommandEvt evt(this, id);
        return command(&evt);
    }

    void SetEditDaten(QObject* data) { m_editData = data; }
    QObject* GetEditDaten() const { return m_editData; }
    const zResId& resId() const { return m_resId; }
    // The dialog's child id: the number of its resource.
    int childId() const { return m_resId.id(); }
    // A control's value differs from the data it was filled with.
    bool controlHasChanged() const { return m_controlChanged; }
    void setControlChanged(bool on) { m_controlChanged = on; }
    // The case element the dialog edits and the type number of that element's first parent
    // (-1 while the dialog edits no element).
    DatenBase* GetEditDatenPtr() const { return m_editElement; }
    int editParentType() const { return m_editElement ? m_editParentType : -1; }
    void SetEditDatenPtr(DatenBase* element, int parentType)
    {
        m_editElement = element;
        m_editParentType = parentType;
    }

    // Brings the dialog's controls in line with its data after the case changed underneath it;
    // with store the controls' values are taken into the data first. Answers the names of the
    // controls it refreshed (counted in controlsMapActions for the checks of the program).
    virtual QString doActionInControlsMap(bool store);
    int controlsMapActions() const { return m_controlsMapActions; }

    // The caption the dialog was built with.
    QString getOrgCaption() const { return m_orgCaption; }
    void setOrgCaption(const QString& caption);

    // Data to controls and back.
    virtual void DatenBase_Get() {}
    virtual void DatenBase_Set() {}
    virtual void postEditGui() {}
    // The page's plausibility check; non-zero = no objection.
    virtual int doDialogPlausi(int kind, bool show);
    // Shows the page's first plausibility hint (the page's check with its message).
    virtual void slot_showFirstPlausi(bool all)
    {
        Q_UNUSED(all)
        ++m_firstPlausiShows;
        doDialogPlausi(0, true);
    }
    int firstPlausiShows() const { return m_firstPlausiShows; }
    // After an entry changed what the dialog shows or allows: texts, hide conditions, buttons.
    virtual void updateNecessary() { refreshXmlControls(); }
    // Called once before the window is first shown.
    virtual void initDialog() {}
    // Controls back to their defaults after the data were reloaded from outside.
    virtual void setControlsToDefault() {}

    // Puts widget in the place of the control named name (which is deleted). A dialog without
    // that control takes the widget at the end of its layout, with stretch. The widget takes
    // the control's name. True when a control was replaced.
    bool replaceControlInLayout(QWidget* widget, const QString& name, bool expand, int stretch,
                                Qt::Alignment alignment);
    void setFirstFocusWidget(QWidget* w);
    // The widget that holds the dialog's buttons (the dialog itself here).
    QWidget* getButtonParent() { return this; }
    // Gives the keyboard focus to a widget of the dialog.
    void setFocusTo(QWidget* w, Qt::FocusReason reason)
    {
        if (w)
            w->setFocus(reason);
    }
    QWidget* firstFocusWidget() const { return m_firstFocus; }

    // Takes the controls' values into the data (the dialog's store step).
    void storeData() { DatenBase_Set(); }
    // Finishes the edit of the control with the child id (its value goes into the data).
    virtual void postEdit(int childId) { m_postEdits << childId; }
    QList<int> postEdits() const { return m_postEdits; }
    // The dialog holds changes that are not stored yet.
    virtual bool hasChanged() const { return m_controlChanged; }

    // Dialog path of the navigation node the dialog was built from ("" when none).
    QString getDlgPath() const { return m_dlgPath; }
    void setDlgPath(const QString& path) { m_dlgPath = path; }
    // The frame that hosts the dialog (null while it has none).
    DlgFrame* parentDlgFrame() const;
    void setParentDlgFrame(DlgFrame* frame);
    // Parse context for the dialog's texts; null: the active case.
    parseStruct* getParseStruct() const { return nullptr; }

    // The interview's state: the step it stands on (empty while it stands on none), the step
    // that follows a dialog path (step 0 the path's own node, 1 its first dialog below, else the
    // dialog after it in the tree), and whether the interview jumps over that step.
    static rsPilotData getCurrentPilotData();
    static void setCurrentPilotData(const rsPilotData& data);
    static rsPilotData getNextPilotData(const QorServices::NaviPath& path, int step, bool silent);
    static bool isPilotOverjump(const rsPilotData& data);
    static void setPilotOverjump(const QString& dlgPath, bool on);
    // Query type the interview gives the steps getNextPilotData hands out (1 unless set).
    static void setPilotQueryType(const QString& dlgPath, int type);

    // The dialog language: builds the page's controls and layout from a page text (elements
    // paragraph/titel, control with text and hide conditions, para/row/ctrl). Controls are bound
    // by variable name to the dialog's data element (GetEditDatenPtr). 1 = read, 0 = nothing.
    virtual int readXml(const QString& text, bool reserved);
    // 2: the page was built from its XML resource.
    int isCreatedFrom() const { return m_createdFrom; }
    void setCreatedFrom(int from) { m_createdFrom = from; }
    // A control of the page text by name or variable name (null when none).
    QWidget* xmlControl(const QString& name) const;
    QStringList xmlControlNames() const;
    // Values, texts and hide conditions of the controls again from the data.
    void refreshXmlControls();
    // A control's text with its macros expanded, as refreshXmlControls shows it; a page whose
    // texts speak of another case than the active one expands them in that case.
    virtual QString expandXmlText(const QString& text);
    // A control changed a variable: the element's hooks and recalculation, then postEditGui.
    void xmlEdit(const QString& varname, const DatenTyp& value);
    // After a control changed (name of the control or its variable); answers 1.
    virtual int postEditGui(const QString& name);
    // A link of a page text was clicked.
    virtual void slot_doLink(const QString& link, const QString& arg);
    // The page text the dialog was read from.
    QString xmlText() const;
    // A page that composes its page text at run time reads it here (answers readXml's result).
    virtual int tryToReadXml() { return 0; }
    // The page text's required entries: 0 when one is empty (with show: the hint is shown).
    int checkNecessaryXml(bool show);

protected:
    QList<int> m_postEdits;
    // Command events posted to the dialog reach command().
    bool event(QEvent* e) override;
    QPointer<QObject> m_editData;

private:
    int m_controlsMapActions = 0;
    int m_firstPlausiShows = 0;
    zResId m_resId;
    QString m_orgCaption;
    int m_owner = 1;
    bool m_controlChanged = false;
    DatenBase* m_editElement = nullptr;
    int m_editParentType = -1;
    QString m_dlgPath;
    QPointer<DlgFrame> m_frame;
    QPointer<QWidget> m_firstFocus;
    int m_createdFrom = 0;
    std::shared_ptr<zWinDialogXml> m_xml;
};

// A control of a dialog by its id (the control's object name is the id in decimal); null when
// there is none. recursive: look below the direct children too.
QWidget* rs_getWidget(QWidget* parent, int id, bool recursive);

