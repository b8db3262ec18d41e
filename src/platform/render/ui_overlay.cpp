#include "platform/render/ui_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/render/painter.h"

namespace engine {

namespace {

ScreenRect ToScreenRect(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// The part of the rectangle a horizontal or vertical fill leaves visible.
ScreenRect FilledPart(ScreenRect r, const UiDrawItem& item) {
    float t = Clamp01(item.fillAmount);
    if (item.fillMethod == Image::FillMethod::Horizontal) {
        float w = r.w * t;
        if (item.fillOrigin == 1) r.x += r.w - w;
        r.w = w;
    } else {
        float h = r.h * t;
        if (item.fillOrigin == 1) r.y += r.h - h;
        r.h = h;
    }
    return r;
}

// A radial fill as a fan of thin triangles from the centre.
void FillRadial(Painter& painter, const ScreenRect& r, const UiDrawItem& item) {
    float t = Clamp01(item.fillAmount);
    if (t <= 0) return;
    Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    float rx = r.w / 2, ry = r.h / 2;
    // Start angle by origin: bottom, right, top, left (degrees, counter-clockwise from +x).
    static constexpr float kStart[4] = {-90, 0, 90, 180};
    float start = kStart[std::clamp(item.fillOrigin, 0, 3)];
    float sweep = 360.f * t * (item.fillClockwise ? -1.f : 1.f);
    int segments = std::max(3, int(std::ceil(std::fabs(sweep) / 6.f)));
    auto at = [&](float deg) {
        float a = deg * kDeg2Rad;
        // Reach the rectangle's edge rather than an ellipse, as a filled square icon does.
        float cx = std::cos(a), sy = std::sin(a);
        float k = 1.f / std::max(std::fabs(cx), std::fabs(sy));
        return Vec2{c.x + cx * k * rx, c.y + sy * k * ry};
    };
    for (int i = 0; i < segments; ++i) {
        float a0 = start + sweep * float(i) / float(segments);
        float a1 = start + sweep * float(i + 1) / float(segments);
        Vec2 tri[3] = {c, at(a0), at(a1)};
        painter.FillPolygon(std::span<const Vec2>(tri, 3), item.color);
    }
}

// The share of a size the Latin font reaches below its baseline; lines are laid out for it.
constexpr float kLineDescent = 0.236f;

float RunSize(const TextRun& run, const UiDrawItem& item) {
    return std::max(1.f, float(run.fontSize) * item.pixelScale);
}

struct Piece {
    std::string text;
    Color color;
    float size = 0;
    float width = 0;
};
struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    float height = 0;
};

// Splits the runs into lines at line breaks and, when wrapping, where a word would overflow.
std::vector<Line> LayOut(Painter& painter, const UiDrawItem& item, float maxWidth) {
    std::vector<Line> lines(1);
    auto place = [&](const std::string& word, const TextRun& run, float size) {
        float w = painter.MeasureText(word, size).x;
        Line& line = lines.back();
        bool startsWithSpace = !word.empty() && word.front() == ' ';
        if (item.wrap && line.width > 0 && line.width + w > maxWidth && !startsWithSpace) {
            lines.emplace_back();
        }
        Line& target = lines.back();
        target.pieces.push_back({word, run.color, size, w});
        target.width += w;
        target.height = std::max(target.height, size * 1.2f);
    };
    for (const TextRun& run : item.runs) {
        float size = RunSize(run, item);
        std::string word;
        for (char ch : run.text) {
            if (ch == '\n') {
                if (!word.empty()) place(word, run, size);
                word.clear();
                lines.emplace_back();
                lines.back().height = size * 1.2f;
            } else if (ch == ' ') {
                if (!word.empty()) place(word, run, size);
                word.clear();
                word.push_back(' ');
            } else {
                if (word.size() == 1 && word[0] == ' ') {
                    place(word, run, size);
                    word.clear();
                }
                word += ch;
            }
        }
        if (!word.empty()) place(word, run, size);
    }
    for (Line& l : lines)
        if (l.height == 0 && !item.runs.empty()) l.height = RunSize(item.runs.front(), item) * 1.2f;
    return lines;
}

}  // namespace

void UiOverlay::DrawOverlay(Painter& painter, World& world) {
    for (const UiDrawItem& item : BuildUiDrawList(world)) {
        if (item.color.a <= 0.001f && item.kind == UiDrawItem::Kind::Image) continue;
        if (item.kind == UiDrawItem::Kind::Image)
            DrawImage(painter, item);
        else
            DrawLabel(painter, item);
    }
}

void UiOverlay::DrawImage(Painter& painter, const UiDrawItem& item) {
    ScreenRect r = ToScreenRect(item.screenRect);
    if (item.imageType == Image::Type::Filled && item.fillAmount < 1.f) {
        if (item.fillMethod == Image::FillMethod::Radial360) {
            FillRadial(painter, r, item);
            return;
        }
        r = FilledPart(r, item);
        if (r.w <= 0 || r.h <= 0) return;
    }
    if (!item.sprite.empty()) {
        painter.DrawSprite(item.sprite, r, item.color, item.rotation);
    } else if (std::fabs(item.rotation) > 0.01f) {
        painter.FillPolygon(std::span<const Vec2>(item.corners.data(), item.corners.size()),
                            item.color);
    } else {
        painter.FillRect(r, item.color);
    }
}

void UiOverlay::DrawLabel(Painter& painter, const UiDrawItem& item) {
    ScreenRect r = ToScreenRect(item.screenRect);
    std::vector<Line> lines = LayOut(painter, item, r.w);
    float total = 0;
    for (const Line& l : lines) total += l.height;

    int anchor = static_cast<int>(item.alignment);
    int column = anchor % 3;  // left, centre, right
    int row = anchor / 3;     // upper, middle, lower
    float top = row == 0 ? r.y + r.h : row == 1 ? r.y + r.h / 2 + total / 2 : r.y + total;
    float y = top;
    for (const Line& line : lines) {
        y -= line.height;
        float x = column == 0   ? r.x
                  : column == 1 ? r.x + (r.w - line.width) / 2
                                : r.x + r.w - line.width;
        for (const Piece& p : line.pieces) {
            TextStyle style;
            style.size = p.size;
            style.color = p.color;
            style.align = TextAlign::Left;
            style.valign = TextVAlign::Bottom;
            // Words of one line share a baseline: a font that reaches further below it (the
            // Thai one) is drawn lower by the difference, instead of sitting high.
            const float drop = painter.TextDescent(p.text, p.size) - kLineDescent * p.size;
            painter.DrawText(p.text, {x, y + (line.height - p.size * 1.2f) / 2 - drop}, style);
            x += p.width;
        }
    }
}

}  // namespace engine
