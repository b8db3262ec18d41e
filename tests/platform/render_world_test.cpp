// World drawing through the main camera: shapes, depth order, lines, sprites, bars, text.
#include <gtest/gtest.h>

#include "render_scene.h"

namespace engine::test {
namespace {

using WorldDrawing = RenderScene;

// The unit box covers only a few pixels around the middle, so both opposite corners must keep the
// camera's background colour.
TEST_F(WorldDrawing, RedBoxAtTheCentreIsRedAtTheCentreAndBackgroundElsewhere) {
    AddShape("Box", ShapeKind::Box, {0, 0, 0}, Color::Red());
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::Red())) << Describe(Centre());
    EXPECT_TRUE(Near(At(5, 5), kBackground)) << Describe(At(5, 5));
    EXPECT_TRUE(Near(At(kWidth - 5, kHeight - 5), kBackground));
}

TEST_F(WorldDrawing, NearObjectsCoverFarOnesWhateverTheirCreationOrder) {
    // Both orders run in the same world, so each pass must remove its own pair before the next
    // begins.
    for (bool nearFirst : {true, false}) {
        World& w = world;
        std::vector<GameObject*> made;
        auto addNear = [&] {
            made.push_back(
                &AddShape("Near", ShapeKind::Box, {0, 0, -4}, Color::Green())->gameObject());
        };
        auto addFar = [&] {
            made.push_back(&AddShape("Far", ShapeKind::Sphere, {0, 0, 5}, Color::Blue(), {4, 4, 4})
                                ->gameObject());
        };
        if (nearFirst)
            addNear(), addFar();
        else
            addFar(), addNear();
        Draw();
        EXPECT_TRUE(Near(Centre(), Color::Green()))
            << "near first " << nearFirst << " " << Describe(Centre());
        // Beside the small near box the big far sphere still shows.
        Vec2 side = ScreenOf({1.5f, 0, 5});
        // The sample sits only just outside the near box: its direction is 1.5 / 15 = 0.1 sideways
        // per unit of depth, while the box's front edge reaches 0.5 / 5.5, about 0.091. Moving
        // either shape or the camera can easily put it on the wrong one.
        EXPECT_TRUE(Near(At(int(side.x), int(side.y)), Color::Blue(), 0.3f))
            << Describe(At(int(side.x), int(side.y)));
        // The objects are destroyed and a frame is run, so the next pass starts with neither shape
        // in the picture.
        for (GameObject* go : made) w.Destroy(go);
        Draw();
    }
}

TEST_F(WorldDrawing, LowerSortingOrderDrawsFirstEvenWhenNearer) {
    ShapeRenderer* ground =
        AddShape("Ground", ShapeKind::Box, {0, 0, -3}, Color::Yellow(), {3, 3, 0.1f});
    // By depth alone the ground, 5 units nearer, would hide the pillar. A sorting order below the
    // pillar's makes it paint first, so red at the centre shows that the order outranks distance.
    ground->sortingOrder = -1;
    AddShape("Pillar", ShapeKind::Box, {0, 0, 2}, Color::Red());
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::Red())) << Describe(Centre());
}

TEST_F(WorldDrawing, ShapesTurnWithTheirTransform) {
    ShapeRenderer* bar = AddShape("Bar", ShapeKind::Box, {0, 0, 0}, Color::Red(), {6, 0.5f, 0.5f});
    // The bar reaches 3 units along x but only 0.25 along y, so 2.5 to the right is on it and 2.5
    // above is off it. A quarter turn about z swaps the two. The camera stays still, so these
    // screen points hold for both frames.
    Vec2 right = ScreenOf({2.5f, 0, 0}), above = ScreenOf({0, 2.5f, 0});
    Draw();
    EXPECT_TRUE(Near(At(int(right.x), int(right.y)), Color::Red()));
    EXPECT_TRUE(Near(At(int(above.x), int(above.y)), kBackground));
    bar->transform().SetEulerAngles({0, 0, 90});
    Draw();
    EXPECT_TRUE(Near(At(int(right.x), int(right.y)), kBackground));
    EXPECT_TRUE(Near(At(int(above.x), int(above.y)), Color::Red()));
}

