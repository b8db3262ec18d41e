// The painter on the off-screen target: shapes land where screen coordinates say (origin
// bottom left), text draws with the font or the bitmap fallback, sprites come from code.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/render/painter.h"
#include "render_scene.h"

namespace engine::test {
namespace {

// Draws on a 100 by 80 off-screen target and reads pixels back, comparing them with known colours
// or with a second target on which the same picture was built from simpler calls. The fixture
// clears to this paper colour, and a pixel close to it counts as untouched, so test colours have
// to differ from it clearly. Screen coordinates rise from the bottom left, while ReadPixel counts
// image rows down from the top. The FontLibrary tests need no target and check the choice of font
// and the decoding of text directly.
constexpr Color kPaper{0.1f, 0.1f, 0.1f, 1};

class PainterTest : public ::testing::Test {
protected:
    // The font options are a parameter so that a derived fixture can replace them before the
    // target is built; they can't be swapped afterwards through this class.
    explicit PainterTest(FontOptions fonts = {}) : target(100, 80, std::move(fonts)) {
        painter().Clear(kPaper);
    }
    Painter& painter() { return target.painter(); }
    Color At(int x, int y) const { return target.ReadScreenPixel(x, y); }
    // The upper bounds are excluded, so neighbouring areas such as rows 5 to 35 and 35 to 65 share
    // no pixel.
    int Lit(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !Near(At(x, y), kPaper, 0.02f);
        return n;
    }
    OffscreenTarget target;
};

TEST_F(PainterTest, RectanglesUseABottomLeftOrigin) {
    // The rectangle covers columns 10 to 29 and rows 5 to 14, so columns 9 and 30 are the first
    // ones outside it.
    painter().FillRect({10, 5, 20, 10}, Color::Red());
    EXPECT_TRUE(Near(At(15, 8), Color::Red()));
    EXPECT_TRUE(Near(target.ReadPixel(15, 80 - 1 - 8), Color::Red()));  // image rows run down
    EXPECT_TRUE(Near(At(15, 70), kPaper));
    EXPECT_TRUE(Near(At(9, 8), kPaper));
    EXPECT_TRUE(Near(At(30, 8), kPaper));
    // The frame lies inside its rectangle: with rows 30 to 59 covered, row 59 is the topmost green
    // one and the middle stays paper.
    painter().DrawRect({50, 30, 30, 30}, Color::Green(), 2);
    EXPECT_TRUE(Near(At(50, 45), Color::Green()));
    EXPECT_TRUE(Near(At(65, 59), Color::Green()));
    EXPECT_TRUE(Near(At(65, 45), kPaper));
}

TEST_F(PainterTest, CirclesPolygonsAndLinesCoverTheirArea) {
    struct Case {
        const char* what;
        std::function<void(Painter&)> draw;
        Vec2 inside, outside;
    };
    // At height 40 the left edge has come in to x = 25, so (15, 40) is outside although it lies
    // within the triangle's bounding box.
    const Vec2 triangle[] = {{10, 10}, {50, 10}, {30, 50}};
    // The probe points sit close to the edges. For the disc of radius 20, (62, 52) is about 17
    // from the centre and (66, 56) about 22.6, so a radius wrong by a few pixels fails.
    const std::vector<Case> cases = {
        {"disc",
         [](Painter& p) {
             p.FillCircle({50, 40}, 20, Color::Blue());
         },
         {62, 52},
         {66, 56}},
        {"ring",
         [](Painter& p) {
             p.DrawCircle({50, 40}, 20, Color::Blue(), 3);
         },
         {50, 58.5f},
         {50, 40}},
        {"triangle",
         [&](Painter& p) { p.FillPolygon(triangle, Color::Blue()); },
         {30, 30},
         {15, 40}},
        {"thick line",
         [](Painter& p) {
             // A width of 6 reaches 3 to each side of y = 40, so 42 is covered and 45 is not.
             p.DrawLine({10, 40}, {90, 40}, Color::Blue(), 6);
         },
         {50, 42},
         {50, 45}},
        {"polyline",
         [](Painter& p) {
             // The outside point (30, 40) is the middle of the straight way from the last point
             // back to the first, so it would be painted if the line were closed.
             const Vec2 pts[] = {{10, 10}, {50, 10}, {50, 70}};
             p.DrawPolyline(pts, Color::Blue(), 4);
         },
         {50, 60},
         {30, 40}},
    };
    for (const Case& c : cases) {
        painter().Clear(kPaper);
        c.draw(painter());
        EXPECT_TRUE(Near(At(int(c.inside.x), int(c.inside.y)), Color::Blue())) << c.what;
        EXPECT_TRUE(Near(At(int(c.outside.x), int(c.outside.y)), kPaper)) << c.what;
    }
}

TEST_F(PainterTest, TranslucentColoursBlendOverWhatIsThere) {
    painter().FillRect({0, 0, 100, 80}, Color::White());
    // Half of black over white gives 0.5, while the right half keeps its 1.0, which shows that the
    // blend stays within the rectangle.
    painter().FillRect({0, 0, 50, 80}, Color::Black().WithAlpha(0.5f));
    EXPECT_NEAR(At(25, 40).r, 0.5f, 0.02f);
    EXPECT_NEAR(At(75, 40).r, 1.f, 0.01f);
}

// Polygons that share an edge, like the cells of a ground or the faces of a box, tile it:
// translucent ones show neither a darker seam (a pixel filled twice) nor a gap.
TEST_F(PainterTest, PolygonsSharingAnEdgeNeitherOverlapNorLeaveAGap) {
    painter().FillRect({0, 0, 100, 80}, Color::White());
    const Color shade = Color::Black().WithAlpha(0.5f);
    struct Case {
        Vec2 a, b, c, d;  // a quad split along a to c
    };
    // The first quad has fractional corners, so its diagonal cuts pixels at odd places; the second
    // has whole ones, so its diagonal runs exactly through pixel centres, where a tie must go to
    // one triangle alone.
    for (Case q : {Case{{10.3f, 10.7f}, {60.2f, 12.1f}, {58.9f, 70.4f}, {12.6f, 66.2f}},
                   Case{{70, 5}, {95, 5}, {95, 30}, {70, 30}}}) {
        // Both triangles have the edge from a to c, but they run along it in opposite directions,
        // so the fill rule must not depend on the direction.
        Vec2 first[3] = {q.a, q.b, q.c}, second[3] = {q.a, q.c, q.d};
        painter().FillPolygon(first, shade);
        painter().FillPolygon(second, shade);
    }
    // The scanned area lies wholly inside the first quad. One layer gives 0.5, a gap leaves 1.0
    // and a double fill gives 0.25, so the limits of 0.45 and 0.55 tell them apart.
    int lighter = 0, darker = 0;
    for (int y = 16; y < 62; ++y)
        for (int x = 18; x < 54; ++x) {
            float r = At(x, y).r;
            lighter += r > 0.55f;
            darker += r < 0.45f;
        }
    EXPECT_EQ(lighter, 0) << "a gap along the shared edge";
    EXPECT_EQ(darker, 0) << "a seam drawn twice";
    // On the second quad's diagonal y = x - 65, so this pixel lies right on the shared edge.
    EXPECT_NEAR(At(82, 17).r, 0.5f, 0.02f);
    EXPECT_NEAR(At(5, 5).r, 1.f, 0.01f);
}

// The painter draws a lit ball from one picture and a bar in one pass; each must look like
// the pieces it stands for, drawn one after the other, on a patterned ground (so translucent
// colours show what lies under them), also where it runs off the picture.
class PieceByPieceTest : public PainterTest {
protected:
    PieceByPieceTest() : reference(100, 80) { reference.painter().Clear(kPaper); }
    // The stripes are opaque and cover the full area, so they also wipe out the previous case on
    // both targets, and no Clear is needed between cases.
    void Ground() {
        for (Painter* p : {&painter(), &reference.painter()})
            for (int i = 0; i < 10; ++i)
                p->FillRect({float(i) * 10, 0, 10, 80},
                            i % 2 ? Color{0.8f, 0.6f, 0.2f, 1} : Color{0.2f, 0.3f, 0.7f, 1});
    }
    // Pixels whose colour differs by more than `eps` in a channel between the two pictures.
    int Differing(float eps) const {
        int n = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                n += !Near(target.ReadPixel(x, y), reference.ReadPixel(x, y), eps);
        return n;
    }
    OffscreenTarget reference;
};

TEST_F(PieceByPieceTest, ABallFromOnePictureLooksLikeItsThreeDiscs) {
    struct Case {
        Vec2 centre;
        float radius;
        Color rim, body, light;
    };
    const Color red{0.5f, 0.1f, 0.1f, 1}, redBody{0.8f, 0.2f, 0.2f, 1}, redLight{1, 0.8f, 0.8f, 1};
    for (Case c : {Case{{50, 40}, 20, red, redBody, redLight},
                   Case{{47.3f, 38.6f}, 6.4f, red, redBody, redLight},
                   Case{{4, 76}, 12, red, redBody, redLight},  // over the corner
                   Case{{50, 40},
                        15,
                        red.WithAlpha(0.5f),
                        redBody.WithAlpha(0.5f),
                        redLight.WithAlpha(0.5f)}}) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " alpha " << c.rim.a);
        Ground();
        painter().FillBall(c.centre, c.radius, c.rim, c.body, c.light);
        Painter& r = reference.painter();
        r.FillCircle(c.centre, c.radius, c.rim);
        // These factors are the look that FillBall must match, so both have to change together. At
        // radius 20 the body has radius 16.4 and sits 2.4 left and up; the highlight has radius 6
        // and sits 7 left and up.
        r.FillCircle(c.centre + Vec2{-0.12f, 0.12f} * c.radius, c.radius * 0.82f, c.body);
        r.FillCircle(c.centre + Vec2{-0.35f, 0.35f} * c.radius, c.radius * 0.3f, c.light);
        // Each disc of the reference lands on its own whole pixels, so only their edges may
        // differ, by a pixel.
        EXPECT_LE(Differing(0.06f), int(8 * c.radius) + 8);
        // The highlight's centre is about 0.49 radii away and its own radius is 0.3, which leaves
        // some 0.19 radii clear. At the smallest ball, radius 6.4, that is still more than a
        // pixel.
        const int x = int(c.centre.x), y = int(c.centre.y);  // in the body, off the highlight
        EXPECT_TRUE(Near(At(x, y), reference.ReadScreenPixel(x, y), 0.02f)) << "the body";
    }
}

