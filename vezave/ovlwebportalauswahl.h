#pragma once
#include "vezave/mitgliedddaten.h"
#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>

class QTableView;

// The members of a portal answer as a table: member number, surname, first name. The filter keeps
// the members whose compact display text contains the filter text, case ignored.
class QOR_OvlWebPortalMitgliedTableModel : public QAbstractTableModel
{
public:
    QOR_OvlWebPortalMitgliedTableModel(const QList<MitgliedDaten>& mitglieder, QObject* parent);
    ~QOR_OvlWebPortalMitgliedTableModel() override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setFilter(const QString& text);
    // The visible record of the index's row; empty for an invalid index or a row beyond the list.
    MitgliedDaten getMitglied(const QModelIndex& index) const;

private:
    QList<MitgliedDaten> m_alle;
    QStringList m_suchtexte;   // the compact display text of each of m_alle, made once
    QList<int> m_sichtbar;     // indexes into m_alle, in their order
    QString m_filter;
};

// Sorts by the display texts in the user's locale.
class QOR_OvlWebPortalMitgliedSortModel : public QSortFilterProxyModel
{
public:
    explicit QOR_OvlWebPortalMitgliedSortModel(QObject* parent);
    ~QOR_OvlWebPortalMitgliedSortModel() override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

// The user picks one member of several, or (allowNew) asks for a new member instead. The table
// header's state (widths, sort column and order) is kept in the INI file between runs.
class QOR_OvlWebPortalMitgliedAuswahl : public QDialog
{
    Q_OBJECT
public:
    QOR_OvlWebPortalMitgliedAuswahl(const QList<MitgliedDaten>& mitglieder, const bool& allowNew, QWidget* parent);
    ~QOR_OvlWebPortalMitgliedAuswahl() override;
    bool isNeuAnlegen() const { return m_neuAnlegen; }
    // The record of the table's current row; empty when there is none.
    MitgliedDaten getMitglied() const;

    QTableView* tabelle() const { return m_tabelle; }
    QOR_OvlWebPortalMitgliedTableModel* tabellenModell() const { return m_modell; }

    static const char* const iniSchluessel;   // "OVL_MitgliedAuswahl_HeaderState"

public slots:
    void neuanlegen();
    void changeFilter(const QString& text);
    void slotFinished();

protected:
    // Tool tips of the table show member data as plain text, whatever markup it holds.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* m_tabelle = nullptr;
    QOR_OvlWebPortalMitgliedTableModel* m_modell = nullptr;
    QOR_OvlWebPortalMitgliedSortModel* m_sortierung = nullptr;
    bool m_neuAnlegen = false;
};
