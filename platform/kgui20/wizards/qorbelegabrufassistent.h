#pragma once
#include "kcore20/elster/prt_.h"
#include <QDialog>
#include <QList>
#include <QStringList>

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

    // Runs a retrieval in the mode (0-3) and takes the certificates waiting in the ELSTER inbox
    // ("belege.json": an array of receipt names or receipt records as qorVaStBeleg::toJson
    // writes them) into the active case's retrieved list; answers
    // the number taken over (0 when none was waiting; the user is told either way).
    static int start(QWidget* parent, int mode, QStringList& result, QStringList& certificates, int automatic);
    // Asks the service whether new receipts are announced (true when the inbox holds some).
    static bool checkNewBelegeFromServer();
    static bool checkNewAstBelegeWithoutLogin();

    // What was called, for tests: "start mode automatic", "checkNewBelegeFromServer".
    static QStringList& calls();

    // Shows the retrieved receipt data (the named receipts first, all when names is empty);
    // the view is a stand-in that records what it was asked to show.
    struct ShowAll
    {
        int records = 0;
        QStringList belege;   // the receipts of all records
        QStringList names;
    };
    static void showAllBelege(const QList<qorVaStDaten>& data, const QStringList& names = {});
    static QList<ShowAll> shownAll();
    static void clearShown();
};
