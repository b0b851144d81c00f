#pragma once
#include "kgui20/dialogs/varlistdialog.h"
#include <QList>
#include <QPointer>
#include <memory>
#include <vector>

class rsCommonMainWindow;
class Varlist;

namespace QOR {

// The developer viewer of the open case's variable lists: the computations, the wage-tax
// computation, the case's data and lists put together from its filing and notice records.
class VarlistDialogVezave : public VarlistDialog
{
    Q_OBJECT
public:
    // Lists made only for the viewer; the model of their section keeps them alive.
    using OwnedLists = std::vector<std::unique_ptr<Varlist>>;

    // The input of one model task.
    class SectionData
    {
    public:
        SectionData() = default;
        SectionData(VarlistModelType kind, const QString& name, const IconName& icon,
                    const QList<VarlistDialogModelData>& items, std::shared_ptr<OwnedLists> owned = nullptr)
            : m_kind(kind), m_name(name), m_icon(icon), m_items(items), m_owned(std::move(owned))
        {
        }
        VarlistModelType kind() const { return m_kind; }
        QString name() const { return m_name; }
        IconName icon() const { return m_icon; }
        QList<VarlistDialogModelData> items() const { return m_items; }
        std::shared_ptr<OwnedLists> owned() const { return m_owned; }
        bool isEmpty() const { return m_items.isEmpty(); }

    private:
        VarlistModelType m_kind = VarlistDirect;
        QString m_name;
        IconName m_icon{QString()};
        QList<VarlistDialogModelData> m_items;
        std::shared_ptr<OwnedLists> m_owned;
    };

    explicit VarlistDialogVezave(QWidget* parent);
    ~VarlistDialogVezave() override;

    // The one viewer (null until the first opening and after it was destroyed).
    static VarlistDialogVezave* instance();
    // Creates the viewer when there is none, fills it anew and shows it.
    static void showVarlistDialogVezave();
    // Builds the sections and puts them into the viewer in place of the earlier ones; with a
    // main window its progress bar counts the steps.
    static void buildVarlistSections(rsCommonMainWindow* mainWindow);
    // What each task runs: null for a section without entries. The model belongs to the GUI
    // thread when it is handed back.
    static VarlistDialogModel* createModel(const SectionData& section);
    // The function the tasks run: createModel unless replaced (null puts createModel back).
    using ModelFactory = VarlistDialogModel* (*)(const SectionData&);
    static void setModelFactory(ModelFactory factory);

    static SectionData sectionLohnvezaveberechnung();
    static SectionData sectionAktuellesJahr();
    static SectionData sectionVorjahr();
    static SectionData sectionNeujahr();
    static SectionData sectionDialogdaten();
    static SectionData sectionVaStBelege();
    // The data part the case's return would transmit now, one entry per data element.
    static SectionData sectionERiCDataContainer();
    static SectionData sectionVezavebescheide();
    static SectionData sectionAbgaben();

    QMap<QString, VarInfo> getVariables(const QString& name, VarlistModelType type, int index) const override;

private:
    int m_rootListener = 0;
    static QPointer<VarlistDialogVezave> s_viewer;
};

} // namespace QOR

class ProjektIndex;
class Vezave;
namespace ElsterAPI {
class Erklaerungsdatensatz;
}

// Lists put together from the case's notice and filing records, for the viewer and the older
// dialog; the lists are made into owned.
namespace VarlistRecords {
struct Root
{
    QString name;
    const Varlist* list;
    bool notice;   // a notice's data or PDF
};
// The stored notices: first person then second, the previous year's list before this year's.
// older: the older dialog's form (a data root only for a notice with data, and a PDF root).
QList<Root> bescheide(Vezave* vezave, QOR::VarlistDialogVezave::OwnedLists& owned, bool older);
// KXA records, this year's and the previous year's filings and the document store; empty
// without filing records. older: the store's list also names the case id and the documents' sizes.
QList<Root> abgaben(Vezave* vezave, const ProjektIndex& index, QOR::VarlistDialogVezave::OwnedLists& owned, bool older);
// A label as the user reads it ("Vezave" is "Steuer"; member names "...VezavePtr" stay).
QString userText(QString text);
// The retrieved pre-filled receipts, this year's then the previous year's: one list per retrieval
// with eight variables per receipt.
QList<Root> vastBelege(Vezave* vezave, QOR::VarlistDialogVezave::OwnedLists& owned);
// The data part of a transmission, one list per data element in the order of its fields.
QList<Root> ericDaten(const ElsterAPI::Erklaerungsdatensatz& daten, QOR::VarlistDialogVezave::OwnedLists& owned);
// A notice's JSON as shown: bare line feeds become "<br>", CRLF pairs stay.
QString noticeText(const QString& json);
} // namespace VarlistRecords
