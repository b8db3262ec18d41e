#pragma once
// GameStates: a process-wide record of the game's coarse state, kept on the Singleton base.
#include "battle/game_control.h"
#include "runtime/singleton.h"

namespace game {

class GameStates : public engine::ComponentOf<GameStates, Singleton<GameStates>> {
public:
    void Fields(engine::FieldVisitor& v) override { v("GameState", GameState); }

    game::GameState GameState = game::GameState::Playing;
};

}  // namespace game