TEST_F(WorldDrawing, SolidsAreShadedByFaceAndOutlined) {
    // Seen from above and in front, a lit box shows a brighter top than front.
    camera->transform().SetPosition({0, 6, -8});
    camera->transform().LookAt({0, 0, 0});
    ShapeRenderer* box = AddShape("Box", ShapeKind::Box, {0, 0, 0}, Color::White(), {3, 3, 3});
    // AddShape sets shading to 0, which would give every face the same colour and leave nothing to
    // compare.
    box->shading = 0.45f;
    // Both points lie well inside a face of the 3-unit box: the top at y = 1.5 and the front at z
    // = -1.5, away from the edges.
    Vec2 top = ScreenOf({0, 1.5f, 0.5f}), front = ScreenOf({0, 0, -1.5f});
    Draw();
    Color topColor = At(int(top.x), int(top.y)), frontColor = At(int(front.x), int(front.y));
    EXPECT_GT(topColor.r, frontColor.r + 0.05f) << Describe(topColor) << Describe(frontColor);
    box->outline = true;
    box->outlineWidth = 3;
    // The box's front upper left corner, where three of its edges meet, so the outline must pass
    // through this point.
    Vec2 corner = ScreenOf({-1.5f, 1.5f, -1.5f});
    Draw();
    EXPECT_TRUE(Near(At(int(corner.x), int(corner.y)), Color::Black(), 0.15f))
        << Describe(At(int(corner.x), int(corner.y)));
}

TEST_F(WorldDrawing, EveryShapeKindDrawsItsColourAtItsCentre) {
    struct Case {
        ShapeKind kind;
        Vec3 euler;  // flat shapes face the camera when stood up
    };
    for (Case c :
         {Case{ShapeKind::Box, {}}, Case{ShapeKind::Cylinder, {}}, Case{ShapeKind::Sphere, {}},
          Case{ShapeKind::Disc, {-90, 0, 0}}, Case{ShapeKind::Quad, {-90, 0, 0}}}) {
        // Discs and quads lie flat by default, which at the camera's own height would be seen edge
        // on, hence the -90 degree turn about x in their cases.
        ShapeRenderer* s = AddShape("Shape", c.kind, {0, 0, 0}, Color::Blue(), {2, 2, 2});
        s->transform().SetEulerAngles(c.euler);
        Draw();
        EXPECT_TRUE(Near(Centre(), Color::Blue(), 0.1f))
            << int(c.kind) << " " << Describe(Centre());
        // Seeing the background again proves that the next kind's blue pixel is its own and not
        // left over from this one.
        world.Destroy(&s->gameObject());
        Draw();
        EXPECT_TRUE(Near(Centre(), kBackground));
    }
}

TEST_F(WorldDrawing, GroundQuadReachingBehindTheCameraIsClippedNotSmeared) {
    // A huge floor under a camera looking slightly down: the lower half is floor, the sky stays
    // clear.
    camera->transform().SetEulerAngles({10, 0, 0});
    // The quad reaches 200 units each way from the origin, far behind the camera at z = -10.
    // Corners behind the viewer have no valid projection, so the quad has to be cut in front of
    // the camera before it is projected.
    AddShape("Floor", ShapeKind::Quad, {0, -2, 0}, Color::Green(), {400, 1, 400});
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, 3), Color::Green()));
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight - 3), kBackground))
        << Describe(At(kWidth / 2, kHeight - 3));
}

