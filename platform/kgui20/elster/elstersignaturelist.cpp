/*
 * Reads the certificates into a list and keeps the user's choice as a number in the global
 * options. The list is a snapshot from update(), while the choice is read afresh on each query and
 * counts only if the list has an item with that index.
 */
#include "kgui20/elster/elstersignaturelist.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/elster/qorelstercertificateinfo.h"

namespace QOR {

namespace {
const QString kSection = QStringLiteral("Printer");
}

void ElsterSignatureList::update()
{
    m_items.clear();
    const qorElsterCertificateInfo info;
    for (int i = 0; i < info.count(); ++i) {
        qorElsterCertificateInfoItem item;
        // The source counts from 0, the registry index from 1, which keeps 0 free for "none".
        item.index = i + 1;
        item.name = info.getName(i);
        item.expired = info.isExpired(i);
        item.expiryText = item.expired ? info.getExpiredInfoText(i) : info.getExpiredSoonInfoText(i);
        item.validText = item.expired ? QStringLiteral("Abgelaufen") : QStringLiteral("Gültig");
        m_items << item;
    }
}

int ElsterSignatureList::currentRegistryIndex() const
{
    // Missing or non-numeric text becomes 0, which matches no item. A stored 3 with only two
    // certificates also ends as 0.
    const int index = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("ElsterSigArray"), kSection).toInt();
    for (const auto& item : m_items)
        if (item.index == index)
            return index;
    return 0;
}

qorElsterCertificateInfoItem ElsterSignatureList::current() const
{
    const int index = currentRegistryIndex();
    for (const auto& item : m_items)
        if (item.index == index)
            return item;
    return qorElsterCertificateInfoItem();
}

void ElsterSignatureList::updateRegistryCurrentArrayIndex(int index)
{
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("ElsterSigArray"), kSection, QString::number(index));
}

void ElsterSignatureList::storeSelection(const QString& text)
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    // Text that is no number counts as 0, so it is stored as no certificate.
    const int index = text.toInt(nullptr, 10);
    o->updateOptionData(QStringLiteral("ElsterSigArray"), kSection, QString::number(index));
    if (index != 0) {
        o->updateOptionData(QStringLiteral("Abgabeart"), kSection, QStringLiteral("4"));
        o->updateOptionData(QStringLiteral("ElsterSigSelection"), kSection, QString::number(index));
    } else {
        // ElsterSigSelection is left alone here and keeps the certificate chosen last.
        o->updateOptionData(QStringLiteral("Abgabeart"), kSection, QStringLiteral("2"));
    }
}

} // namespace QOR
