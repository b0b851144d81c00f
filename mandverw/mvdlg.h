#pragma once
#include "mvmsg.h"
#include "QorSdkGui/dialog.h"
#include "kcore20/casefile/projektindex.h"
#include <QString>
#include <QVector>

class DatenBase;
class Varlist;
class DatenTyp;
class QTableWidget;
class rsXMLOptionsDict;

// Where one synchronised data element of a case lives: the module's element and the element's
// own variables, with a second place for the bank details and the tax number.
class MVSyncElement
{
public:
    MVSyncElement() = default;
    MVSyncElement(DatenBase* root, const QString& module, const QString& element, int variant,
                  bool fromTakeoverSource = false, int year = 2020);
    const QString& elementName() const { return m_element; }
    int variant() const { return m_variant; }
    QString module() const { return m_module; }
    // The name of the element in its module ("Aa0001_", with a variant "Aa0001_(2)").
    QString elementKey() const { return m_elementName; }
    QString secondModulePath() const { return m_secondModulePath; }
    QString secondElementName() const { return m_secondElementName; }
    // The element's data; with create 1 the module and element are created when missing.
    DatenBase* elementDataForWriting(int create);
    DatenBase* moduleData() const { return m_moduleData; }

private:
    void lookUp();
    DatenBase* m_root = nullptr;
    bool m_fromTakeoverSource = false;
    int m_year = 2020;
    QString m_element;
    int m_variant = 0;
    QString m_module;
    QString m_modulePath;
    QString m_elementName;
    QString m_secondModulePath;
    QString m_secondElementName;
    DatenBase* m_moduleData = nullptr;
    DatenBase* m_elementData = nullptr;
};

// The elements a synchronisation walks in the active program mode (scope 1); at most nine,
// ended by a default record.
QVector<MVSyncElement>& mvGetSyncElements(int scope, int productYear, ProjektIndex index);

// Stores value in the case variable name of vars (null: the active case's root); false when
// there is no such variable. Numbers shown without decimals are cut to whole numbers.
bool mvSetCaseVariable(DatenTyp value, const QString& name, DatenBase* element, bool flag);

// The processing dates and the client's number from the client database into the case
// properties (toDatabase false); 0 without a properties dictionary.
int mvTransferFallAngaben(rsXMLOptionsDict* properties, bool toDatabase);

// The synchronisation with a table (the difference dialog's, or null).
int mvSynchronizeCase(MVSyncAction action, MVSyncDirection direction, unsigned long mode, QTableWidget* table,
                      const int* productYear, ProjektIndex index);

// The ticked state of a table row, as the applying pass reads it.
bool mvIsRowChecked(QTableWidget* table, int row);

// The differences between the client record and the case, one row each with a check box;
// confirming takes the ticked rows into the case.
class rsMVImportDialog : public QOR::Dialog
{
    Q_OBJECT
public:
    rsMVImportDialog(QWidget* parent, int direction, int programMode, int* year, ProjektIndex index);
    int exec() override;
    // Takes the ticked rows into the case; always lets the dialog close.
    virtual bool checkAccept();
    // Differences found by the comparison, then rows found by the applying pass.
    int differences() const { return m_result; }
    QTableWidget* table() const { return m_table; }
    void accept() override;

private:
    QTableWidget* m_table = nullptr;
    int m_result = 0;
    int m_direction = 1;
    int m_programMode = 0;
    int m_year = 2020;
    ProjektIndex m_index;
};

// Shows the difference dialog (only when there are differences); the applying pass's count
// when confirmed, else 0.
int mvShowImportDialog(QWidget* parent, int direction, unsigned long programMode, int* year, ProjektIndex index);
