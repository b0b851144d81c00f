#pragma once
#include "kgui20/wizards/wizard.h"
#include "kcore20/elster/erklaerungsdatensatz.h"
#include <QDateTime>
#include <QList>
#include <QPointer>

class DatenBase;

namespace QOR {

// The ELSTER filing of an advance return or of the special prepayment of the case: the choice
// of the return ("Va_[M]\Va0010_[n]" or "Va_[M]\Va0050_"), its check and preview (the computation
// sheet), the certificate (an advance return is always filed authenticated, § 18 Abs. 1 Satz 1
// UStG), the transmission and the send report. After a transmission of an advance return the
// main window is asked by name to offer the booking lock of the period
// ("festschreibungsdatumSetzenNachUstVA").
class VoranmeldungWizard : public Wizard
{
    Q_OBJECT
public:
    VoranmeldungWizard(const QString& text, QWidget* parent);

    // The returns the case can file, in list order: the element and its German title.
    struct Eintrag
    {
        DatenBase* element;
        QString titel;
    };
    const QList<Eintrag>& eintraege() const { return m_eintraege; }
    int auswahl() const { return m_auswahl; }
    void setAuswahl(int index);
    const ElsterAPI::Erklaerungsdatensatz& datensatz() const { return m_datensatz; }
    QStringList pruefen() const;
    // The German note that the chosen period's return is filed after its due day, sent on `am`
    // (empty when in time).
    QString verspaetung(const QDate& am) const;
    int zertifikat() const { return m_zertifikat; }
    void setZertifikat(int index) { m_zertifikat = index; }
    bool senden();
    bool isGesendet() const { return !m_ticket.isEmpty(); }
    QString ticket() const { return m_ticket; }
    QDateTime zeitpunkt() const { return m_zeitpunkt; }
    QString gesendeterTitel() const { return m_titel; }

    static QString keyAuswahl() { return QStringLiteral("VoranmeldungAuswahl"); }
    static QString keyVorschau() { return QStringLiteral("VoranmeldungVorschau"); }
    static QString keyAuthentifizierung() { return QStringLiteral("VoranmeldungAuthentifizierung"); }
    static QString keyVersand() { return QStringLiteral("VoranmeldungVersand"); }
    static QString keySendebericht() { return QStringLiteral("VoranmeldungSendebericht"); }

signals:
    // An advance return was sent: month (1-12) or quarter (1-4, month 0) of its period.
    void voranmeldungVersendet(int monat, int quartal);

private:
    QList<Eintrag> m_eintraege;
    int m_auswahl = -1;
    ElsterAPI::Erklaerungsdatensatz m_datensatz;
    int m_zertifikat = 0;
    QString m_ticket;
    QDateTime m_zeitpunkt;
    QString m_titel;
};

} // namespace QOR
