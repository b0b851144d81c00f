#pragma once
#include <QString>

class DatenBase;
class ProjektIndex;

// The yellow marks of a takeover: the values a takeover brought into a case, for the user to
// look at. The navigation marks the pages that show such a value, the data view the fields.
// A mark goes when the user edits its field; all go when the case of the slot is replaced
// (another case opened, a new case, the slot released). The marks are not saved with the case.
namespace rsDueMarks {
// Marks every variable of the slot's case that holds a value and that before (the case as it
// was before the takeover; null: nothing was there) does not hold with the same value. The
// marks of an earlier takeover of that slot stay. origin names the source in the fields' hint
// ("Aus dem Vorjahresfall (2018) übernommen"). Answers how many variables were marked.
int markTakenOver(const ProjektIndex& slot, DatenBase* before, const QString& origin);
// The same for the element at elementPath and the elements below it; before holds (at the same
// paths) what was there.
int markTakenOverBelow(const ProjektIndex& slot, const QString& elementPath, DatenBase* before, const QString& origin);
// The field of that element (of the marked slot's case) carries a mark.
bool isMarked(DatenBase* element, const QString& field);
// Some variable of the element or of an element below it carries a mark.
bool hasMarks(DatenBase* element);
// The user took the field into his hands: its mark goes. Answers whether there was one.
bool unmark(DatenBase* element, const QString& field);
// The hint of a marked field, with the tax year the values are to be checked for.
QString hint();
int count();
void clear();
} // namespace rsDueMarks
