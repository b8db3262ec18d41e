#pragma once
// Calls made later on the main thread, as routines of the component that starts them (they
// stop with it). The services answer their callers this way, never inside the call itself.
#include <functional>

#include "platform/routine.h"

namespace game {

engine::Routine CallAfterRealSeconds(float seconds, std::function<void()> call);
engine::Routine CallAfterGameSeconds(float seconds, std::function<void()> call);
engine::Routine CallNextFrame(std::function<void()> call);

}  // namespace game
