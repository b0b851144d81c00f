#include "kgui20/elster/pflichtbelege.h"
#include "kcore20/data/vezave.h"

namespace QOR {

namespace {
void collect(DatenBase* e, QorServices::BesitzerType owner, QStringList& out)
{
    if (e->flags() & Pflichtbelege::PflichtbelegFlag) {
        const QorServices::BesitzerType of = QorServices::Besitzer::getBesitzer(e);
        if (owner == QorServices::BesitzerBeide || of == owner || of == QorServices::BesitzerBeide)
            out << e->path();
    }
    for (DatenBase* c : e->children())
        collect(c, owner, out);
}
} // namespace

Pflichtbelege::Pflichtbelege(QorServices::BesitzerType owner, const ProjektIndex& index)
{
    if (Vezave* v = GetVezavePtrGlobal(index))
        collect(v, owner, m_paths);
}

QString Pflichtbelege::getPflichtbelegeText() const
{
    QString t = QStringLiteral("<ul>");
    for (const QString& p : m_paths)
        t += QStringLiteral("<li>") + p.toHtmlEscaped() + QStringLiteral("</li>");
    return t + QStringLiteral("</ul>");
}

} // namespace QOR
