#pragma once
#include <QDialog>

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
};
