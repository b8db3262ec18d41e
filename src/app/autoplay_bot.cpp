#include "app/autoplay_bot.h"

#include "app/battle_recorder.h"
#include "platform/gameobject.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_frame.h"
#include "platform/world.h"

namespace game {

AutoplayBot::AutoplayBot(engine::World& world, const BattleRecorder& recorder, int battles)
    : world_(world), recorder_(recorder), battles_(battles) {}

void AutoplayBot::Tick() {
    if (phase_ == Phase::Done || stuck()) return;
    if (!script_.busy()) Decide();
    script_.Tick(world_);
}

void AutoplayBot::Waiting(const std::string& what) {
    if (what != waitingFor_) {
        waitingFor_ = what;
        idleFrames_ = 0;
    }
    if (++idleFrames_ > kStuckFrames) stuckReason_ = "waited too long for " + what;
}

void AutoplayBot::Decide() {
    bool acted = false;
    switch (phase_) {
        case Phase::Boot:
        case Phase::MainPanel:
            acted = DecideMainPanel();
            break;
        case Phase::Editing:
            acted = DecideEditing();
            break;
        case Phase::Battle:
        case Phase::Claim:
            acted = DecideClaim();
            break;
        case Phase::Done:
            return;
    }
    if (acted) idleFrames_ = 0;
}

bool AutoplayBot::DecideMainPanel() {
    Waiting("the main panel");
    return false;
}

bool AutoplayBot::DecideEditing() {
    return false;
}

bool AutoplayBot::DecideClaim() {
    Waiting("the end of the battle");
    (void)recorder_;
    (void)claimed_;
    (void)battles_;
    return false;
}

bool AutoplayBot::PressButton(const std::string&, const std::string&) {
    return false;
}

}  // namespace game
