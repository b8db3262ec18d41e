#pragma once
// The battle scene's screens: the main panel (Battle, Edit, Perks), the game-play panel, the merge
// panel with the bench (Buy, Exit), and the win and lose windows (Claim). Each binds its
// buttons when it starts.
#include <functional>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui/ui_screen.h"

namespace engine {
class Button;
}

namespace game {

class TurretPage;

// Adds a click listener to a button that runs the callback, when both are given.
struct ButtonCallBack {
    static void AddListener(engine::Button* button, std::function<void()> callback);
};

class MainPanel : public engine::ComponentOf<MainPanel, engine::UiScreen> {
public:
    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Battle();  // starts the waves
    void Edit();    // enters merge mode
    void Perks();   // opens the perk screen

    engine::Ref<engine::Button> battleBtn, editBtn;
    engine::Ref<engine::Button> perkBtn;  // shown when the scene offers perks
};

class GamePlayPanel : public engine::ComponentOf<GamePlayPanel, engine::UiScreen> {};

class UnitMergePanel : public engine::ComponentOf<UnitMergePanel, engine::UiScreen> {
public:
    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Exit();  // back to the main panel

    engine::Ref<TurretPage> turretPage;
    engine::Ref<engine::Button> purchaseBtn, exitBtn;
};

// The win and the lose window share their one button.
class ClaimPopup : public engine::UiScreen {
public:
    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Claim();  // back to the main panel; the window closes

    engine::Ref<engine::Button> claimBtn;
};

class WinPopup : public engine::ComponentOf<WinPopup, ClaimPopup> {};
class LosePopup : public engine::ComponentOf<LosePopup, ClaimPopup> {};

}  // namespace game
