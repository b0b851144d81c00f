#pragma once
#include "kgui20/wizards/qoroverlaywizzarddialog.h"
#include <QPointer>

class GDPDUExportInfo;
class GDPDUWizzardData;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// The two-page wizard "Export für den Datenzugriff der Finanzverwaltung".
class GDPDUWizzardDialog : public qorOverlayWizzardDialog
{
    Q_OBJECT
public:
    GDPDUWizzardDialog(QWidget* parent, const QString& title, Qt::WindowFlags flags, int sizeValue,
                       const QString& okCaption);

    // Runs the wizard for the job. 16 = finished (folder then holds the chosen folder),
    // 0 = not run or cancelled, 256 = the job could not be built.
    static int start(QWidget* parent, GDPDUExportInfo* job, int const& exportKind, QString& folder);

    void initDialog() override;
    GDPDUWizzardData* data() const { return m_data; }
    void setData(GDPDUWizzardData* data) { m_data = data; }

private:
    GDPDUWizzardData* m_data = nullptr;
};

class GDPDUWizzardPage : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    GDPDUWizzardPage(qorOverlayWizzardBase* wizzard, const zResId& resId, const QString& caption);

    void DatenBase_Get() override { setControlsToDefault(); }
    void DatenBase_Set() override { storeData(); }
    void postEditGui() override { zWinDialog::postEditGui(); }

protected:
    void setControlsToDefault() override = 0;
    virtual void storeData() = 0;
    GDPDUWizzardData* m_data;
    QLabel* m_heading;
};

// Page 1: the tables and, for the logbook, the year.
class GDPDUWizzardPage01 : public GDPDUWizzardPage
{
    Q_OBJECT
public:
    explicit GDPDUWizzardPage01(qorOverlayWizzardBase* wizzard);

    void initBeforeShow() override;
    bool eingabeOk() override;
    void slot_doLink(const QString& link);

    QTableWidget* tableControl() const { return m_table; }
    QComboBox* yearControl() const { return m_year; }

protected:
    void setControlsToDefault() override;
    void storeData() override;

private:
    QTableWidget* m_table;
    QComboBox* m_year;
    QLabel* m_yearLabel;
    bool m_filling = false;
};

// Page 2: the target folder and the check for an earlier export.
class GDPDUWizzardPage02 : public GDPDUWizzardPage
{
    Q_OBJECT
public:
    explicit GDPDUWizzardPage02(qorOverlayWizzardBase* wizzard);

    void initBeforeShow() override;
    bool eingabeOk() override;
    // 1 = the page may be left, 0 = the user stays.
    int checkOverwrite();
    void chooseFolder();

    QLineEdit* folderControl() const { return m_dir; }

protected:
    void setControlsToDefault() override;
    void storeData() override;

private:
    QLineEdit* m_dir;
};
