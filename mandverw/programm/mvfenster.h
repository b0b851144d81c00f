#pragma once
#include "mvlink.h"
#include "mvstore.h"
#include <QMainWindow>
#include <QMap>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// The client management's window: the clients, the selected client's master data and cases,
// and "Fall bearbeiten", which hands the case to the tax program.
class MvFenster : public QMainWindow
{
    Q_OBJECT
public:
    MvFenster(MvStore& store, QWidget* parent = nullptr);
    MvLink& link() { return *m_link; }
    // Selects the client and the case and starts their editing (command line "--fall").
    bool editCase(int mandantNr, int fallNr);

private:
    void reloadClients(int select);
    void showClient(int mandantNr);
    void reloadCases();
    bool saveClient();
    // Unsaved input of the client: saved, dropped or kept (false: stay).
    bool leaveClient();
    void newClient();
    void newCase();
    void editDates();
    void startEditing();
    int selectedCase() const;
    void status(const QString& text);
    void closeEvent(QCloseEvent* e) override;

    MvStore& m_store;
    QMap<QString, QString> m_loaded;   // the client as read for the form
    MvLink* m_link = nullptr;
    QListWidget* m_clients = nullptr;
    QMap<QString, QLineEdit*> m_fields;
    QCheckBox* m_contact = nullptr;
    QTableWidget* m_cases = nullptr;
    QPushButton* m_edit = nullptr;
    int m_mandant = 0;
    bool m_dirty = false;
    bool m_loading = false;
};