TEST_F(PieceByPieceTest, ABarInOnePassLooksLikeItsBackFillAndFrame) {
    struct Case {
        ScreenRect rect;
        float fill;
        Color fillColor, back, border;
    };
    const Color green{0.2f, 0.85f, 0.25f, 1}, shade{0, 0, 0, 0.6f}, frame{0, 0, 0, 0.9f};
    // The cases cover fractional edges, an empty and a full bar, a missing frame, a bar too thin
    // to show its fill, and one that leaves the target at the right and the top. In the first, the
    // fill ends at 20.4 + 30 * 0.37 = 31.5, where rounding has to agree with FillRect.
    for (Case c : {Case{{20.4f, 30.7f, 30, 5}, 0.37f, green, shade, frame},
                   Case{{20, 30, 30, 5}, 0, green, shade, frame},
                   Case{{20, 30, 30, 5}, 1, green, shade, frame},
                   Case{{20, 30, 30, 6}, 0.5f, green.WithAlpha(0.5f), shade, Color::Clear()},
                   Case{{20, 30, 30, 2}, 0.5f, green, shade, frame},  // all frame
                   Case{{85, 76, 30, 8}, 0.8f, green, Color::Red(), Color::White()}}) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << " at " << c.rect.x);
        Ground();
        painter().FillBar(c.rect, c.fill, c.fillColor, c.back, c.border);
        Painter& r = reference.painter();
        // The order matters with translucent colours: the back shows through the fill, and the
        // frame darkens both.
        r.FillRect(c.rect, c.back);
        if (c.fill > 0) r.FillRect({c.rect.x, c.rect.y, c.rect.w * c.fill, c.rect.h}, c.fillColor);
        if (c.border.a > 0) r.DrawRect(c.rect, c.border, 1);
        // No pixel may differ, unlike the ball, because the bar's straight edges must round just
        // as those of the separate rectangles do.
        EXPECT_EQ(Differing(0.02f), 0);
    }
}

