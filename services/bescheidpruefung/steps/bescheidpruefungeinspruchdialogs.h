#pragma once
#include "QorSdkGui/dialog.h"

namespace QOR {

class Button;
class InfoBox;
class OverviewButton;

// For an objection e-mail written by hand: the office's address, the subject and the text to
// copy. QDialog::Accepted after "Fertig", Rejected after "Abbrechen" or closing.
class BescheidpruefungEinspruchMailKopierenDialog : public Dialog
{
    Q_OBJECT
public:
    BescheidpruefungEinspruchMailKopierenDialog(const QString& faEmail, const QString& betreff, const QString& body, const QString& pdfPath,
                                                QWidget* parent = nullptr);
    ~BescheidpruefungEinspruchMailKopierenDialog() override;
    int exec() override;
    // The one-line preview of a body as the dialog shows it, cut to the width in the given font.
    static QString bodyPreview(const QString& body, const QFont& font);
    OverviewButton* entry(int index) const { return index >= 0 && index < 4 ? m_entries[index] : nullptr; }

public slots:
    void copyFAEMail();
    void copyBetreff();
    void copyBody();
    void showPDFFile();

private:
    QString m_faEmail;
    QString m_betreff;
    QString m_body;
    QString m_pdfPath;
    OverviewButton* m_entries[4] = {};
};

// Shown while the objection e-mail is handed to the mail program; no buttons.
class BescheidpruefungEinspruchMessage : public Dialog
{
    Q_OBJECT
public:
    explicit BescheidpruefungEinspruchMessage(QWidget* parent = nullptr);
    ~BescheidpruefungEinspruchMessage() override;
};

// The closing message after an objection was made or sent, with the offer of a PDF copy.
class BescheidpruefungEinspruchSuccessMessage : public Dialog
{
    Q_OBJECT
public:
    BescheidpruefungEinspruchSuccessMessage(const QString& title, const QString& headline, QWidget* parent = nullptr);
    ~BescheidpruefungEinspruchSuccessMessage() override;
    int exec() override;
    Button* pdfButton() const { return m_pdf; }
    InfoBox* resultBox() const { return m_result; }
    InfoBox* nextBox() const { return m_next; }

    static QString erstelltHeadline();
    static QString versendetHeadline();

signals:
    void savePDFFile();

private:
    Button* m_pdf = nullptr;
    InfoBox* m_result = nullptr;
    InfoBox* m_next = nullptr;
};

} // namespace QOR
