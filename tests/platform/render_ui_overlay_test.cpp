// The interface drawn over the world: the reference screen painted off-screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/camera.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/ui_overlay.h"
#include "platform/ui/line_breaks.h"
#include "platform/ui/ui_frame.h"
#include "ui_test_support.h"

using namespace engine;

namespace {
class UiOverlayTest : public engine::testing::UiWorld {
protected:
    UiOverlayTest() {
        frame = canvasObject->AddComponent<UiFrame>();
        GameObject* cam = world.CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        target.Attach(world);
        target.AddOverlayDrawer(&overlay);
    }
    ~UiOverlayTest() override { target.Detach(); }
    bool Near(Color a, Color b) const {
        return std::abs(a.R8() - b.R8()) < 6 && std::abs(a.G8() - b.G8()) < 6 &&
               std::abs(a.B8() - b.B8()) < 6;
    }
    UiFrame* frame = nullptr;
    OffscreenTarget target{800, 600};
    UiOverlay overlay;
};
}  // namespace

TEST_F(UiOverlayTest, PaintsImagesFillsAndText) {
    ASSERT_NE(frame->ShowPanel("Screens/Reference", false), nullptr);
    world.Frame(1 / 60.f);
    Color button, fill, track;
    Color::FromHex("#3C78C8", button);
    Color::FromHex("#64C864", fill);
    Color::FromHex("#30343C", track);
    // The button is 240 x 80 centred 60 px above the middle; its label "Press" sits on it.
    EXPECT_TRUE(Near(target.ReadScreenPixel(400 - 110, 300 + 60 + 30), button));
    int textPixels = 0;
    for (int x = 400 - 60; x < 400 + 60; ++x)
        for (int y = 300 + 45; y < 300 + 75; ++y)
            if (!Near(target.ReadScreenPixel(x, y), button)) ++textPixels;
    EXPECT_GT(textPixels, 50) << "the button's text is drawn on it";
    // The slider at value 5 of 10: the left half of the track is filled.
    EXPECT_TRUE(Near(target.ReadScreenPixel(400 - 150, 300 - 60), fill));
    EXPECT_TRUE(Near(target.ReadScreenPixel(400 + 150, 300 - 60), track));
}

TEST_F(UiOverlayTest, RadialFillCoversItsShareOfTheRectangle) {
    GameObject* o = world.CreateObject("Cooldown", &canvasObject->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 200};
    auto* img = o->AddComponent<Image>();
    img->color = Color::Red();
    img->imageType = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 2;  // from the top
    img->fillClockwise = true;
    img->SetFillAmount(0.25f);
    world.Frame(1 / 60.f);
    // A quarter clockwise from the top covers the upper right quadrant only.
    EXPECT_TRUE(Near(target.ReadScreenPixel(400 + 60, 300 + 60), Color::Red()));
    EXPECT_FALSE(Near(target.ReadScreenPixel(400 - 60, 300 + 60), Color::Red()));
    EXPECT_FALSE(Near(target.ReadScreenPixel(400 + 60, 300 - 60), Color::Red()));
}

// How a label's text is laid out in its box, measured with the fonts it is drawn in.
class LabelFitTest : public UiOverlayTest {
protected:
    UiDrawItem Item(const std::string& text, float w, float h, int size, bool wrap,
                    int minSize = 0) {
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Label;
        item.screenRect = Rect{0, 0, w, h};
        item.runs = {TextRun{text, Color::White(), size}};
        item.wrap = wrap;
        item.minFontSize = float(minSize);
        return item;
    }
    UiOverlay::LabelFit Fit(const UiDrawItem& item) {
        return UiOverlay::FitLabel(target.painter(), item);
    }
};

