#pragma once
#include <QEvent>

namespace QOR {

// Events of the styled widget set.
namespace CustomEvent {
// The interface mode (colours, fonts) changed: styled widgets reload their style sheets and palettes.
constexpr QEvent::Type InterfaceModeChange = QEvent::Type(QEvent::User + 2101);
} // namespace CustomEvent

} // namespace QOR