TEST_F(WorldDrawing, InactiveObjectsAndDisabledRenderersDrawNothing) {
    ShapeRenderer* box = AddShape("Box", ShapeKind::Box, {0, 0, 0}, Color::Red());
    // The renderer's enabled flag and the object's active flag are tested one at a time, as either
    // alone must hide the box. It returns only when both are on.
    box->SetEnabled(false);
    Draw();
    EXPECT_TRUE(Near(Centre(), kBackground));
    box->SetEnabled(true);
    box->gameObject().SetActive(false);
    Draw();
    EXPECT_TRUE(Near(Centre(), kBackground));
    box->gameObject().SetActive(true);
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::Red()));
}

TEST_F(WorldDrawing, LineRendererDrawsItsWidthBetweenItsPoints) {
    auto* line = world.CreateObject("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-3, 0, 0}, {3, 0, 0}});
    line->SetWidth(0.4f, 0.4f);
    line->SetColors(Color::Red(), Color::Red());
    Draw();
    Vec2 mid = ScreenOf({0, 0, 0}), end = ScreenOf({2.8f, 0, 0}), past = ScreenOf({3.5f, 0, 0});
    // A width of 0.4 reaches 0.2 to each side of the line, so a point 0.5 above it is clear.
    // Likewise 2.8 is inside the end at 3, and 3.5 is past it.
    Vec2 above = ScreenOf({0, 0.5f, 0});
    EXPECT_TRUE(Near(At(int(mid.x), int(mid.y)), Color::Red()));
    EXPECT_TRUE(Near(At(int(end.x), int(end.y)), Color::Red()));
    EXPECT_TRUE(Near(At(int(past.x), int(past.y)), kBackground));
    EXPECT_TRUE(Near(At(int(above.x), int(above.y)), kBackground));
}

// A ring of translucent pieces, like the range ring: every pixel it covers is blended once,
// so no darker (here: lighter) seam shows where two pieces meet.
TEST_F(WorldDrawing, ATranslucentRingShowsNoSeamsBetweenItsPieces) {
    camera->transform().SetPosition({0, 8, -6});
    camera->transform().LookAt({0, 0, 0});
    auto* line = world.CreateObject("Ring")->AddComponent<LineRenderer>();
    std::vector<Vec3> points;
    // The 51 points make 50 pieces: the last one falls on the first, at a full turn, and closes
    // the ring.
    for (int k = 0; k <= 50; ++k) {
        const float a = float(k) / 50 * 2 * kPi;
        points.push_back({std::sin(a) * 3.5f, 0, std::cos(a) * 3.5f});
    }
    line->SetPositions(std::move(points));
    line->SetWidth(1, 1);
    line->SetColors(Color::White().WithAlpha(0.5f), Color::White().WithAlpha(0.5f));
    Draw();
    // One blend gives 0.1 * 0.5 + 0.5 = 0.55. A second over it would give 0.775, well above the
    // 0.60 limit used below.
    const float once = kBackground.r * 0.5f + 0.5f;  // white at half over the background
    int covered = 0, twice = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float r = target.ReadPixel(x, y).r;
            covered += r > kBackground.r + 0.05f;
            twice += r > once + 0.05f;
        }
    // Without this check an empty picture would pass the seam test too.
    EXPECT_GT(covered, 1000) << "the ring is drawn";
    EXPECT_EQ(twice, 0) << "pixels blended twice where pieces meet";
}