TEST_F(PainterTest, TextDrawsPixelsAndMeasuresItsSize) {
    Vec2 size = painter().MeasureText("Score 3", 20);
    EXPECT_GT(size.x, 30);
    EXPECT_GT(size.y, 15);
    EXPECT_GT(painter().MeasureText("Score 30", 20).x, size.x);
    painter().DrawText("Score 3", {50, 40},
                       {20, Color::White(), TextAlign::Center, TextVAlign::Middle});
    // The text is anchored by its middle, so half the measured size on each side gives the box
    // where its pixels must appear.
    EXPECT_GT(
        Lit(int(50 - size.x / 2), int(40 - size.y / 2), int(50 + size.x / 2), int(40 + size.y / 2)),
        30);
    EXPECT_EQ(Lit(0, 0, 100, int(40 - size.y / 2) - 1), 0);  // nothing below the centred line
}

TEST_F(PainterTest, SpritesAreTintedAndAnUnknownNameWarnsOnceAndDrawsASquare) {
    for (std::string_view name : kStandardSpriteNames)
        EXPECT_TRUE(painter().sprites().Has(name)) << name;
    painter().DrawSprite("circle", {10, 10, 40, 40}, Color::Green());
    EXPECT_TRUE(Near(At(30, 30), Color::Green()));
    EXPECT_TRUE(Near(At(11, 11), kPaper));  // the circle's corner is transparent
    LogCapture log;
    painter().DrawSprite("no such sprite", {60, 10, 20, 20}, Color::Red());
    // The second draw uses the same unknown name at another place: the square must appear again,
    // but without a second warning.
    painter().DrawSprite("no such sprite", {60, 50, 20, 20}, Color::Red());
    EXPECT_EQ(log.Count(LogLevel::Warning, "no such sprite"), 1);
    EXPECT_TRUE(Near(At(61, 11), Color::Red()));
    EXPECT_TRUE(Near(At(70, 60), Color::Red()));
}

