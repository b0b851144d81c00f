#pragma once
#include <QList>
#include <QString>

// One configured ELSTER certificate: its registry index (from 1; 0 stands for none), its display
// texts and whether it has expired.
class qorElsterCertificateInfoItem
{
public:
    int index = 0;
    QString name;
    QString validText;
    QString expiryText;
    bool expired = false;
    bool isExpired() const { return expired; }
};

namespace QOR {

// The configured ELSTER certificates (from the certificate store) and the chosen one, kept in
// the options of "Printer": "ElsterSigArray" (the chosen registry index), "ElsterSigSelection"
// and "Abgabeart" (4 with a certificate, 2 without).
class ElsterSignatureList
{
public:
    ElsterSignatureList() { update(); }
    void update();
    bool isEmpty() const { return m_items.isEmpty(); }
    int size() const { return m_items.size(); }
    const QList<qorElsterCertificateInfoItem>& items() const { return m_items; }
    // The chosen certificate; an empty item (index 0) when none is chosen.
    qorElsterCertificateInfoItem current() const;
    int currentRegistryIndex() const;
    void updateRegistryCurrentArrayIndex(int index);
    // Stores the choice as the objection step does (index as decimal text).
    static void storeSelection(const QString& index);

private:
    QList<qorElsterCertificateInfoItem> m_items;
};

} // namespace QOR
