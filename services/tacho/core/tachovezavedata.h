#pragma once
#include "tachodata.h"

class TVezave;

namespace QOR {

// The income-tax page of the gauge: the current computation of the active case, and the
// remembered one beside it ("Original") when the case keeps one.
class TachoVezaveData : public TachoData
{
public:
    static TachoVezaveData& instance();
    QString toXML() override;
    // Builds the entry list as at construction (fixed rows, then the definition).
    void reload();

    // Assessment type shown: 1 basic, 4 each spouse on their own (separate or special), 2 joint.
    static int veranlagungsart(TVezave* st);
    // Refund total and the church-tax-free refund of a computation.
    static void resultFigures(TVezave* st, double& total, double& ohneKirchensteuer);
    // Amount of a line's variable in a computation.
    static double lineAmount(TVezave* st, const TachoEntry& entry);
    // Applies a block's variable condition to the hide flag.
    static void applyVarCondition(const QString& varCondition, TVezave* current, TVezave* remembered, bool& hide);

    TachoVezaveData();
};

// Whether "left == right" (equal) or "left != right" holds in the computations: in both
// with AND, in at least one otherwise (only the current one without a remembered computation).
bool compareTerm(TVezave* current, TVezave* remembered, const QString& left, const QString& right, bool equal, bool combineAnd);

} // namespace QOR
