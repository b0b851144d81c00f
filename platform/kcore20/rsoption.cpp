/*
 * Forwards each access to the option store and holds nothing but key and section, so two objects
 * for the same option see the same values.
 */
#include "rsoption.h"
#include "rsoptionsglobal.h"

QVariant rsOption::data() const { return rsOptionsGlobal::getInstance()->getOptionData(m_key, m_section); }

bool rsOption::dontAskAgain() const
{
    return rsOptionsGlobal::getInstance()->getBoolOption(m_key + QStringLiteral("_dontAskAgain"), m_section);
}

void rsOption::setDontAskAgain(bool on)
{
    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(m_key + QStringLiteral("_dontAskAgain"), m_section, on);
}

QVariant rsOption::property(const char* name) const
{
    // Names other than "LastResult" give an invalid QVariant.
    if (qstrcmp(name, "LastResult") == 0)
        return rsOptionsGlobal::getInstance()->getOptionData(m_key + QStringLiteral("_LastResult"), m_section);
    return QVariant();
}

void rsOption::setLastResult(int answer)
{
    rsOptionsGlobal::getInstance()->updateOptionData(m_key + QStringLiteral("_LastResult"), m_section, answer);
}

void rsOption::write()
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    const QString mark = m_key + QStringLiteral("_dontAskAgain");
    // Reads the mark as it stands now, including one set for this run only, and stores it through
    // the lasting update. For key "X" this writes "X_dontAskAgain"; the value of "X" itself is not
    // touched.
    o->updateOptionData(mark, m_section, o->getBoolOption(mark, m_section));
}
