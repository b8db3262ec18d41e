#pragma once
// SceneLoadData: the controller of the loading scene. It picks the display language, brings up
// the app-wide managers and services, loads the profile, grants the starting tower on a first
// run, and loads the battle scene "Map1".
#include "platform/component.h"
#include "platform/routine.h"

namespace game {

class SceneLoadData : public engine::ComponentOf<SceneLoadData> {
public:
    static constexpr const char* kFirstScene = "Map1";

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override { v("process", process); }

    void SetupLanguage();
    engine::Routine LoadResource();
    // One step of the loading bar: +0.03 up to 1, announced on the event bus.
    void UpdateSlider();

    float process = 0;  // loading progress, 0 to 1
};

}  // namespace game
