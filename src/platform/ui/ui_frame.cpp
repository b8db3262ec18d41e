/*
 * Creates screens by id on first use and shows or hides them as panels or windows. GetScreen
 * returns the live instance from screens_ or calls Load, which instantiates a template or builds a
 * placeholder under one of two layers. Open windows are also listed by id in windowStack_, top
 * last. A reference in screens_ can be empty, so lookups test both the entry and the reference.
 */
#include "platform/ui/ui_frame.h"

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace engine {
namespace {

// Stretches only a rectangle it adds itself, so a template that brings its own keeps its layout.
RectTransform& StretchedRect(GameObject& go) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) {
        rt = go.AddComponent<RectTransform>();
        rt->Stretch();
    }
    return *rt;
}

GameObject* MakeLayer(World& world, Transform& parent, const char* name) {
    // Reusing a child of that name keeps a repeated Awake from making a second layer.
    if (Transform* existing = parent.Find(name)) return &existing->gameObject();
    GameObject* layer = world.CreateObject(name, &parent);
    StretchedRect(*layer);
    return layer;
}

}  // namespace

// Hands only the base part over. Screens, window stack, layers and event listeners all start
// empty, so the copy does not refer to the original's screens.
UiFrame::UiFrame(const UiFrame& other) : ComponentOf(other) {}

void UiFrame::Awake() {
    if (!gameObject().GetComponentInParent<Canvas>()) gameObject().AddComponent<Canvas>();
    StretchedRect(gameObject());
    // Panels are created first, so the Windows layer is the later sibling and is drawn on top.
    panelLayer_ = MakeLayer(world(), transform(), "Panels");
    windowLayer_ = MakeLayer(world(), transform(), "Windows");
}

Transform& UiFrame::Layer(bool window) {
    // A layer can be asked for before Awake has run. Calling it again is harmless, since each step
    // first looks for what already exists.
    if (!panelLayer_ || !windowLayer_) Awake();
    return (window ? windowLayer_ : panelLayer_)->transform();
}

// ---- screens ----

UiScreen* UiFrame::GetScreen(const std::string& id, bool window) {
    // The window argument matters only when loading; a live screen is returned whichever kind it
    // is.
    if (auto it = screens_.find(id); it != screens_.end() && it->second) return it->second.Get();
    return Load(id, window);
}

UiScreen* UiFrame::LoadedScreen(const std::string& id) const {
    auto it = screens_.find(id);
    UiScreen* screen = it != screens_.end() ? it->second.Get() : nullptr;
    return screen && !screen->IsBeingDestroyed() ? screen : nullptr;
}

UiScreen* UiFrame::Load(const std::string& id, bool window) {
    Transform& layer = Layer(window);
    GameObject* source = nullptr;
    Resources& res = world().resources();
    // Checked before loading, so an unknown id leaves source null and leads to the placeholder.
    if (res.HasTemplate(id) || res.Exists(id)) source = res.LoadTemplate(id);
    GameObject* root = nullptr;
    if (source) {
        root = world().Instantiate(*source, &layer, false);
    } else {
        log::Warningf("UI: screen \"{}\" has no template; showing a placeholder", id);
        root = MakePlaceholder(id, layer);
    }
    StretchedRect(*root);
    UiScreen* screen = root->GetComponent<UiScreen>();
    // Callers use the result without a null check, so a template with no UiScreen gets a plain
    // one.
    if (!screen) screen = root->AddComponent<PlainScreen>();
    screen->screenId_ = id;
    screen->isWindow_ = window;
    screen->frame_ = this;
    screen->placeholder_ = source == nullptr;
    // Fully transparent until Show is called, so loading alone displays nothing.
    screen->group().alpha = 0;
    screens_[id] = screen;
    return screen;
}

