/*
 * Places child rectangles in a row, a column or a grid. Enabled groups register with UiSystem, and
 * each Apply gathers its children through LayoutChildren, works out the size of the whole block,
 * positions it with AlignedOrigin and writes the results through SetRectInParent. Rows and columns
 * share one routine that swaps the axes, while the grid first settles its columns and rows in
 * GridSize. Y grows upwards, so columns and grid rows start at the top edge and subtract.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/gameobject.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace engine {

// ---- LayoutGroup ----

void LayoutGroup::Fields(FieldVisitor& v) {
    v("padding", padding);
    v("childAlignment", childAlignment);
}

// Live groups are known to the interface system, which lays them out each frame.
void LayoutGroup::OnEnable() {
    UiSystem::Of(world()).AddLayoutGroup(this);
}

void LayoutGroup::OnDisable() {
    if (UiSystem* ui = UiSystem::Find(world())) ui->RemoveLayoutGroup(this);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        auto* rt = go.GetComponent<RectTransform>();
        if (!rt) continue;
        if (auto* le = go.GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout)
            continue;
        out.push_back(rt);
    }
    return out;
}

Rect LayoutGroup::ContentArea() const {
    return ContentArea(RectTransform::SpaceOf(gameObject()).rect);
}

Rect LayoutGroup::ContentArea(const Rect& r) const {
    return {r.x + padding.left, r.y + padding.bottom, r.width - padding.left - padding.right,
            r.height - padding.top - padding.bottom};
}

Vec2 LayoutGroup::AlignedOrigin(const Rect& area, Vec2 size) const {
    // Relies on the order of TextAnchor, three per row from the top: MiddleRight is 5, so column 2
    // and row 1. A size larger than the area makes the free space negative, and a centred block
    // then sticks out equally on both sides.
    int column = int(childAlignment) % 3, row = int(childAlignment) / 3;
    float x = area.x + (area.width - size.x) * float(column) * 0.5f;
    float y = row == 0   ? area.yMax() - size.y
              : row == 1 ? area.y + (area.height - size.y) * 0.5f
                         : area.y;
    return {x, y};
}

// ---- LinearLayoutGroup ----

void LinearLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v("spacing", spacing);
    v("childControlWidth", childControlWidth);
    v("childControlHeight", childControlHeight);
    v("childForceExpandWidth", childForceExpandWidth);
    v("childForceExpandHeight", childForceExpandHeight);
}

void LinearLayoutGroup::Apply() {
    auto children = LayoutChildren();
    if (children.empty()) return;
    RectSpace space = RectTransform::SpaceOf(gameObject());
    const Rect& own = space.rect;
    Rect area = ContentArea(own);
    int n = int(children.size());
    // Main axis: along the row or column; cross axis: across it.
    float mainLength = horizontal_ ? area.width : area.height;
    float crossLength = horizontal_ ? area.height : area.width;
    bool controlMain = horizontal_ ? childControlWidth : childControlHeight;
    bool expandMain = horizontal_ ? childForceExpandWidth : childForceExpandHeight;
    bool controlCross = horizontal_ ? childControlHeight : childControlWidth;
    // The gaps are taken off before dividing: 4 children in a length of 430 with spacing 10 get
    // (430 - 30) / 4 = 100 each.
    float share = (mainLength - spacing * float(n - 1)) / float(n);

    // A first pass measures the children, since the total length must be known before the block
    // can be aligned and the first child placed.
    std::vector<Vec2> sizes;  // (main, cross)
    float total = spacing * float(n - 1);
    for (RectTransform* c : children) {
        // Laid out inside this element (a canvas of its own may span the screen instead).
        Vec2 s = c->gameObject().GetComponent<Canvas>()
                     ? c->size()
                     : RectTransform::ChildSpace(space, c->gameObject()).rect.size();
        float main = horizontal_ ? s.x : s.y, cross = horizontal_ ? s.y : s.x;
        // Control without expansion keeps the measured length. The clamp stops gaps wider than the
        // area from giving a negative one.
        if (controlMain && expandMain) main = std::max(0.f, share);
        if (controlCross) cross = crossLength;
        sizes.push_back({main, cross});
        total += main;
    }
    // The cross size is left at 0 because only the main coordinate of this origin is used; the
    // loop aligns each child across the axis by its own size.
    Vec2 block = horizontal_ ? Vec2{total, 0} : Vec2{0, total};
    Vec2 origin = AlignedOrigin(area, block);
    float cursor = horizontal_ ? origin.x : origin.y + total;  // columns run top to bottom
    for (int i = 0; i < n; ++i) {
        float main = sizes[i].x, cross = sizes[i].y;
        Rect r;
        if (horizontal_) {
            Vec2 at = AlignedOrigin(area, {main, cross});
            r = {cursor, at.y, main, cross};
            cursor += main + spacing;
        } else {
            Vec2 at = AlignedOrigin(area, {cross, main});
            // A rectangle's y is its lower edge, so the cursor moves down by the child's height
            // before the rectangle is built, and by the spacing after.
            cursor -= main;
            r = {at.x, cursor, cross, main};
            cursor -= spacing;
        }
        children[i]->SetRectInParent(own, r);
    }
}

// ---- GridLayoutGroup ----

void GridLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v("cellSize", cellSize);
    v("spacing", spacing);
    v("startAxis", startAxis);
    v("constraint", constraint);
    v("constraintCount", constraintCount);
}

std::pair<int, int> GridLayoutGroup::GridSize() const {
    int n = int(LayoutChildren().size());
    if (n == 0) return {0, 0};
    Rect area = ContentArea();
    auto fit = [](float length, float cell, float gap) {
        // n cells take n * cell + (n - 1) * gap, so adding one gap to the length makes a plain
        // division count them: length 320, cell 100 and gap 10 give 330 / 110 = 3. The small extra
        // keeps rounding from losing a cell that fits exactly.
        return std::max(1, int(std::floor((length + gap + 1e-3f) / std::max(1e-3f, cell + gap))));
    };
    // At least 1, as the count is used as a divisor below.
    int count = std::max(1, constraintCount);
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        // A fixed count holds even with fewer children, so empty columns still count towards the
        // block that Apply aligns.
        cols = count;
        // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
        rows = (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = (n + rows - 1) / rows;
    } else if (startAxis == Axis::Horizontal) {
        cols = std::min(n, fit(area.width, cellSize.x, spacing.x));
        rows = (n + cols - 1) / cols;
    } else {
        rows = std::min(n, fit(area.height, cellSize.y, spacing.y));
        cols = (n + rows - 1) / rows;
    }
    return {cols, rows};
}

void GridLayoutGroup::Apply() {
    auto children = LayoutChildren();
    if (children.empty()) return;
    auto [cols, rows] = GridSize();
    Rect own = RectTransform::SpaceOf(gameObject()).rect;
    Vec2 block{float(cols) * cellSize.x + float(cols - 1) * spacing.x,
               float(rows) * cellSize.y + float(rows - 1) * spacing.y};
    Vec2 origin = AlignedOrigin(ContentArea(), block);
    float top = origin.y + block.y;
    for (int i = 0; i < int(children.size()); ++i) {
        bool byRows = startAxis == Axis::Horizontal;
        // With 3 columns and 2 rows, child 4 lands in column 1, row 1 when filling by rows, but in
        // column 2, row 0 when filling by columns.
        int col = byRows ? i % cols : i / rows;
        int row = byRows ? i / cols : i % rows;
        // The y is the cell's lower edge, hence row + 1 heights but only row gaps: with cells 50
        // high and a gap of 10, row 1 sits at top - 110.
        Rect r{origin.x + float(col) * (cellSize.x + spacing.x),
               top - float(row + 1) * cellSize.y - float(row) * spacing.y, cellSize.x, cellSize.y};
        children[i]->SetRectInParent(own, r);
    }
}

}  // namespace engine