TEST_F(WorldDrawing, LineColoursRunFromStartToEndAndLocalPointsFollowTheObject) {
    GameObject* go = world.CreateObject("Line");
    go->transform().SetPosition({0, 2, 0});
    auto* line = go->AddComponent<LineRenderer>();
    // The points are now relative to the object at y = 2. Read as world points they would cross
    // the origin, which the last check expects to be background.
    line->useWorldSpace = false;
    line->SetPositions({{-3, 0, 0}, {3, 0, 0}});
    line->SetWidth(0.4f, 0.4f);
    line->SetColors(Color::Red(), Color::Blue());
    Draw();
    // Sampled 0.1 in from each end of a 6-unit line, so under 2 percent of the other end's colour
    // is mixed in, within the tolerance of 0.1.
    Vec2 start = ScreenOf({-2.9f, 2, 0}), finish = ScreenOf({2.9f, 2, 0});
    EXPECT_TRUE(Near(At(int(start.x), int(start.y)), Color::Red(), 0.1f))
        << Describe(At(int(start.x), int(start.y)));
    EXPECT_TRUE(Near(At(int(finish.x), int(finish.y)), Color::Blue(), 0.1f));
    EXPECT_TRUE(Near(At(int(ScreenOf({0, 0, 0}).x), int(ScreenOf({0, 0, 0}).y)), kBackground));
}

TEST_F(WorldDrawing, DashedLineLeavesGapsThatTheTextureOffsetScrolls) {
    auto* line = world.CreateObject("Path")->AddComponent<LineRenderer>();
    line->SetPositions({{-4, 0, 0}, {4, 0, 0}});
    line->SetWidth(0.3f, 0.3f);
    line->dashLength = 0.5f;
    line->gapLength = 0.5f;
    // Reads the picture as last drawn, so a Draw must follow any change to the line before this is
    // called.
    auto colourAt = [&](float x) {
        Vec2 p = ScreenOf({x, 0, 0});
        return At(int(p.x), int(p.y));
    };
    Draw();
    // The first dash starts at the line's start: [-4, -3.5) drawn, [-3.5, -3) a gap.
    EXPECT_TRUE(Near(colourAt(-3.75f), Color::White()));
    EXPECT_TRUE(Near(colourAt(-3.25f), kBackground));
    // One dash and one gap make a pattern 1 unit long. Shifting by half of it gives the same
    // picture in either direction, so this shows that the pattern moves but not which way.
    line->textureOffset = {-0.5f, 0};  // half a pattern: dashes and gaps trade places
    Draw();
    EXPECT_TRUE(Near(colourAt(-3.75f), kBackground));
    EXPECT_TRUE(Near(colourAt(-3.25f), Color::White()));
}

TEST_F(WorldDrawing, SpriteBillboardIsTintedAndShrinksWithDistance) {
    GameObject* go = world.CreateObject("Walker");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->sprite = "square";
    sprite->color = Color::Green();
    sprite->size = {2, 2};
    Draw();
    EXPECT_TRUE(Near(Centre(), Color::Green()));
    int nearPixels = CountNot(kBackground);
    // The distance from the camera doubles from 10 to 20, so width and height halve and the area
    // falls to about a quarter. Asking for a factor of only 3 leaves room for partly covered edge
    // pixels.
    go->transform().SetPosition({0, 0, 10});
    Draw();
    int farPixels = CountNot(kBackground);
    EXPECT_GT(nearPixels, 3 * farPixels);
    EXPECT_GT(farPixels, 0);
}

TEST_F(WorldDrawing, BarShowsItsFillOverNearerScenery) {
    GameObject* walker = world.CreateObject("Walker");
    auto* bar = walker->AddComponent<WorldBar>();
    bar->offset = {0, 0, 0};
    // These are screen pixels, not world units. Centred at x = 80 the bar runs from 40 to 120, and
    // a quarter fill ends at 60, so the sample at 50 is fill and the one at 90 is back colour.
    bar->size = {80, 10};
    bar->fill = 0.25f;
    bar->fillColor = Color::Green();
    bar->backColor = Color::Red();
    bar->borderColor = Color::Clear();
    // The wall stands 5 units nearer than the walker and covers the middle of the picture, so the
    // bar is visible only because it is drawn over the scenery.
    AddShape("Wall", ShapeKind::Box, {0, 0, -5}, Color::Blue(), {3, 3, 1});
    Draw();
    int cx = kWidth / 2, cy = kHeight / 2;
    EXPECT_TRUE(Near(At(cx - 30, cy), Color::Green())) << Describe(At(cx - 30, cy));
    EXPECT_TRUE(Near(At(cx + 10, cy), Color::Red()));
    EXPECT_TRUE(Near(At(cx, cy + 20), Color::Blue()));  // the wall around it
    // SetFill limits the value to 1, which then counts as full, so the bar hides and the wall
    // shows through.
    bar->SetFill(1.5f);
    EXPECT_FLOAT_EQ(bar->fill, 1.f);
    bar->hideWhenFull = true;
    Draw();
    EXPECT_TRUE(Near(At(cx + 10, cy), Color::Blue()));
}

