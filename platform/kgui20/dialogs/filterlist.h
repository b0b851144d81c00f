#pragma once
#include <QString>
#include <QStringList>

namespace QOR {

// File-type filters of the file dialogs: one entry per type, "Beschreibung (*.ext ...)".
class filterList : public QStringList
{
public:
    using QStringList::QStringList;
    filterList() = default;
    filterList(const QStringList& list) : QStringList(list) {}
    // Adds an entry titled by the ready-made filter's description that covers the patterns of
    // every entry (and the ready-made filter's own); in front when first is true.
    void erzeugeSummenElement(const QString& readyMade, bool first);
    // The filter string for the file dialog.
    QString getFilter() const { return join(QStringLiteral(";;")); }
    // Some entry's pattern ("*.tl19") matches the file's suffix (case-insensitive).
    bool containsSuffix(const QString& path) const;
    // The patterns of an entry ("*.tl20 *.tl19" of "Fälle (*.tl20 *.tl19)").
    static QStringList patterns(const QString& entry);
};

// Ready-made filters by option number.
class fileFilter
{
public:
    // 35: every file the program can open.
    static QString getFilter(int option, int variant);
};

} // namespace QOR

// Adds one entry per program mode of the mask with the case-file type of that mode (lastYear:
// the previous year's program's type).
void rs_fillFiletypeByModeAndYear(QOR::filterList& list, unsigned long modes, bool lastYear);
