#include "qorelstertaxcore.h"
#include "qorelstereinspruchdata.h"

namespace {
QStringList& failure()
{
    static QStringList f;
    return f;
}
} // namespace

void qorElsterTaxCore::setPreviewFailure(const QStringList& lines) { failure() = lines; }

bool qorElsterTaxCore::preview(const qorElsterEinspruchData& data, QStringList& errors)
{
    errors.clear();
    if (!failure().isEmpty()) {
        errors = failure();
        return false;
    }
    const QString stnr = data.getVezavenummer().trimmed();
    if (stnr.isEmpty())
        errors << QStringLiteral("Die Steuernummer fehlt.");
    if (!data.getBescheiddatum().isValid())
        errors << QStringLiteral("Das Datum des Bescheids fehlt.");
    bool anyReason = false;
    for (const auto& g : data.getBegruendungen())
        anyReason = anyReason || !g.getText().trimmed().isEmpty();
    if (!anyReason)
        errors << QStringLiteral("Der Einspruch enthält keine Begründung.");
    return errors.isEmpty();
}
