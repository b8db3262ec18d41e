/*
 * Flattens the interface tree into a list of items ready to draw. BuildUiDrawList updates the
 * layout, then has one Builder walk every canvas, so order runs on across canvases. Visit hands
 * each child its rectangle space and group state; AddImage and AddLabel work out colour and assets
 * and drop what would not show.
 */
#include "platform/ui/ui_draw_list.h"

#include <cmath>

#include "platform/gameobject.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_system.h"

namespace engine {
namespace {

struct Builder {
    UiAssets& assets;
    std::vector<UiDrawItem> items;

    void Place(UiDrawItem& item, const RectSpace& space) {
        const Rect& r = space.rect;
        const Affine2& m = space.toScreen;
        item.corners = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}),
                        m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()})};
        // Grows a box from the first corner, because a rotated rectangle's extremes can lie at any
        // corner.
        float x0 = item.corners[0].x, x1 = x0, y0 = item.corners[0].y, y1 = y0;
        for (Vec2 p : item.corners)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
            y1 = std::max(y1, p.y);
        item.screenRect = {x0, y0, x1 - x0, y1 - y0};
        item.rotation = std::atan2(m.b, m.a) * kRad2Deg;
        // The determinant is the area scale, so its root is one average length scale: 2 by 8 gives
        // 4. fabs covers mirrored transforms, whose determinant is negative.
        item.pixelScale = std::sqrt(std::fabs(m.Determinant()));
        // The index the item will take if it is added. Dropped items leave no gaps, as nothing
        // else is pushed in between.
        item.order = int(items.size());
    }

    void AddImage(const Image& image, const RectSpace& space, float alpha) {
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Image;
        item.object = &image.gameObject();
        Place(item, space);
        item.alpha = alpha;
        item.color = image.color * image.tint();
        item.color.a *= alpha;
        // Leaving before ResolveSprite means an invisible image causes no missing-sprite warning.
        if (item.color.a <= 0) return;
        item.sprite = assets.ResolveSprite(image.sprite, image.gameObject().name());
        item.imageType = image.imageType;
        item.fillMethod = image.fillMethod;
        item.fillAmount = image.fillAmount();
        item.fillOrigin = image.fillOrigin;
        item.fillClockwise = image.fillClockwise;
        item.preserveAspect = image.preserveAspect;
        // Only the Filled type uses the amount to decide visibility; other types are listed even
        // at 0.
        if (item.imageType == Image::Type::Filled && item.fillAmount <= 0) return;
        items.push_back(std::move(item));
    }

    void AddLabel(const Label& label, const RectSpace& space, float alpha) {
        if (label.text().empty()) return;
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Label;
        item.object = &label.gameObject();
        Place(item, space);
        item.alpha = alpha;
        Color tint = label.tint();
        item.color = label.color * tint;
        item.color.a *= alpha;
        if (item.color.a <= 0) return;
        // Taken by value, so the label's own runs keep their untinted colours. Each run carries
        // its own colour and needs the tint and alpha applied separately from item.color.
        for (TextRun run : label.runs()) {
            run.color = run.color * tint;
            run.color.a *= alpha;
            item.runs.push_back(std::move(run));
        }
        item.fontFile = assets.ResolveFont(label.font, label.gameObject().name());
        item.alignment = label.alignment;
        item.wrap = label.wrap;
        item.minFontSize = float(label.minFontSize);
        items.push_back(std::move(item));
    }

    void Visit(GameObject& go, const RectSpace& space, const GroupState& group) {
        for (auto& c : go.components()) {
            // Leaves out this component only; the object's children are still visited below.
            if (!c->enabled() || c->IsBeingDestroyed()) continue;
            if (auto* image = dynamic_cast<const Image*>(c.get()))
                AddImage(*image, space, group.alpha);
            if (auto* label = dynamic_cast<const Label*>(c.get()))
                AddLabel(*label, space, group.alpha);
        }
        // Children come after their parent's own graphics and so are drawn over them. An inactive
        // child takes its whole subtree out.
        for (Transform* child : go.transform().children()) {
            GameObject& c = child->gameObject();
            if (!c.activeSelf()) continue;
            Visit(c, RectTransform::ChildSpace(space, c), group.Child(c));
        }
    }
};

}  // namespace

std::vector<UiDrawItem> BuildUiDrawList(World& world) {
    UiSystem* ui = UiSystem::Find(world);
    if (!ui) return {};
    // Must come before any Space() is read, or the items would be placed by an outdated layout.
    ui->UpdateLayout();
    Builder b{ui->assets(), {}};
    for (Canvas* c : ui->Canvases()) {
        GameObject& root = c->gameObject();
        b.Visit(root, c->Space(), GroupState::Of(root));
    }
    // items is a member of b, not a local variable, so without std::move the whole vector would be
    // copied.
    return std::move(b.items);
}

}  // namespace engine
