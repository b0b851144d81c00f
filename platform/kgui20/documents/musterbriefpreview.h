#pragma once
#include <QString>

// The framework's preview pages of the sample letters, documents and videos: complete HTML
// pages built from the main database (slot 8); texts from the tables are escaped.
QString getPreviewHtmlMusterbrief(const QString& letterId);
QString getPreviewHtmlDokument(const QString& fileName);

class rsVideoData
{
public:
    static QString getPreviewHtmlVideo(const QString& videoId, bool standalone);
};

namespace QOR {
// The tax lexicon of the help as a script ("var lexikon = {...};"), from the resource
// ":/help/lexikon.json" (an empty lexicon without it).
class Lexikon
{
public:
    static QString load();
};
} // namespace QOR
