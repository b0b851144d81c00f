#include "devtools/varlistdialogvezave.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/elster/erklaerungsdatensatz.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/text/stringhelper.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/rscommonapplication.h"
#include "kreli20/lohnvezavebeide.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "qorplatformapi512/rslog.h"
#include <QCoreApplication>
#include <QFuture>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>
#include <atomic>
#include <exception>

namespace {
using QOR::VarlistDialogModelData;
using VarlistRecords::userText;
using QOR::VarlistDialogVezave;

Varlist* newList(VarlistDialogVezave::OwnedLists& owned)
{
    owned.push_back(std::make_unique<Varlist>());
    return owned.back().get();
}

void addText(Varlist* list, const QString& name, const QString& value) { list->set(name, DatenTyp(value)); }

TVezave* currentComputation()
{
    const ProjektIndex index = ProjektIndex::activeIndex();
    ZeigeVezave* holder = index.isValid() ? index.getVezaveberechnungPtr() : nullptr;
    return holder ? holder->VezaveBerechnung(true) : nullptr;
}

TVezave* previousYearComputation()
{
    const ProjektIndex index = ProjektIndex::activeIndex();
    if (!index.isValid() || !GetVezavePtrGlobal(index))
        return nullptr;
    TVezaveListe_* years = rs_getTVezaveListe(index);
    return years ? years->getJahr(QOR::global::GetGlobal()->getVezavejahr_4(-1)) : nullptr;
}

LohnvezaveBeide* wageComputation()
{
    const ProjektIndex index = ProjektIndex::activeIndex();
    ZeigeLohnvezave* holder = index.isValid() ? QOR::global::getLohnvezaveberechnungPtr_global(false, index) : nullptr;
    return holder ? holder->LohnvezaveBerechnung() : nullptr;
}

// The entries of one computation: the computation itself unless position 0 holds a partial
// computation, then each partial computation.
QList<VarlistDialogModelData> computationEntries(TVezave* t, QOR::VarlistModelType type, const QString& plain,
                                                 const QString& partial)
{
    QList<VarlistDialogModelData> items;
    if (!t)
        return items;
    if (!t->MultiVezavePtr[0])
        items << VarlistDialogModelData(type, -1, plain, t);
    for (int i = 0; i < TVezave::VariantCount; ++i)
        if (t->MultiVezavePtr[i])
            items << VarlistDialogModelData(type, i, partial.arg(i), t->MultiVezavePtr[i]);
    return items;
}

bool einkommensteuerMode() { return QOR::Project::isModiActive(ProgramMode::EST) || QOR::Project::isModiActive(ProgramMode::PROGNOSE); }

struct TaskResult
{
    QOR::VarlistDialogModel* model = nullptr;
    QString error;
};

std::atomic<VarlistDialogVezave::ModelFactory> s_factory{nullptr};

TaskResult runTask(const VarlistDialogVezave::SectionData& section, QThread* guiThread)
{
    TaskResult r;
    try {
        const VarlistDialogVezave::ModelFactory factory = s_factory.load();
        r.model = factory ? factory(section) : VarlistDialogVezave::createModel(section);
        if (r.model && r.model->thread() != guiThread)
            r.model->moveToThread(guiThread);
    } catch (const std::exception& e) {
        r.error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        r.error = QStringLiteral("unbekannter Fehler");
    }
    return r;
}
} // namespace

