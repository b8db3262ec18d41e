// Rectangles, canvas scaling, layout groups and rich text.
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using testing::ExpectRect;

// Adds only a suite name; the world, the canvas and the helpers Element and Frame come from
// UiWorld. The expected numbers in these tests assume its 800 x 600 screen, with y counted upwards
// from the bottom.
class UiLayoutTest : public testing::UiWorld {};

// ---- rectangles ----

TEST_F(UiLayoutTest, AnchorsPivotAndOffsetsGiveTheScreenRect) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  // on an 800 x 600 screen
    };
    // The anchors give a point or span in the parent, and the position moves the pivot from there.
    // Centred: 400 - 50 = 350 and 300 - 25 = 275. With separate anchors the size is added to the
    // span: 800 - 40 = 760 wide, so 20 is left free on either side.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {350, 275, 100, 50}},
        {"offset",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {30, -20},
         {100, 50},
         {380, 255, 100, 50}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -10},
         {100, 50},
         {10, 540, 100, 50}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {20, 10, 760, 580}},
        {"bar along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {0, 5, 800, 30}},
        {"pivot right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {200, 100}, {600, 250, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = Element(c.what, {}, c.size, nullptr, c.anchorMin, c.anchorMax);
        rt->pivot = c.pivot;
        rt->SetAnchoredPosition(c.position);
        ExpectRect(rt->ScreenRect(), c.expected.x, c.expected.y, c.expected.width,
                   c.expected.height);
    }
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentsMoveScaleAndRotation) {
    // Its centre is at (500, 300) and it covers 400..600 by 200..400. The child hangs on the
    // corner (600, 400), and half its size of 20 is taken off to get 590, 390.
    RectTransform* parent = Element("Parent", {100, 0}, {200, 200});
    RectTransform* child =
        Element("Child", {0, 0}, {20, 20}, &parent->gameObject(), {1, 1}, {1, 1});
    ExpectRect(child->ScreenRect(), 590, 390, 20, 20);  // at the parent's top-right corner

    parent->transform().SetLocalScale({2, 2, 1});  // about the parent's pivot (500, 300)
    // The corner's distance from the pivot doubles from (100, 100) to (200, 200), which puts it at
    // (700, 500); the child, now 40 wide, starts 20 before that.
    ExpectRect(child->ScreenRect(), 680, 480, 40, 40);

    parent->transform().SetLocalScale({1, 1, 1});
    parent->transform().SetLocalEulerAngles({0, 0, 90});  // counter-clockwise
    // A quarter turn takes the corner's offset (100, 100) to (-100, 100), and so the child's
    // centre to (400, 400).
    Vec2 p = child->screenPosition();
    EXPECT_NEAR(p.x, 400, 1e-3f);
    EXPECT_NEAR(p.y, 400, 1e-3f);
    EXPECT_TRUE(child->ContainsScreenPoint({405, 395}));
    // This is where the child was before the turn; the hit test has to follow the rotation.
    EXPECT_FALSE(child->ContainsScreenPoint({600, 400}));
}

TEST_F(UiLayoutTest, OnlyTheTopmostCanvasSpansTheScreen) {
    // A canvas inside an element is laid out as that element's child; one not under any
    // canvas, and a plain element outside every canvas, start from the screen.
    RectTransform* holder = Element("Holder", {100, 50}, {200, 100});
    RectTransform* inner = Element("Inner", {0, 0}, {40, 20}, &holder->gameObject());
    inner->gameObject().AddComponent<Canvas>();
    RectTransform* leaf = Element("Leaf", {0, 0}, {10, 10}, &inner->gameObject(), {1, 1}, {1, 1});
    ExpectRect(inner->ScreenRect(), 480, 340, 40, 20);
    ExpectRect(leaf->ScreenRect(), 515, 355, 10, 10);

    GameObject* loose = world.CreateObject("Loose");
    auto* looseRect = loose->AddComponent<RectTransform>();
    looseRect->sizeDelta = {20, 20};
    ExpectRect(looseRect->ScreenRect(), 390, 290, 20, 20);  // centred on the 800x600 screen
    canvas->referenceResolution = {400, 300};               // the main canvas doubles...
    ExpectRect(looseRect->ScreenRect(), 390, 290, 20, 20);  // ...which is not its business
    // At twice the scale the holder's centre is (400 + 200, 300 + 100) = (600, 400), Inner's
    // corner (640, 420), and the leaf 20 pixels wide. The nested canvas must not apply the factor
    // a second time.
    ExpectRect(leaf->ScreenRect(), 630, 410, 20, 20);
}

