#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>

class qorVaStDaten;

// The window of the receipt-retrieval assistant ("qorBelegabrufAssistent"). Other set-up
// dialogs close a running one first.
class qorBelegabrufAssistent : public QDialog
{
    Q_OBJECT
public:
    explicit qorBelegabrufAssistent(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName(QStringLiteral("qorBelegabrufAssistent"));
    }
    // The assistant may be closed now (nothing is running that must finish first).
    bool canCloseDialog() const { return true; }
    // Ends the assistant with the result code.
    void closeDialog(int result) { done(result); }

    // Shows the retrieved receipt data (the named receipts first, all when names is empty);
    // the view is a stand-in that records what it was asked to show.
    struct ShowAll
    {
        int records = 0;
        QStringList belege;   // the receipts of all records
        QStringList names;
    };
    static void showAllBelege(const QList<qorVaStDaten>& data, const QStringList& names);
    static QList<ShowAll> shownAll();
    static void clearShown();
};
