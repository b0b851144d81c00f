#include "kcore20/elster/rsfallinfoxml.h"

QString RSFallInfoXml::fromEncodedVorjahr(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (int i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        const int end = c == QLatin1Char('&') ? stored.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (end < 0 || end - i > 10) {
            out += c;
            continue;
        }
        const QString name = stored.mid(i + 1, end - i - 1);
        uint code = 0;
        bool ok = false;
        if (name.startsWith(QLatin1String("#x")) || name.startsWith(QLatin1String("#X")))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(QLatin1Char('#')))
            code = name.mid(1).toUInt(&ok, 10);
        else {
            static const struct { const char* name; char c; } entities[] = {
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"comma", ','}, {"num", '#'}};
            for (const auto& e : entities)
                if (name == QLatin1String(e.name)) {
                    code = uint(e.c);
                    ok = true;
                }
        }
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += c;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = end;
    }
    return out;
}

QString RSFallInfoXml::toEncoded(const QString& text)
{
    // Named references only: a numeric one would bring a "#" into the list.
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case ',': out += QStringLiteral("&comma;"); break;
        case '#': out += QStringLiteral("&num;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}