TEST_F(UiLayoutTest, ScreenPositionRoundTripsThroughNestedParents) {
    RectTransform* parent = Element("Parent", {-50, 40}, {300, 100});
    parent->transform().SetLocalScale({0.5f, 0.5f, 1});
    RectTransform* child =
        Element("Child", {12, 7}, {10, 10}, &parent->gameObject(), {0, 0}, {0, 0});
    // The parent's half scale and offset and the child's corner anchor all have to be undone to
    // turn pixels into an anchored position.
    child->SetScreenPosition({123, 456});
    Vec2 p = child->screenPosition();
    EXPECT_NEAR(p.x, 123, 1e-3f);
    EXPECT_NEAR(p.y, 456, 1e-3f);
    // The anchored position is the transform's local position.
    EXPECT_EQ(child->anchoredPosition().x, child->transform().localPosition().x);
}

TEST_F(UiLayoutTest, CanvasScalesReferencePixelsToTheWindow) {
    canvas->referenceResolution = {1366, 768};
    // Twice the reference size in both directions, so the factor is 2 whichever side is matched.
    world.SetScreenSize(2732, 1536);
    EXPECT_NEAR(canvas->scaleFactor(), 2, 1e-5f);
    RectTransform* rt = Element("Box", {0, 0}, {100, 100}, nullptr, {0, 0}, {0, 0});
    rt->pivot = {0, 0};
    ExpectRect(rt->ScreenRect(), 0, 0, 200, 200);

    // Width matched: a wider window grows the scale by its width only.
    world.SetScreenSize(1366, 1536);
    EXPECT_NEAR(canvas->scaleFactor(), 1, 1e-5f);
    canvas->matchWidthOrHeight = 1;
    EXPECT_NEAR(canvas->scaleFactor(), 2, 1e-5f);
    // Between the two sides the factor is blended by powers, not by a plain average: width gives
    // 1, height 2, and halfway is the square root of 2, not 1.5.
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2.f), 1e-5f);

    // A new reference size is seen at once, whatever was worked out before.
    canvas->matchWidthOrHeight = 0;
    // Matched by width again: 1366 / 683 = 2, where the earlier reference width of 1366 gave 1.
    canvas->referenceResolution = {683, 768};
    EXPECT_NEAR(canvas->scaleFactor(), 2, 1e-5f);

    // In this mode the factor is the constant alone; the reference size and the window no longer
    // count.
    canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 1.5f;
    EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-5f);
}

// ---- layout groups ----

TEST_F(UiLayoutTest, HorizontalGroupPlacesActiveChildrenInOrder) {
    RectTransform* bar = Element("Bar", {0, 0}, {400, 100});
    auto* group = bar->gameObject().AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 10, 5, 5};
    group->spacing = 20;
    group->childAlignment = TextAnchor::MiddleCenter;
    RectTransform* a = Element("A", {}, {50, 40}, &bar->gameObject());
    RectTransform* hidden = Element("Hidden", {}, {50, 40}, &bar->gameObject());
    RectTransform* b = Element("B", {}, {70, 60}, &bar->gameObject());
    // An inactive child takes neither room nor spacing. If it counted, the block would be 210 wide
    // instead of 140.
    hidden->gameObject().SetActive(false);
    // No frame runs in this test, so the layout has to be asked for before the rectangles are
    // read.
    canvas->UpdateLayout();
    // Block 50 + 20 + 70 = 140 wide, centred in the bar (200..600).
    ExpectRect(a->ScreenRect(), 330, 280, 50, 40);
    ExpectRect(b->ScreenRect(), 400, 270, 70, 60);

    group->childAlignment = TextAnchor::UpperLeft;
    // The group now sets the heights, 100 - 5 - 5 = 90, but the widths stay the children's own 50
    // and 70. So b starts at 200 + 10 + 50 + 20 = 280.
    group->childControlHeight = true;
    canvas->UpdateLayout();
    ExpectRect(a->ScreenRect(), 210, 255, 50, 90);  // full height inside the padding
    ExpectRect(b->ScreenRect(), 280, 255, 70, 90);
}

TEST_F(UiLayoutTest, VerticalGroupRunsTopDownAndCanShareTheHeight) {
    // The column spans y 150..450 and is filled from the top: a starts at 450 - 50 = 400, and b at
    // 400 - 10 - 50 = 340.
    RectTransform* column = Element("Column", {0, 0}, {100, 300});
    auto* group = column->gameObject().AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    RectTransform* a = Element("A", {}, {100, 50}, &column->gameObject());
    RectTransform* b = Element("B", {}, {100, 50}, &column->gameObject());
    canvas->UpdateLayout();
    ExpectRect(a->ScreenRect(), 350, 400, 100, 50);
    ExpectRect(b->ScreenRect(), 350, 340, 100, 50);

    // The spacing comes off before the height is shared: (300 - 10) / 2 = 145 for each child,
    // whatever its own height was.
    group->childControlHeight = group->childForceExpandHeight = true;
    canvas->UpdateLayout();
    ExpectRect(a->ScreenRect(), 350, 305, 100, 145);
    ExpectRect(b->ScreenRect(), 350, 150, 100, 145);
}