TEST_F(LabelFitTest, TextWithoutSpacesWrapsBetweenItsCharacters) {
    // A Japanese sentence and a Chinese one in a box a few characters wide: several lines,
    // none wider than the box, nothing lost, and no line begins with closing punctuation.
    for (const char* sentence : {"現在のウェーブとこの戦闘のウェーブ数。すべて倒せば勝利です。",
                                 "当前波次与本场战斗的总波次。全部击退即可获胜。"}) {
        SCOPED_TRACE(sentence);
        UiOverlay::LabelFit fit = Fit(Item(sentence, 150, 400, 20, true));
        EXPECT_GE(fit.lines.size(), 3u);
        EXPECT_TRUE(fit.fits) << fit.widest;
        std::string joined;
        for (const std::string& line : fit.lines) {
            joined += line;
            EXPECT_NE(line.rfind("。", 0), 0u) << line;
        }
        EXPECT_EQ(joined, sentence);
    }
    // Without wrapping the same text stays on one line (and does not fit).
    UiOverlay::LabelFit one = Fit(Item("当前波次与本场战斗的总波次。", 150, 400, 20, false));
    EXPECT_EQ(one.lines.size(), 1u);
    EXPECT_FALSE(one.fits);
}

TEST_F(LabelFitTest, AThaiPhraseWiderThanItsLineIsCutBetweenClusters) {
    const std::string phrase = "ระลอกปัจจุบันและจำนวนระลอกทั้งหมด";
    UiOverlay::LabelFit fit = Fit(Item(phrase, 90, 400, 20, true));
    ASSERT_GE(fit.lines.size(), 2u);
    EXPECT_TRUE(fit.fits) << fit.widest;
    std::string joined;
    for (const std::string& line : fit.lines) {
        joined += line;
        // A line never begins with a mark that belongs over or under the character before it.
        size_t i = 0;
        const uint32_t first = text::DecodeUtf8(line, i);
        EXPECT_FALSE(first == 0x0E31 || (first >= 0x0E34 && first <= 0x0E3A) ||
                     (first >= 0x0E47 && first <= 0x0E4E))
            << line;
    }
    EXPECT_EQ(joined, phrase);
}

TEST_F(LabelFitTest, AThaiPhraseThatFitsALineOfItsOwnIsNotSplit) {
    const std::string first = "ทำให้ศัตรูหนาวเหน็บ", second = "ลดความเร็วลงครึ่งหนึ่งชั่วขณะ";
    const float widest = std::max(target.painter().MeasureText(first, 20).x,
                                  target.painter().MeasureText(second, 20).x);
    UiOverlay::LabelFit fit = Fit(Item(first + " " + second, widest + 4, 400, 20, true));
    EXPECT_EQ(fit.lines, (std::vector<std::string>{first + " ", second}));
    EXPECT_TRUE(fit.fits);
}

TEST_F(LabelFitTest, ALabelWithAMinimumSizeShrinksUntilItFits) {
    struct Case {
        const char* name;
        UiDrawItem item;
        bool shrinks, fits;
    } cases[] = {
        {"a long word in a narrow button", Item("Продать", 60, 30, 20, false, 10), true, true},
        {"fits already", Item("Sell", 60, 30, 20, false, 10), false, true},
        {"no minimum: drawn at its size", Item("Продать", 60, 30, 20, false), false, false},
        {"the minimum is not enough", Item("Продать Продать", 40, 30, 20, false, 16), true, false},
        {"wrapped lines taller than the box",
         Item("Каждая победа повышает этап", 120, 40, 20, true, 8), true, true},
    };
    for (const Case& c : cases) {
        UiOverlay::LabelFit fit = Fit(c.item);
        EXPECT_EQ(fit.scale < 1.f, c.shrinks) << c.name << " " << fit.scale;
        EXPECT_EQ(fit.fits, c.fits) << c.name << " " << fit.widest << " " << fit.height;
        if (c.item.minFontSize > 0) {
            EXPECT_GE(fit.scale * 20.f, c.item.minFontSize - 1e-3f) << c.name;
        }
    }
}
