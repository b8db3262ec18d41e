#pragma once
// UIController: the battle scene's screen controller. It shows and hides the panels and opens
// the windows of the scene's screen frame, decides whether towers on pedestals may be dragged
// (only on the merge panel), and answers the end of a battle: the win or lose window, the
// pedestal towers restored from the profile, the creeps cleared.
#include <set>
#include <string>

#include "battle/hub_event.h"
#include "platform/component.h"
#include "platform/object.h"
#include "runtime/singleton.h"

namespace engine {
class UiFrame;
class World;
}  // namespace engine

namespace game {

enum class DragManageTower { Locked = 0, DragAble = 1 };

class UIController : public engine::ComponentOf<UIController, SingletonMono<UIController>> {
public:
    // ---- screens ----
    void ShowPanel(const std::string& screenId);
    void HidePanel(const std::string& screenId);
    void OpenWinDow(const std::string& screenId);
    // Hides every panel, shows the main panel and puts the battle back to Init.
    void ShowMainPanel();
    // The scene's screen frame (warned about once it is found missing).
    engine::UiFrame* Frame();

    // ---- for the battle parts ----
    // ShowPanel on the scene's controller, when there is one.
    static void ShowPanelIn(engine::World& world, const std::string& screenId);
    // True while towers on pedestals may be dragged.
    static bool PedestalDragAllowed(engine::World& world);
    // A screen that the battle bar would cover is up.
    bool BattleBarCovered() const;
    // A window covering the whole field is open (the perk screen, a result window).
    bool FullWindowUp() const;

    // ---- component ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::UiFrame> UiFrame;  // the scene's screen frame
    DragManageTower dragManageTower = DragManageTower::Locked;

private:
    static void ConnectTowerLinks();
    void OnGameOver(bool playerWon);
    // Makes a click on the stand-in of a missing screen lead back to the main panel, so a
    // missing template never traps the player.
    void LeadBackFromStandIn(const std::string& screenId, bool window);
    HubToken gameOverToken_ = 0;
    std::set<std::string> standInsLeadingBack_;  // stand-ins already wired
};

}  // namespace game

template <>
struct engine::EnumNames<game::DragManageTower> {
    static constexpr std::string_view names[] = {"Locked", "DragAble"};
};