TEST_F(UiLayoutTest, GridFillsRowsOfEqualCells) {
    // Covers x 285..515 and y 150..450. Two columns need 100 + 10 + 100 = 210 of the 230
    // available, a third would need 320, so five cells make three rows, the last half empty.
    RectTransform* grid = Element("Grid", {0, 0}, {230, 300});
    auto* group = grid->gameObject().AddComponent<GridLayoutGroup>();
    group->cellSize = {100, 50};
    group->spacing = {10, 5};
    std::vector<RectTransform*> cells;
    // The cells' own size of 1 x 1 is overridden by cellSize.
    for (int i = 0; i < 5; ++i)
        cells.push_back(Element("Cell" + std::to_string(i), {}, {1, 1}, &grid->gameObject()));
    canvas->UpdateLayout();
    EXPECT_EQ(group->GridSize(), std::make_pair(2, 3));  // two 100-wide cells fit in 230
    ExpectRect(cells[0]->ScreenRect(), 285, 400, 100, 50);
    ExpectRect(cells[1]->ScreenRect(), 395, 400, 100, 50);
    ExpectRect(cells[2]->ScreenRect(), 285, 345, 100, 50);
    ExpectRect(cells[4]->ScreenRect(), 285, 290, 100, 50);

    // A fixed column count overrides what would fit, so the second cell moves below the first, at
    // 400 - 5 - 50 = 345.
    group->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    group->constraintCount = 1;
    canvas->UpdateLayout();
    EXPECT_EQ(group->GridSize(), std::make_pair(1, 5));
    ExpectRect(cells[1]->ScreenRect(), 285, 345, 100, 50);
}

TEST_F(UiLayoutTest, LayoutRunsBeforeThePointerEachFrame) {
    RectTransform* bar = Element("Bar", {0, 0}, {400, 100});
    bar->gameObject().AddComponent<HorizontalLayoutGroup>();
    // The position (123, 45) is deliberately wrong for a group's child. The frame alone, without a
    // call to UpdateLayout, has to move it to the bar's upper left corner: x 200, y 350 - 40 =
    // 310.
    RectTransform* a = Element("A", {123, 45}, {50, 40}, &bar->gameObject());
    Frame();
    ExpectRect(a->ScreenRect(), 200, 310, 50, 40);
}

// ---- rich text ----

TEST(UiRichText, TagsBecomeRunsAndEverythingElseStaysText) {
    const Color white = Color::White();
    Color orange;
    ASSERT_TRUE(Color::FromHex("#ff9600ff", orange));
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Nested tags add to the style around them, and tag names ignore case. A tag that is unknown,
    // has a bad value or closes nothing stays in the text as written, while one left open holds to
    // the end. Flags left out of a run are false.
    const Case cases[] = {
        {"plain", {{"plain", white, 20, false, false}}},
        {"a <b>bold</b> word",
         {{"a ", white, 20}, {"bold", white, 20, true}, {" word", white, 20}}},
        {"<B><I>x</I></B>", {{"x", white, 20, true, true}}},
        {"<color=#ff9600ff>90</color>%", {{"90", orange, 20}, {"%", white, 20}}},
        {"<size=40>big<b>ger</b></size>", {{"big", white, 40}, {"ger", white, 40, true}}},
        {"<nope>x</nope>", {{"<nope>x</nope>", white, 20}}},
        {"a</b>", {{"a</b>", white, 20}}},
        {"<color=orange>x</color>", {{"<color=orange>x</color>", white, 20}}},
        {"<size=-3>x", {{"<size=-3>x", white, 20}}},
        {"<b>open", {{"open", white, 20, true}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", white, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRichText(c.text, white, 20), c.runs);
    }
    EXPECT_EQ(StripRichText("<b>Sell</b> <color=#ff3232ff>now</color>"), "Sell now");
}

TEST(UiRichText, LabelParsesOnlyWhenRichTextIsOn) {
    // Parsing needs no world or canvas, so the label stands alone here. Its fontSize and color are
    // the style that untagged text starts from.
    Label label;
    label.fontSize = 30;
    label.color = Color::Red();
    label.SetText("<b>hi</b>");
    ASSERT_EQ(label.runs().size(), 1u);
    EXPECT_TRUE(label.runs()[0].bold);
    EXPECT_EQ(label.runs()[0].color, Color::Red());
    EXPECT_EQ(label.plainText(), "hi");
    // Only the switch changes and SetText is not called again, so runs() must notice the new
    // setting and not return the earlier result.
    label.richText = false;
    EXPECT_EQ(label.runs()[0].text, "<b>hi</b>");
    EXPECT_FALSE(label.runs()[0].bold);
}

}  // namespace
}  // namespace engine
