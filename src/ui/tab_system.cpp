/*
 * Hands the active state from one tab to the next. A click on a TabItem goes to
 * TabSystem::OnSelected, which finds the page by the item's position in tabItems, so tabItems and
 * pages must keep the same order.
 */
#include "ui/tab_system.h"

#include "platform/gameobject.h"
#include "platform/ui/button.h"

namespace game {

void TabSystem::OnEnable() {
    if (!tabItems.empty()) OnSelected(tabItems.front().Get());
}

int TabSystem::IndexOf(const TabItem* item) const {
    for (size_t i = 0; i < tabItems.size(); ++i)
        if (tabItems[i].Get() == item) return int(i);
    return -1;
}

void TabSystem::OnSelected(TabItem* item) {
    const int index = IndexOf(item);
    if (!item || index < 0) return;
    // Switching off comes before switching on, so selecting the current tab again, as OnEnable may
    // do, still leaves it and its page shown.
    if (TabItem* previous = itemSelected.Get()) {
        previous->SetActive(false);
        const int old = IndexOf(previous);
        if (old >= 0 && old < int(pages.size()))
            if (engine::GameObject* page = pages[size_t(old)].Get()) page->SetActive(false);
    }
    itemSelected = item;
    item->SetActive(true);
    // With three tabs and two pages, tab 2 gets a null currentPage.
    currentPage = index < int(pages.size()) ? pages[size_t(index)] : nullptr;
    if (engine::GameObject* page = currentPage.Get()) page->SetActive(true);
}

void TabSystem::Fields(engine::FieldVisitor& v) {
    v("tabItems", tabItems);
    v("pages", pages);
}

void TabItem::Start() {
    // bound_ keeps a repeated Start from adding a second listener.
    if (bound_ || !button) return;
    bound_ = true;
    button->onClick.AddListener([this] {
        if (!active_ && tabSystem) tabSystem->OnSelected(this);
    });
}

void TabItem::SetActive(bool active) {
    active_ = active;
    if (engine::GameObject* image = activeImage.Get()) image->SetActive(active);
}

void TabItem::Fields(engine::FieldVisitor& v) {
    v("tabSystem", tabSystem);
    v("button", button);
    v("activeImage", activeImage);
}

}  // namespace game
