#pragma once
#include <QString>

namespace QorServices {
// Text argument of a posted command.
typedef QString StringCommandArg;
} // namespace QorServices
