#pragma once
// UIPerkScreen: the perk tree. It lists the perk manager's perks as selectable items, shows the
// selected perk's name, description, the reason it cannot be bought yet and its price, and buys
// it. Items are either placed by hand in the screen's data and linked to perks by id (with the
// connector lines of the tree), or generated, one per perk, from a template item. It is a window
// of the scene's screen frame; in a battle it is opened from the HUD's perk button and the main
// panel, and the game is paused while it is open (through the one pause owner).
//
// Hidden -> shown (paused, list refreshed) -> hidden (the game runs on at the speed it had).
// The selection survives hiding and showing.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui/ui_screen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Label;
class World;
}  // namespace engine

namespace game {

class Perk;

class UIPerkScreen : public engine::ComponentOf<UIPerkScreen, engine::UiScreen> {
public:
    static inline const std::string kScreenId = "Screens/PerkScreen";
    static constexpr float kMarkerOffsetX = -35, kMarkerOffsetY = 35;

    // One perk on the screen: a button with the perk's icon, name, price and lock reason.
    struct UIPerkItem {
        engine::Ref<engine::GameObject> rootObj;
        int linkedPerkPID = -1;  // set in the data of a custom layout
        int linkedPerkIdx = -1;  // index in the manager's perk list
        // Found when the item is initialised (children by name).
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> icon;                        // "Icon"
        engine::Ref<engine::GameObject> highlight;              // "Highlight": shown when purchased
        engine::Ref<engine::Label> lbName, lbCost, lbLock;      // "Name", "Cost", "Lock"
        engine::Ref<engine::GameObject> connector, connectorB;  // "Connector", "ConnectorBase"

        void Init();
        void Fields(engine::FieldVisitor& v);
    };

    static inline engine::Ref<UIPerkScreen> instance;

    // ---- static operations ----
    // Opens the screen in the world's screen frame (loading it on first use).
    static void Show(engine::World& world);
    static void Hide();
    static bool IsShown();
    static bool UseCustomLayout();

    // ---- what the player does (also the handlers of the buttons) ----
    void SelectItem(int idx);
    bool Purchase();  // buys the selected perk; true when it was bought
    void UpdateList();

    // ---- component ----
    UIPerkScreen();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values ----
    bool customLayout = false;
    std::vector<UIPerkItem> itemList;
    engine::Ref<engine::GameObject> selectHighlightT;
    engine::Ref<engine::Label> lbPerkCount, lbPerkName, lbPerkDesp, lbPerkUnavailable;
    // The perk points the player holds, for a screen that lies over the battle bar's count;
    // unset: not shown. Only when perks are paid with perk points.
    engine::Ref<engine::Label> lbPerkPoints;
    std::vector<engine::Ref<engine::GameObject>> costItemList;  // icon "Icon" and a label
    engine::Ref<engine::Button> buttonPurchase, buttonClose;
    engine::Ref<engine::GameObject> perkListParent;
    engine::Ref<engine::GameObject> perkItemPrefab;
    int selectedIdx = -1;
    float cachedTimeScale = 1;  // the speed the game ran at when the screen was shown

    const std::vector<UIPerkItem>& Items() const { return itemList; }

protected:
    void OnShown() override;
    void OnHidden() override;

private:
    void Setup();
    void SetupCostItems();
    void SetupCustomItems();
    void SetupGeneratedItems();
    void BindItem(size_t idx);
    void ShowCost(const Perk& perk);
    void ReleasePause();
    Perk* PerkOf(const UIPerkItem& item) const;

    bool setUp_ = false;
};

}  // namespace game
