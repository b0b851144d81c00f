#pragma once
#include <QDialog>
#include <QString>
#include <Qt>

class QWidget;
class QTabWidget;
class QLineEdit;
class QCheckBox;
class QListWidget;
class QLabel;

// The profile properties: the user's settings for filings, one page each: "Mitwirkung" (the
// person who helped with the return: name and address, printed on the return or used as the
// address for delivery), "ELSTER-Zertifikat" (the user's certificates, a new one added) and
// "Datenübertragung" (test sends). OK writes the pages' values to the options store; an
// address with a postcode that is not five digits is refused with a message and nothing written.
class rsProfilesPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    struct Start
    {
        QString page;
        Qt::WindowFlags flags;
    };
    // Runs the dialog modally on the page of that name (the first page for a name it has not).
    static void start(QWidget* parent, const QString& page, Qt::WindowFlags flags);
    // The ELSTER settings page of the options at one of its categories (the tab of that name).
    static void showCategory(QWidget* parent, const QString& page, const QString& category);
    static Start lastStart();
    static int startCount();

    rsProfilesPropertiesDlg(QWidget* parent, Qt::WindowFlags flags);
    QString currentPage() const;
    // Checks and writes the values; false (with the message shown) when they are not valid.
    bool store();

    void accept() override;

private:
    void fillCertificates();

    QTabWidget* m_pages = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_street = nullptr;
    QLineEdit* m_postcode = nullptr;
    QLineEdit* m_town = nullptr;
    QCheckBox* m_print = nullptr;
    QCheckBox* m_delivery = nullptr;
    QListWidget* m_certificates = nullptr;
    QCheckBox* m_testSend = nullptr;
};