namespace QOR {

QPointer<VarlistDialogVezave> VarlistDialogVezave::s_viewer;

VarlistDialogVezave::VarlistDialogVezave(QWidget* parent) : VarlistDialog(parent)
{
    setObjectName(QStringLiteral("VarlistDialogVezave"));
    setOptionKeyExtension(QStringLiteral("Vezave"));
    // The sections show a case's data: when that case closes they go with it.
    QPointer<VarlistDialogVezave> self(this);
    m_rootListener = DatenBase::addRootDestroyedListener([self](const DatenBase* root) {
        if (!self || !self->property("caseRoot").isValid())
            return;
        if (self->property("caseRoot").value<quintptr>() != quintptr(root))
            return;
        if (QThread::currentThread() == self->thread()) {
            self->clearSections();
            self->setProperty("caseRoot", QVariant());
        } else {
            QMetaObject::invokeMethod(self, [self] {
                if (self) {
                    self->clearSections();
                    self->setProperty("caseRoot", QVariant());
                }
            }, Qt::QueuedConnection);
        }
    });
}

VarlistDialogVezave::~VarlistDialogVezave() { DatenBase::removeRootDestroyedListener(m_rootListener); }

VarlistDialogVezave* VarlistDialogVezave::instance() { return s_viewer.data(); }

void VarlistDialogVezave::showVarlistDialogVezave()
{
    QWidget* main = rsCommonApplication::instance() ? rsCommonApplication::instance()->commonMainWidget() : nullptr;
    if (!s_viewer)
        s_viewer = new VarlistDialogVezave(main);
    buildVarlistSections(qobject_cast<rsCommonMainWindow*>(main));
    s_viewer->showViewer();
}

void VarlistDialogVezave::buildVarlistSections(rsCommonMainWindow* mainWindow)
{
    using Builder = SectionData (*)();
    static const Builder builders[] = {sectionLohnvezaveberechnung, sectionAktuellesJahr, sectionVorjahr,
                                       sectionNeujahr, sectionDialogdaten, sectionVaStBelege, sectionERiCDataContainer,
                                       sectionVezavebescheide, sectionAbgaben};
    const int count = int(sizeof(builders) / sizeof(builders[0]));
    if (mainWindow)
        mainWindow->progressBarStart(QStringLiteral("Erstelle Varlisten-Dialog"), 0, 2 * count + 1, true, true);
    QList<SectionData> sections;
    for (Builder b : builders)
        sections << b();
    // Only the models are made on the pool; the GUI thread processes no event meanwhile, so no
    // timer or autosave writes the case data the tasks read.
    QThread* guiThread = QCoreApplication::instance()->thread();
    QList<QFuture<TaskResult>> tasks;
    for (const SectionData& s : sections)
        tasks << QtConcurrent::run(QThreadPool::globalInstance(), runTask, s, guiThread);
    for (QFuture<TaskResult>& f : tasks) {
        if (mainWindow)
            mainWindow->progressBarStep();
        f.waitForFinished();
    }
    if (mainWindow)
        mainWindow->progressBarStep();
    VarlistDialogVezave* viewer = s_viewer.data();
    if (viewer) {
        viewer->clearSections();
        const Vezave* root = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        viewer->setProperty("caseRoot", root ? QVariant::fromValue(quintptr(root)) : QVariant());
    }
    for (int i = 0; i < sections.size(); ++i) {
        const SectionData& s = sections[i];
        const TaskResult r = tasks[i].result();
        if (!s.isEmpty()) {
            VarlistDialogModel* model = r.model;
            if (!r.error.isEmpty()) {
                rs_logError(QStringLiteral("Varlisten-Dialog: Abschnitt \"%1\" konnte nicht erstellt werden: %2").arg(s.name(), r.error));
                model = new VarlistDialogModel({}, s.name());
            }
            if (viewer && model)
                viewer->addSection(ButtonText(s.name()), s.icon(), model);
            else
                delete model;
        }
        if (mainWindow)
            mainWindow->progressBarStep();
    }
    if (mainWindow)
        mainWindow->progressBarStop();
}

void VarlistDialogVezave::setModelFactory(ModelFactory factory) { s_factory.store(factory); }

VarlistDialogModel* VarlistDialogVezave::createModel(const SectionData& section)
{
    if (section.isEmpty())
        return nullptr;
    auto* model = new VarlistDialogModel(section.items(), section.name());
    if (section.owned())
        model->keepAlive(section.owned());
    return model;
}

VarlistDialogVezave::SectionData VarlistDialogVezave::sectionLohnvezaveberechnung()
{
    QList<VarlistDialogModelData> items;
    if (Project::isModiActive(ProgramMode::FREIBETRAG))
        if (LohnvezaveBeide* l = wageComputation())
            items << VarlistDialogModelData(VarlistLohnvezave, -1, userText(QStringLiteral("Lohnvezaveberechnung")), l);
    return SectionData(VarlistFall, userText(QStringLiteral("Lohnvezaveberechnung")), IconName(KnownIconNames::VEZAVEBERECHNUNG()), items);
}

VarlistDialogVezave::SectionData VarlistDialogVezave::sectionAktuellesJahr()
{
    QList<VarlistDialogModelData> items;
    if (einkommensteuerMode())
        items = computationEntries(currentComputation(), VarlistVezave, QStringLiteral("Aktuelles Jahr"),
                                   userText(QStringLiteral("Vezaveberechnung - MultiVezavePtr[%1]")));
    return SectionData(VarlistVezave, userText(QStringLiteral("Vezaveberechnung - Aktuelles Jahr")),
                       IconName(KnownIconNames::VEZAVEBERECHNUNG()), items);
}

VarlistDialogVezave::SectionData VarlistDialogVezave::sectionVorjahr()
{
    QList<VarlistDialogModelData> items;
    if (einkommensteuerMode())
        items = computationEntries(previousYearComputation(), VarlistVorjahr, QStringLiteral("Vorjahr"),
                                   userText(QStringLiteral("Vorjahres-Vezaveberechnung - MultiVezavePtr[%1]")));
    return SectionData(VarlistVorjahr, userText(QStringLiteral("Vorjahres-Vezaveberechnung")), IconName(KnownIconNames::VEZAVEBERECHNUNG()), items);
}

VarlistDialogVezave::SectionData VarlistDialogVezave::sectionNeujahr()
{
    QList<VarlistDialogModelData> items;
    if (einkommensteuerMode())
        if (TVezave* t = currentComputation())
            items = computationEntries(t->getNeujahr(), VarlistNeujahr, QStringLiteral("Neujahr"),
                                       userText(QStringLiteral("Neujahres-Vezaveberechnung - MultiVezavePtr[%1]")));
    return SectionData(VarlistNeujahr, userText(QStringLiteral("Vezaveberechnung - Neujahr")), IconName(KnownIconNames::VEZAVEBERECHNUNG()), items);
}

VarlistDialogVezave::SectionData VarlistDialogVezave::sectionDialogdaten()
{
    QList<VarlistDialogModelData> items;
    if (!Project::isModiActive(ProgramMode::FAHRTENBUCH))
        if (Vezave* root = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
            items << VarlistDialogModelData(VarlistFall, -1, QStringLiteral("Dialogdaten"), &root->vars(), root);
    return SectionData(VarlistFall, QStringLiteral("Dialogdaten"), IconName(KnownIconNames::DIALOG()), items);
}

namespace {
VarlistDialogVezave::SectionData recordSection(const QString& name, const QString& icon, const QList<VarlistRecords::Root>& roots,
                                               std::shared_ptr<VarlistDialogVezave::OwnedLists> owned)
{
    QList<VarlistDialogModelData> items;
    for (const VarlistRecords::Root& r : roots)
        items << VarlistDialogModelData(VarlistDirect, -1, r.name, r.list);
    return VarlistDialogVezave::SectionData(VarlistFall, name, IconName(icon), items, items.isEmpty() ? nullptr : owned);
}
} // namespace

VarlistDialogVezave::SectionData VarlistDialogVezave::sectionVaStBelege()
{
    auto owned = std::make_shared<OwnedLists>();
    QList<VarlistRecords::Root> roots;
    if (Project::isModiActive(ProgramMode::EST))
        roots = VarlistRecords::vastBelege(GetVezavePtrGlobal(ProjektIndex::activeIndex()), *owned);
    return recordSection(QStringLiteral("VaSt-Belege"), KnownIconNames::VAST(), roots, owned);
}

VarlistDialogVezave::SectionData VarlistDialogVezave::sectionERiCDataContainer()
{
    auto owned = std::make_shared<OwnedLists>();
    QList<VarlistRecords::Root> roots;
    if (GetVezavePtrGlobal(ProjektIndex::activeIndex()))
        roots = VarlistRecords::ericDaten(qorElsterTaxGui::datensatz(3, nullptr), *owned);
    return recordSection(QStringLiteral("ERiCDataContainer"), KnownIconNames::ELSTER(), roots, owned);
}

VarlistDialogVezave::SectionData VarlistDialogVezave::sectionVezavebescheide()
{
    auto owned = std::make_shared<OwnedLists>();
    QList<VarlistRecords::Root> roots;
    if (Project::isModiActive(ProgramMode::EST))
        roots = VarlistRecords::bescheide(GetVezavePtrGlobal(ProjektIndex::activeIndex()), *owned, false);
    return recordSection(userText(QStringLiteral("Vezavebescheide")), KnownIconNames::BESCHEIDKONTROLLIEREN(), roots, owned);
}

VarlistDialogVezave::SectionData VarlistDialogVezave::sectionAbgaben()
{
    auto owned = std::make_shared<OwnedLists>();
    const ProjektIndex index = ProjektIndex::activeIndex();
    const QList<VarlistRecords::Root> roots = VarlistRecords::abgaben(GetVezavePtrGlobal(index), index, *owned, false);
    return recordSection(QStringLiteral("Abgaben"), KnownIconNames::ELSTERFORMULAR(), roots, owned);
}

QMap<QString, VarInfo> VarlistDialogVezave::getVariables(const QString& name, VarlistModelType type, int index) const
{
    // Found again from the active case on every call: an entry's list may be gone by now.
    const Varlist* list = nullptr;
    const DatenBase* element = nullptr;
    if (type >= VarlistVezave && type <= VarlistNeujahr) {
        TVezave* t = currentComputation();
        if (type == VarlistNeujahr)
            t = t ? t->getNeujahr() : nullptr;
        else if (type == VarlistVorjahr)
            t = previousYearComputation();
        if (t && unsigned(index) <= 4u)
            t = t->MultiVezavePtr[index];
        list = t;
    } else if (type == VarlistLohnvezave) {
        list = wageComputation();
    } else if (type == VarlistFall) {
        element = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    }
    if (element) {
        if (name.isEmpty())
            return element->vars().getVarsInfo(true);
        // The case's nested lists are its elements.
        if (const DatenBase* nested = const_cast<DatenBase*>(element)->GetDB(name, true, false, true))
            if (nested != element)
                return nested->vars().getVarsInfo(true);
    } else if (list && name.isEmpty()) {
        return list->getVarsInfo(true);
    }
    return VarlistDialog::getVariables(name, type, index);
}

} // namespace QOR

namespace VarlistRecords {

QString userText(QString text)
{
    // Member names such as "MultiVezavePtr" stay as they are.
    static const QRegularExpression upper(QStringLiteral("Vezave(?!Ptr)"));
    static const QRegularExpression lower(QStringLiteral("vezave(?!Ptr)"));
    return text.replace(upper, QStringLiteral("Steuer")).replace(lower, QStringLiteral("steuer"));
}

QString noticeText(const QString& json)
{
    QString text = json;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("---rrrrnnnn---"));
    text.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    text.replace(QStringLiteral("---rrrrnnnn---"), QStringLiteral("\r\n"));
    return text;
}

QList<Root> vastBelege(Vezave* vezave, QOR::VarlistDialogVezave::OwnedLists& owned)
{
    QList<Root> roots;
    const Prt_* prt = vezave ? vezave->Prt() : nullptr;
    if (!prt)
        return roots;
    const struct {
        QList<qorVaStDaten> list;
        const char* format;
    } passes[] = {{prt->getVastDataList(), "VaSt %1. Datenübernahme %2 Belege heruntergeladen"},
                  {prt->getVastDataVorjahrList(), "Vorjahr VaSt %1. Datenübernahme %2 Belege heruntergeladen"}};
    for (const auto& pass : passes) {
        int counter = 0;
        for (const qorVaStDaten& d : pass.list) {
            ++counter;
            const QList<qorVaStBeleg> belege = d.getBelegeList();
            if (d.isEmpty() || belege.isEmpty())
                continue;
            Varlist* l = newList(owned);
            for (int i = 0; i < belege.size(); ++i) {
                const qorVaStBeleg& b = belege[i];
                // Kind, tax id and the receipt's place in its retrieval tell the receipts apart.
                const QString prefix = QStringLiteral("%2 %3 %4").arg(b.getBelegart(), b.getVezaveIdNr()).arg(i + 1) + QLatin1Char(' ');
                addText(l, prefix + QStringLiteral("XML"), b.getXML());
                addText(l, prefix + QStringLiteral("XMLSchemaVersion"), b.getXMLSchemaVersion());
                addText(l, prefix + QStringLiteral("Hashwert"), b.getHashvalue());
                addText(l, prefix + QStringLiteral("Abholzeitpunkt"), b.getAbholzeitpunktString());
                addText(l, prefix + QStringLiteral("Transferticket"), b.getTransferticket());
                addText(l, prefix + QStringLiteral("BelegID"), b.getBelegID());
                addText(l, prefix + QStringLiteral("Person"), QString::number(b.getPerson()));
                addText(l, prefix + QStringLiteral("DataAction"), b.getDataAction());
            }
            roots << Root{QString::fromUtf8(pass.format).arg(counter).arg(belege.size()), l, false};
        }
    }
    return roots;
}

QList<Root> bescheide(Vezave* vezave, QOR::VarlistDialogVezave::OwnedLists& owned, bool older)
{
    QList<Root> roots;
    Losst_* losst = vezave ? vezave->Losst() : nullptr;
    if (!losst)
        return roots;
    for (int person = 0; person < 2; ++person) {
        // The previous year's list first; this build keeps no previous-year notices, so only
        // this year's list (0 or 1) is there.
        for (int pass = 0; pass < 2; ++pass) {
            const bool vorjahr = pass == 0;
            ElsterBDSListe_* list = vorjahr ? nullptr : losst->getListe(person);
            if (!list || !list->GetListe() || list->GetListe()->isEmpty())
                continue;
            const int count = list->GetListe()->size();
            ElsterBDS* current = list->GetAktuellerBescheid();
            for (int i = 0; i < count; ++i) {
                ElsterBDS* notice = list->getBescheid(i);
                if (!notice)
                    continue;
                const QString marker = notice == current && count > 1 ? QStringLiteral("(ausgewählt)") : QString();
                const QString who = person == 0 ? QStringLiteral("Mann") : QStringLiteral("Frau");
                const QString prefix = vorjahr ? QStringLiteral("Vorjahr ") : QString();
                if (!older) {
                    Varlist* l = newList(owned);
                    addText(l, QStringLiteral("JSON"), noticeText(notice->getVezavebescheid().toJson(QJsonDocument::Indented)));
                    roots << Root{prefix + userText(QStringLiteral("Vezavebescheid[%1, %2]  %3")).arg(who).arg(i).arg(marker), l, true};
                    continue;
                }
                const ElsterAPI::Vezavebescheid data = notice->getVezavebescheid();
                if (!data.isEmpty()) {
                    Varlist* l = newList(owned);
                    addText(l, QStringLiteral("JSON"), noticeText(data.toJson(QJsonDocument::Indented)));
                    roots << Root{prefix + userText(QStringLiteral("Vezavebescheid-Daten[%1, %2]  %3")).arg(who).arg(i).arg(marker), l, true};
                }
                const ElsterAPI::VezavebescheidPDF pdf = notice->getVezavebescheidPDF();
                if (!pdf.isEmpty()) {
                    Varlist* l = newList(owned);
                    addText(l, QStringLiteral("JSON"), noticeText(pdf.toJson(QJsonDocument::Indented)));
                    roots << Root{prefix + userText(QStringLiteral("Vezavebescheid-PDF[%1, %2]  %3")).arg(who).arg(i).arg(marker), l, true};
                }
            }
        }
    }
    return roots;
}

QList<Root> ericDaten(const ElsterAPI::Erklaerungsdatensatz& daten, QOR::VarlistDialogVezave::OwnedLists& owned)
{
    QList<Root> roots;
    QHash<QString, Varlist*> gruppen;
    for (const ElsterAPI::ErklaerungFeld& f : daten.felder) {
        Varlist*& list = gruppen[f.element];
        if (!list) {
            owned.push_back(std::make_unique<Varlist>());
            list = owned.back().get();
            roots << Root{QStringLiteral("ERiCDataContainer - ") + f.element, list, false};
        }
        list->set(f.kennzahl.isEmpty() ? f.name : QStringLiteral("%1 (Kz %2)").arg(f.name, f.kennzahl), f.wert);
    }
    return roots;
}

QList<Root> abgaben(Vezave* vezave, const ProjektIndex& index, QOR::VarlistDialogVezave::OwnedLists& owned, bool older)
{
    QList<Root> roots;
    Prt_* prt = vezave ? vezave->Prt() : nullptr;
    if (!prt)
        return roots;
    for (QorServices::BesitzerType owner : {QorServices::BesitzerStpfl, QorServices::BesitzerEhegatte}) {
        const QOR::KXADaten kxa = prt->getKXAVersandData(owner);
        if (kxa.isEmpty())
            continue;
        Varlist* l = newList(owned);
        addText(l, QStringLiteral("JSON"), kxa.toJSON());
        roots << Root{QStringLiteral("KXA-Daten-JSON (%1)").arg(QorServices::Besitzer::toString(owner)), l, false};
    }
    const AbgabeContainer container(index);
    int n = 0;
    for (const qorAbgabeDaten& d : container.getSortedAbgabeList(Qt::AscendingOrder))
        roots << Root{QStringLiteral("%2. %3 (%1)")
                          .arg(QorServices::Besitzer::toString(d.getBesitzer()))
                          .arg(++n)
                          .arg(qorAbgabeDaten::VorgangtoString(d.getVorgang())),
                      d.getVarlist(), false};
    for (const qorAbgabeDaten& d : container.getSortedAbgabeListVorjahr(Qt::AscendingOrder))
        roots << Root{QStringLiteral("Vorjahr Abgabe %2 (%1)")
                          .arg(QorServices::Besitzer::toString(d.getBesitzer()), qorAbgabeDaten::VorgangtoString(d.getVorgang())),
                      d.getVarlist(), false};
    std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(index.documentContainer(1, 1, 2));
    Varlist* l = newList(owned);
    addText(l, QStringLiteral("Status"), store->statusInfo());
    if (older)
        addText(l, QStringLiteral("Project UUID"), QOR::global::getFallUuid(index));
    const QStringList ids = store->getUUIDList();
    for (const QString& id : ids) {
        if (!older) {
            addText(l, QStringLiteral("UUID:%1").arg(id), store->getName(id));
            continue;
        }
        const QByteArray bytes = store->get(id);
        addText(l, QStringLiteral("UUID:%1").arg(id),
                QStringLiteral("%1 (%2) (compressed: %3)")
                    .arg(store->getName(id), QOR::global::getByteUnitString(bytes.size()),
                         QOR::global::getByteUnitString(qCompress(bytes, -1).size())));
    }
    const QString name = !ids.isEmpty() ? QStringLiteral("DocumentContainer")
                         : !store->isValid() ? QStringLiteral("DocumentContainer ist beschädigt")
                                             : QStringLiteral("DocumentContainer ist leer");
    roots << Root{name, l, false};
    return roots;
}

} // namespace VarlistRecords
