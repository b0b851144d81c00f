/*
 * Fills keyword records and derives the level of a category from its id.
 */
#include "autocategorization/types.h"

#include "autocategorization/text.h"

namespace autocategorization_manager {
namespace types {

keyword::keyword(std::string text_)
    : text(std::move(text_))
    , words(split_at(text, ' '))
{
}

keyword::keyword(std::string text_, number_set rule_numbers_)
    : text(std::move(text_))
    , rule_numbers(std::move(rule_numbers_))
    , words(split_at(text, ' '))
{
}

int category_score::level() const
{
    const std::int32_t x = id % 10000;
    const std::int32_t b = (id / 10000) % 100;
    // The finest part is tested first: id 20256 gives x = 256 and so level 3, although b is 2.
    if (x % 16 > 0)
        return 5;
    if ((x % 256) / 16 > 0)
        return 4;
    if (x / 256 > 0)
        return 3;
    if (b > 0)
        return 2;
    return 1;
}

} // namespace types
} // namespace autocategorization_manager