TEST_F(WorldDrawing, FloatingTextDrawsOverItsObject) {
    auto* text = world.CreateObject("Hit")->AddComponent<WorldText>();
    text->text = "123";
    // With no offset the text is placed at the object's own screen position, the middle of the
    // picture, where the count below looks.
    text->offset = {};
    text->fontSize = 24;
    text->color = Color::Yellow();
    Draw();
    // Counts yellow pixels in a 60 x 24 window instead of testing fixed ones, so the check does
    // not depend on the exact shape of the glyphs.
    int lit = 0;
    for (int y = kHeight / 2 - 12; y < kHeight / 2 + 12; ++y)
        for (int x = kWidth / 2 - 30; x < kWidth / 2 + 30; ++x)
            lit += Near(At(x, y), Color::Yellow(), 0.1f);
    EXPECT_GT(lit, 20);
}

TEST_F(WorldDrawing, ObjectsBehindTheCameraAreSkipped) {
    // The box spans z = -22.5 to -17.5 and the camera at -10 looks towards +z. Projected without a
    // depth check, it could land mirrored in the picture.
    AddShape("Behind", ShapeKind::Box, {0, 0, -20}, Color::Red(), {5, 5, 5});
    auto* sprite = world.CreateObject("Behind sprite")->AddComponent<SpriteRenderer>();
    sprite->transform().SetPosition({0, 0, -15});
    Draw();
    EXPECT_EQ(CountNot(kBackground), 0);
}

// Renderers project through the view, which reads the camera once a frame; it must put
// every point exactly where the camera itself does, in both projections.
TEST_F(WorldDrawing, TheViewProjectsLikeTheCamera) {
    camera->transform().SetPosition({1, 6, -7});
    camera->transform().LookAt({0.5f, 0, 1});
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        camera->orthographicSize = 4;
        // Built inside the loop, after the projection is switched, because the view holds what it
        // read from the camera when it was made.
        WorldView view(*camera, kWidth, kHeight);
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, 1, 4}, Vec3{-5, 0.2f, 9}, Vec3{2, -1, -2}}) {
            Vec3 mine, theirs = camera->WorldToScreenPoint(p);
            // Stops the test on failure, as the comparisons below mean nothing unless Project has
            // filled in its result.
            ASSERT_TRUE(view.Project(p, mine)) << p.x << "," << p.y << "," << p.z;
            EXPECT_NEAR(mine.x, theirs.x, 1e-3f);
            EXPECT_NEAR(mine.y, theirs.y, 1e-3f);
            EXPECT_NEAR(mine.z, theirs.z, 1e-4f);
        }
    }
}

TEST_F(WorldDrawing, WithoutACameraOnlyTheClearHappens) {
    // The fixture's camera pointer is no longer valid after this, so ScreenOf must not be used in
    // the rest of the test.
    world.Destroy(&camera->gameObject());
    AddShape("Box", ShapeKind::Box, {0, 0, 0}, Color::Red());
    Draw();
    Draw();
    // Black is what distinguishes the plain clear: the camera's own background is 0.1 grey,
    // outside the default tolerance of 0.06.
    EXPECT_TRUE(Near(Centre(), Color::Black()));
}

}  // namespace
}  // namespace engine::test
