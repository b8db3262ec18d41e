#pragma once
// AutoplayBot: plays the replay cycle as a person would, only through the input path. On the
// main panel it presses Edit, buys towers while the bench has room, drags bench towers onto
// free pedestals, merges equal towers, leaves Edit and presses Battle; when the win or lose
// window opens it presses Claim; it repeats for the given number of battles. It finds buttons
// by the interface's rectangles and pedestals through the camera, and moves the mouse there.
#include <string>

#include "app/input_script.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {

class BattleRecorder;

class AutoplayBot {
public:
    static constexpr int kStuckFrames = 30 * 120;  // two minutes of frames with nothing to do

    AutoplayBot(engine::World& world, const BattleRecorder& recorder, int battles);

    // Decides and pushes this frame's input; call before each World::Frame.
    void Tick();
    // Every battle was played and its window claimed.
    bool done() const { return phase_ == Phase::Done; }
    // The bot found nothing it could do for too long (a screen or button is missing).
    bool stuck() const { return !stuckReason_.empty(); }
    const std::string& stuckReason() const { return stuckReason_; }

private:
    enum class Phase { Boot, MainPanel, Editing, Battle, Claim, Done };

    void Decide();
    bool DecideMainPanel();
    bool DecideEditing();
    bool DecideClaim();
    bool PressButton(const std::string& screenId, const std::string& buttonName);
    void Waiting(const std::string& what);

    engine::World& world_;
    const BattleRecorder& recorder_;
    InputScript script_;
    int battles_;
    int claimed_ = 0;
    Phase phase_ = Phase::Boot;
    int idleFrames_ = 0;
    std::string waitingFor_;
    std::string stuckReason_;
};

}  // namespace game
