#pragma once
// pyxlet's names for the shared ending-signal handling of the text UI.
#include "textui/ending_signals.hpp"

namespace pyxlet {

using textui::EndingSignal;
using textui::endingSignalSeen;
using textui::forgetEndingSignal;
using textui::installEndingSignalHandlers;
using textui::noteEndingSignal;
using textui::WatchedBackend;

}  // namespace pyxlet
