#pragma once
// TabSystem and TabItem: a row of tab buttons, each showing its own page. Enabling the system
// selects its first tab; clicking a tab that is not active selects it.
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class TabItem;

class TabSystem : public engine::ComponentOf<TabSystem> {
public:
    void OnEnable() override;
    void Fields(engine::FieldVisitor& v) override;
    // Deactivates the previous tab and hides its page; activates `item` and shows its page.
    void OnSelected(TabItem* item);

    std::vector<engine::Ref<TabItem>> tabItems;
    std::vector<engine::Ref<engine::GameObject>> pages;  // page i belongs to tab i
    engine::Ref<TabItem> itemSelected;
    engine::Ref<engine::GameObject> currentPage;

private:
    int IndexOf(const TabItem* item) const;
};

class TabItem : public engine::ComponentOf<TabItem> {
public:
    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    bool IsActive() const { return active_; }
    // Shows or hides activeImage.
    void SetActive(bool active);

    engine::Ref<TabSystem> tabSystem;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> activeImage;  // shown while the tab is active

private:
    bool active_ = false;
    bool bound_ = false;
};

}  // namespace game
