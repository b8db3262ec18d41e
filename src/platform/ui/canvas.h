#pragma once
// Canvas: the root of an interface tree, covering the whole screen. Interface units are
// "reference pixels": with ScaleWithScreenSize the canvas is referenceResolution big in the
// dimension chosen by matchWidthOrHeight (0 width, 1 height, between: a logarithmic blend), so
// layouts authored for one resolution fit any window. Canvases draw and take the pointer in
// order of sortOrder (higher on top), then of registration.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class Canvas : public ComponentOf<Canvas> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1366, 768};
    float matchWidthOrHeight = 0;   // 0 follows the width, 1 the height
    float constantScaleFactor = 1;  // ConstantPixelSize: reference pixels -> screen pixels
    int sortOrder = 0;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per interface unit for the current screen size.
    float scaleFactor() const;
    // The canvas rectangle (the whole screen, in interface units) and its map to the screen.
    RectSpace Space() const;
    // Applies every active layout group under this canvas, parents before children.
    void UpdateLayout();

private:
    // The last scale factor and what it was worked out from: every element's rectangle starts
    // at its canvas, many times a frame, and the inputs rarely change.
    struct ScaleMemo {
        int screenWidth = -1, screenHeight = -1;
        ScaleMode mode{};
        Vec2 reference;
        float match = 0, value = 1;
    };
    mutable ScaleMemo memo_;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::Canvas::ScaleMode> {
    static constexpr std::string_view names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};
