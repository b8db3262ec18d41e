#pragma once
// UiFrame: the screen framework of a scene. Screens are templates loaded by path, their id
// ("Screens/MainPanel": a data file, or a template registered with Resources); each is
// instantiated on first use under the frame, panels below windows. Windows are not modal by
// themselves: a window that must block what lies behind it carries a full-screen image. Panels are
// shown and hidden; windows open on top of everything in a stack and close most recent first. A
// screen id with no template gives one warning and a visible placeholder (a plain rectangle naming
// the id), never a crash.
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_screen.h"

namespace engine {

class RectTransform;

class UiFrame : public ComponentOf<UiFrame> {
public:
    UiFrame() = default;
    UiFrame(const UiFrame&);  // copies start with no screens

    UiEvent<const std::string&> onScreenShown;   // a screen started showing
    UiEvent<const std::string&> onScreenHidden;  // a screen finished hiding

    void Awake() override;

    // ---- panels ----
    UiScreen* ShowPanel(const std::string& id, bool animate = true);
    void HidePanel(const std::string& id, bool animate = true);
    void HideAllPanels(bool animate = true);
    bool IsPanelVisible(const std::string& id) const;

    // ---- windows ----
    UiScreen* OpenWindow(const std::string& id, bool animate = true);
    // Closes the top window; false when none is open.
    bool CloseCurrentWindow(bool animate = true);
    void CloseWindow(const std::string& id, bool animate = true);
    void CloseAllWindows(bool animate = true);
    bool IsWindowOpen(const std::string& id) const;
    UiScreen* currentWindow() const;
    const std::vector<std::string>& windowStack() const { return windowStack_; }

    // ---- screens ----
    // The screen of an id, loading it (hidden) when it was never used.
    UiScreen* GetScreen(const std::string& id, bool window);
    // The screen of an id if it was loaded (and is not on its way out), without loading it.
    UiScreen* LoadedScreen(const std::string& id) const;
    // Hides every panel and closes every window.
    void HideAll(bool animate = true);

private:
    friend class UiScreen;
    UiScreen* Load(const std::string& id, bool window);
    GameObject* MakePlaceholder(const std::string& id, Transform& layer);
    Transform& Layer(bool window);

    std::map<std::string, Ref<UiScreen>> screens_;
    std::vector<std::string> windowStack_;  // bottom first
    Ref<GameObject> panelLayer_, windowLayer_;
};

}  // namespace engine
