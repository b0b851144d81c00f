#include "kcore20/options/rsoptionui.h"
#include "kcore20/options/rsoptionsglobal.h"
#include <QHash>

namespace {
struct Definition
{
    QString title;
    QString question;
    QString checkText;
};

QString flagKey(const QString& key) { return key + QStringLiteral("_NichtMehrFragen"); }

QHash<QString, Definition>& definitions()
{
    static QHash<QString, Definition> d{
        {QStringLiteral("FileProperties/FreischaltcodeHinweis"),
         {QStringLiteral("Orvik-Abruf"),
          QStringLiteral("<p>Für diesen Fall haben Sie den Orvik-Abruf beantragt. Die Freischaltcodes kommen per Post "
                         "vom Finanzamt.</p><p>Liegen Ihnen die Freischaltcodes bereits vor?</p>"),
          QStringLiteral("Diesen Hinweis für diesen Fall nicht mehr anzeigen")}},
        {QStringLiteral("/BackstageLoescheZuletztVerwendet"),
         {QStringLiteral("Zuletzt verwendet"),
          QStringLiteral("<p>Möchten Sie die Datei aus der Liste der zuletzt verwendeten Dateien entfernen?</p>"
                         "<p>Die Datei selbst bleibt erhalten.</p>"),
          QStringLiteral("Diese Frage nicht mehr stellen")}},
    };
    return d;
}
} // namespace

rsOption::rsOption(const QString& key, const QString& section) : m_key(key), m_section(section)
{
    m_dontAskAgain = rsOptionsGlobal::getInstance()->getOptionInt(flagKey(key), section) != 0;
}

void rsOption::store() { rsOptionsGlobal::getInstance()->updateOptionData(flagKey(m_key), m_section, m_dontAskAgain ? 1 : 0); }

QVariant rsOption::data() const { return rsOptionsGlobal::getInstance()->getOptionData(m_key, m_section); }

QVariant rsOption::property(const char* name) const
{
    if (qstrcmp(name, "LastResult") == 0)
        return rsOptionsGlobal::getInstance()->getOptionData(m_key + QStringLiteral("_LastResult"), m_section);
    return QVariant();
}

void rsOption::setLastResult(int answer)
{
    rsOptionsGlobal::getInstance()->updateOptionData(m_key + QStringLiteral("_LastResult"), m_section, answer);
}

rsOptionUI::rsOptionUI(const QString& key, const QString& section, const QString& title, const QString& question,
                       const QString& checkText)
    : rsOption(key, section), m_title(title), m_question(question), m_checkText(checkText)
{
}

void rsOptionUI::define(const QString& key, const QString& section, const QString& title, const QString& question,
                        const QString& checkText)
{
    definitions().insert(section + QLatin1Char('/') + key, Definition{title, question, checkText});
}

std::unique_ptr<rsOptionUI> rsOptionUI::getOptionUI(const QString& key, const QString& section)
{
    const auto it = definitions().constFind(section + QLatin1Char('/') + key);
    if (it == definitions().constEnd())
        return nullptr;
    return std::unique_ptr<rsOptionUI>(new rsOptionUI(key, section, it->title, it->question, it->checkText));
}
