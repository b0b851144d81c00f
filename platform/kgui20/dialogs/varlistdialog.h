#pragma once
#include "QorSdkCore/knowniconnames.h"
#include "kcore20/data/varlist.h"
#include "kgui20/wizards/wizard.h"
#include <QAbstractItemModel>
#include <QDialog>
#include <QList>
#include <QMap>
#include <memory>
#include <vector>

class DatenBase;
class QTabWidget;
class QTreeView;

namespace QOR {

// What an entry of the viewer shows, and how getVariables finds its list again.
enum VarlistModelType {
    VarlistDirect = 0,       // a list handed over directly
    VarlistVezave = 1,       // the current year's computation or a partial computation of it
    VarlistVorjahr = 2,      // the previous year's computation
    VarlistNeujahr = 3,      // the next year's computation
    VarlistLohnvezave = 4,   // the wage-tax computation
    VarlistFall = 5          // the case's data root
};

// One entry of the viewer. list (or element: a case element shown with its variables and the
// elements below it) is read when the model is made, never afterwards.
struct VarlistDialogModelData
{
    VarlistDialogModelData() = default;
    VarlistDialogModelData(VarlistModelType type, int index, const QString& name, const Varlist* list,
                           const DatenBase* element = nullptr)
        : type(type), index(index), name(name), list(list), element(element)
    {
    }
    VarlistModelType type = VarlistDirect;
    int index = -1;
    QString name;
    const Varlist* list = nullptr;
    const DatenBase* element = nullptr;
};

// The entries of one section as a tree: a row per entry, below it the entry's variables (name,
// type, value) and, for an element, its child elements with theirs. Everything is read when the
// model is made (a pool thread may make it); afterwards the model holds only texts, so the case
// may change or close while it is shown.
class VarlistDialogModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    VarlistDialogModel(const QList<VarlistDialogModelData>& entries, const QString& title, QObject* parent = nullptr);
    ~VarlistDialogModel() override;

    QString title() const { return m_title; }
    // The entries (type, index, name; their list pointers are cleared once read).
    QList<VarlistDialogModelData> entries() const { return m_entries; }
    int variableCount() const { return m_variableCount; }
    // The variables directly under the entry, or under the element named key below it.
    QMap<QString, VarInfo> variables(int entry, const QString& key = QString()) const;
    // Replaces the variables directly under the entry (its child elements stay).
    void setVariables(int entry, const QMap<QString, VarInfo>& vars);
    // Data the model keeps alive for as long as it lives (lists built only for the viewer).
    void keepAlive(std::shared_ptr<void> owned) { m_owned.push_back(std::move(owned)); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    struct Node;

private:
    QString m_title;
    QList<VarlistDialogModelData> m_entries;
    std::unique_ptr<Node> m_root;
    int m_variableCount = 0;
    std::vector<std::shared_ptr<void>> m_owned;
};

// The developer viewer of variable lists, in sections (one model each). Not modal.
class VarlistDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VarlistDialog(QWidget* parent = nullptr);
    ~VarlistDialog() override;

    // Takes the model (it becomes the viewer's child).
    void addSection(const ButtonText& title, const IconName& icon, VarlistDialogModel* model);
    // Removes every section and deletes its model.
    void clearSections();
    int sectionCount() const;
    QString sectionTitle(int i) const;
    IconName sectionIcon(int i) const;
    VarlistDialogModel* sectionModel(int i) const;
    void showViewer();
    // Settings (the window's size and place) are kept under "VarlistDialog" with this extension.
    void setOptionKeyExtension(const QString& extension) { m_optionKeyExtension = extension; }

    // The variables of an entry again (name empty: of the entry itself; else of the nested list
    // of that name). The base answers from what the section's model read.
    virtual QMap<QString, VarInfo> getVariables(const QString& name, VarlistModelType type, int index) const;
    // Reads the selected entry of the current section again through getVariables.
    void refreshCurrent();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QString optionKey() const { return QStringLiteral("VarlistDialog") + m_optionKeyExtension; }
    struct Section
    {
        QString title;
        IconName icon;
        VarlistDialogModel* model;
        QTreeView* view;
    };
    QList<Section> m_sections;
    QTabWidget* m_tabs;
    QString m_optionKeyExtension;
    bool m_placed = false;
};

} // namespace QOR