TEST_F(PainterTest, SpritesAddedByCodeReplaceTheirOldPicture) {
    // Drawing once before the replacement gives the painter the chance to keep the old picture,
    // which AddShape must then make it forget.
    painter().DrawSprite("circle", {10, 10, 40, 40}, Color::White());
    EXPECT_TRUE(Near(At(11, 11), kPaper));
    // The function gives the coverage at a point, so a constant 1 fills the whole square,
    // including the corner that was transparent before.
    painter().sprites().AddShape("circle", [](float, float) { return 1.f; });
    painter().DrawSprite("circle", {10, 10, 40, 40}, Color::White());
    EXPECT_TRUE(Near(At(11, 11), Color::White()));
}

TEST_F(PainterTest, ClipLimitsDrawingUntilCleared) {
    painter().SetClip({0, 0, 50, 80});
    painter().FillRect({0, 0, 100, 80}, Color::Red());
    EXPECT_TRUE(Near(At(75, 40), kPaper));
    painter().ClearClip();
    // The same call as before now reaches x = 75, so the clip was the only thing holding it back.
    painter().FillRect({0, 0, 100, 80}, Color::Red());
    EXPECT_TRUE(Near(At(75, 40), Color::Red()));
}

class MissingFontTest : public PainterTest {
protected:
    MissingFontTest() : PainterTest(FontOptions{{"/no/such/dir/NoFont.ttf"}, {}, {}}) {}
};

TEST_F(MissingFontTest, TextStillDrawsWithTheBitmapFontAndWarnsOnce) {
    // The capture starts after the fixture is built, so the one warning has to come from drawing
    // text and not from creating the painter.
    LogCapture log;
    painter().DrawText("HP 100", {10, 40}, {16, Color::White()});
    painter().DrawText("HP 90", {10, 10}, {16, Color::White()});
    EXPECT_EQ(log.Count(LogLevel::Warning, "font"), 1);
    EXPECT_GT(Lit(0, 35, 100, 65), 30);
    EXPECT_GT(Lit(0, 5, 100, 35), 30);
    Vec2 size = painter().MeasureText("HP 100", 16);
    // "HP 100" has 6 characters, each 6 bitmap columns wide including the space between letters,
    // times the scale chosen for size 16.
    EXPECT_EQ(size.x, 6 * 6 * FontLibrary::BitmapScale(16));
}

TEST(FontLibraryTest, ScriptsAndMissingScriptFontsWarnOnce) {
    EXPECT_EQ(FontLibrary::ScriptOf("Pillar"), Script::Latin);
    EXPECT_EQ(FontLibrary::ScriptOf("Башня"), Script::Latin);
    // One CJK character decides for the whole text, although most of it is Latin. Cyrillic counts
    // as Latin here because the same font serves both.
    EXPECT_EQ(FontLibrary::ScriptOf("Gate 塔"), Script::Cjk);
    EXPECT_EQ(FontLibrary::ScriptOf("ป้อม"), Script::Thai);
    // The default Latin list is kept and only the CJK path leads nowhere, so there is a font to
    // fall back on.
    FontLibrary fonts(FontOptions{FontOptions{}.latin, {"/no/cjk.ttc"}, {}});
    LogCapture log;
    EXPECT_NE(fonts.FontFor("塔", 16), nullptr);  // the Latin font stands in
    // Another text and another size must not bring a second warning: it is given once for the
    // script, not for each font size.
    EXPECT_NE(fonts.FontFor("塔塔", 20), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "CJK"), 1);
}

TEST(FontLibraryTest, Utf8DecodingSurvivesBrokenBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> expected;
    };
    for (const Case& c : std::vector<Case>{{"A", {'A'}},
                                           {"Я", {0x42F}},
                                           {"塔", {0x5854}},
                                           {"\xF0\x9F\x98\x80", {0x1F600}},
                                           {"\xE5\xA1", {0xFFFD, 0xFFFD}},  // cut short
                                           {"\xFFx", {0xFFFD, 'x'}}}) {
        std::vector<uint32_t> got;
        // NextCodepoint moves i forward itself, so the loop has no step of its own and ends only
        // because broken input also uses up at least one byte. "\xE5\xA1", the first two bytes of
        // a three-byte character, gives one replacement character per byte, and the x after \xFF
        // is still read.
        for (size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

}  // namespace
}  // namespace engine::test