// A visible stand-in for a missing screen: a plain rectangle naming the id; as a window it
// closes when clicked, so a missing window never traps the player.
GameObject* UiFrame::MakePlaceholder(const std::string& id, Transform& layer) {
    GameObject* root = world().CreateObject(id, &layer);
    root->SetActive(false);
    auto* rt = root->AddComponent<RectTransform>();
    rt->Stretch(40, 40, 40, 40);
    auto* image = root->AddComponent<Image>();
    image->color = {0.16f, 0.16f, 0.2f, 0.9f};
    GameObject* text = world().CreateObject("Text", &root->transform());
    text->AddComponent<RectTransform>()->Stretch(20, 20, 20, 20);
    auto* label = text->AddComponent<Label>();
    label->SetText(id + " (missing)");
    label->alignment = TextAnchor::MiddleCenter;
    label->fontSize = 36;
    return root;
}

// ---- panels ----

UiScreen* UiFrame::ShowPanel(const std::string& id, bool animate) {
    UiScreen* s = GetScreen(id, false);
    s->Show(animate);
    return s;
}

void UiFrame::HidePanel(const std::string& id, bool animate) {
    auto it = screens_.find(id);
    if (it != screens_.end() && it->second) it->second->Hide(animate);
}

void UiFrame::HideAllPanels(bool animate) {
    // Screens that are windows are passed over, and so are hidden panels, which need no second
    // Hide.
    for (auto& [id, ref] : screens_)
        if (UiScreen* s = ref.Get(); s && !s->isWindow() && s->isVisible()) s->Hide(animate);
}

bool UiFrame::IsPanelVisible(const std::string& id) const {
    auto it = screens_.find(id);
    return it != screens_.end() && it->second && !it->second->isWindow() && it->second->isVisible();
}

// ---- windows ----

UiScreen* UiFrame::OpenWindow(const std::string& id, bool animate) {
    UiScreen* s = GetScreen(id, true);
    // Keeps an id in the stack at most once. With A, B, C open, opening A again gives B, C, A.
    std::erase(windowStack_, id);
    windowStack_.push_back(id);
    s->transform().SetAsLastSibling();
    if (!s->isWindow()) {
        // A screen first used as a panel now opens as a window: move it on top of the panels.
        s->transform().SetParent(&Layer(true), false);
        // From here on HideAllPanels and IsPanelVisible no longer count it as a panel.
        s->isWindow_ = true;
    }
    // The Button test keeps a reopened placeholder from gaining a second listener. The lambda
    // copies id, because the caller's string may be gone by the time of the click.
    if (s->placeholder_ && !s->gameObject().GetComponent<Button>()) {
        auto* close = s->gameObject().AddComponent<Button>();
        close->onClick.AddListener([this, id] { CloseWindow(id); });
    }
    s->Show(animate);
    return s;
}

bool UiFrame::CloseCurrentWindow(bool animate) {
    // Ids whose screen no longer exists are discarded on the way down, so true means a screen was
    // really told to hide.
    while (!windowStack_.empty()) {
        // A copy, since pop_back destroys the string in the stack.
        std::string id = windowStack_.back();
        windowStack_.pop_back();
        auto it = screens_.find(id);
        if (it == screens_.end() || !it->second) continue;
        it->second->Hide(animate);
        return true;
    }
    return false;
}

void UiFrame::CloseWindow(const std::string& id, bool animate) {
    // Removes the id wherever it stands, so a window below the top can close without disturbing
    // the others.
    std::erase(windowStack_, id);
    auto it = screens_.find(id);
    if (it != screens_.end() && it->second) it->second->Hide(animate);
}

void UiFrame::CloseAllWindows(bool animate) {
    // Each call that returns true has taken at least one id off the stack; false means it is
    // empty.
    while (CloseCurrentWindow(animate)) {
    }
}

bool UiFrame::IsWindowOpen(const std::string& id) const {
    // Goes by the stack, not by visibility: a window counts as closed as soon as its hiding
    // begins.
    return std::find(windowStack_.begin(), windowStack_.end(), id) != windowStack_.end();
}

UiScreen* UiFrame::currentWindow() const {
    // Searches from the top and skips ids without a live screen, but leaves them in the stack for
    // CloseCurrentWindow to drop.
    for (auto it = windowStack_.rbegin(); it != windowStack_.rend(); ++it)
        if (auto s = screens_.find(*it); s != screens_.end() && s->second) return s->second.Get();
    return nullptr;
}

void UiFrame::HideAll(bool animate) {
    CloseAllWindows(animate);
    HideAllPanels(animate);
}

}  // namespace engine
