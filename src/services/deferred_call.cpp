/*
 * Each routine waits for real seconds, game seconds or one frame and then makes the call, doing
 * nothing if the function is empty.
 */
#include "services/deferred_call.h"

namespace game {

engine::Routine CallAfterRealSeconds(float seconds, std::function<void()> call) {
    co_await engine::WaitRealSeconds(seconds);
    if (call) call();
}

engine::Routine CallAfterGameSeconds(float seconds, std::function<void()> call) {
    co_await engine::WaitSeconds(seconds);
    if (call) call();
}

engine::Routine CallNextFrame(std::function<void()> call) {
    co_await engine::NextFrame();
    if (call) call();
}

}  // namespace game
