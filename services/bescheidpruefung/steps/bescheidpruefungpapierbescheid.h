#pragma once
#include "qorservices512/besitzer.h"
#include <QDialog>
#include <QMap>

class QComboBox;
class QLineEdit;
class QLabel;
class DatenBase;

namespace QOR {

// A notice that came on paper, typed in: its date, tax number, the assessed amount and the
// figures of the lines the check compares. Accepted, it is stored as the owner's notice, as a
// retrieved one would be, and then checked the same way.
class BescheidpruefungPapierbescheidDialog : public QDialog
{
    Q_OBJECT
public:
    BescheidpruefungPapierbescheidDialog(QorServices::BesitzerType owner, QWidget* parent);
    // Runs modally (through the interaction seam); Accepted when the notice was stored.
    int exec() override;
    // The field of a line (by the line's record key, "0600101" ...), of the date ("datum"), the
    // tax number ("steuernummer"), the amount ("betrag") and its direction ("richtung").
    QLineEdit* field(const QString& key) const { return m_fields.value(key); }
    QComboBox* richtung() const { return m_richtung; }
    // Stores what was typed in as a notice of the case; the German reason when it cannot.
    QString store();

    // The entry of commands 9736 (taxpayer) and 9776 (spouse): the dialog, then the check.
    static void run(QorServices::BesitzerType owner, QWidget* parent);

private:
    void accept() override;
    QorServices::BesitzerType m_owner;
    QMap<QString, QLineEdit*> m_fields;
    QComboBox* m_richtung = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace QOR
