#pragma once
// Layout groups place the active direct children of their element: in a row (horizontal), a
// column (vertical) or a grid of equal cells, in sibling order, inside the padding, with
// spacing between children and the whole block aligned by childAlignment. A child with a
// LayoutElement whose ignoreLayout is set keeps its own placement. The interface system lays
// out every live group each frame, parents first, before routing the pointer and before
// drawing; Canvas::UpdateLayout does one canvas at once.
#include "platform/component.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace engine {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    void Fields(FieldVisitor& v) {
        v("left", left), v("right", right), v("top", top), v("bottom", bottom);
    }
};

// Per-child layout options.
class LayoutElement : public ComponentOf<LayoutElement> {
public:
    bool ignoreLayout = false;
    void Fields(FieldVisitor& v) override { v("ignoreLayout", ignoreLayout); }
};

class LayoutGroup : public Component {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    // Places the children now.
    virtual void Apply() = 0;

protected:
    // Active children that take part in the layout, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    // The area inside the padding, in this element's rectangle space (`own` is that rectangle).
    Rect ContentArea() const;
    Rect ContentArea(const Rect& own) const;
    // Where a block of `size` goes inside `area` by childAlignment.
    Vec2 AlignedOrigin(const Rect& area, Vec2 size) const;
};

// A row (horizontal) or column (vertical) of children.
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;      // the group sets the children's widths
    bool childControlHeight = false;     // and heights
    bool childForceExpandWidth = false;  // controlled sizes share all the free space
    bool childForceExpandHeight = false;

    void Fields(FieldVisitor& v) override;
    void Apply() override;

protected:
    explicit LinearLayoutGroup(bool horizontal) : horizontal_(horizontal) {}

private:
    bool horizontal_;
};

class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup, LinearLayoutGroup> {
public:
    HorizontalLayoutGroup() : ComponentOf(true) {}
};

class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup, LinearLayoutGroup> {
public:
    VerticalLayoutGroup() : ComponentOf(false) {}
};

// Equal cells filled row by row (or column by column), from the upper left.
class GridLayoutGroup : public ComponentOf<GridLayoutGroup, LayoutGroup> {
public:
    enum class Axis { Horizontal, Vertical };  // fill rows first, or columns first
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Fields(FieldVisitor& v) override;
    void Apply() override;
    // Columns and rows the current children take.
    std::pair<int, int> GridSize() const;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::GridLayoutGroup::Axis> {
    static constexpr std::string_view names[] = {"Horizontal", "Vertical"};
};
template <>
struct engine::EnumNames<engine::GridLayoutGroup::Constraint> {
    static constexpr std::string_view names[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
};
