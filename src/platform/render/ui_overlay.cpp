#include "platform/render/ui_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/localization.h"
#include "platform/render/painter.h"
#include "platform/ui/line_breaks.h"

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

float RunSize(const TextRun& run, const UiDrawItem& item, float shrink) {
    return std::max(1.f, float(run.fontSize) * item.pixelScale * shrink);
}

bool HasThai(std::string_view piece) {
    for (size_t i = 0; i < piece.size();)
        if (text::IsThai(text::DecodeUtf8(piece, i))) return true;
    return false;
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

// Lays the runs out in lines: a new line at each line break and, when wrapping, before a word
// that would overflow. A word that may break inside (Chinese, Japanese, Thai) is split where
// its script allows, and a Thai piece wider than a whole line is cut between its character
// clusters; other words keep whole. `shrink` scales every size.
class LineBuilder {
public:
    LineBuilder(Painter& painter, const UiDrawItem& item, float maxWidth)
        : painter_(painter), item_(item), maxWidth_(maxWidth), lines_(1) {}

    std::vector<Line> Build(float shrink) {
        for (const TextRun& run : item_.runs) {
            const float size = RunSize(run, item_, shrink);
            std::string word;
            for (char ch : run.text) {
                if (ch == '\n') {
                    if (!word.empty()) Place(word, run, size);
                    word.clear();
                    lines_.emplace_back();
                    lines_.back().height = size * 1.2f;
                } else if (ch == ' ') {
                    if (!word.empty()) Place(word, run, size);
                    word.assign(1, ' ');
                } else {
                    if (word.size() == 1 && word[0] == ' ') {
                        Place(word, run, size);
                        word.clear();
                    }
                    word += ch;
                }
            }
            if (!word.empty()) Place(word, run, size);
        }
        for (Line& l : lines_)
            if (l.height == 0 && !item_.runs.empty())
                l.height = RunSize(item_.runs.front(), item_, shrink) * 1.2f;
        return std::move(lines_);
    }

private:
    bool Fits(float w) const { return lines_.back().width + w <= maxWidth_; }
    void Append(std::string_view text, const TextRun& run, float size, float w, bool join) {
        Line& line = lines_.back();
        // Pieces of one word on one line are drawn as one text.
        if (join && !line.pieces.empty() && line.pieces.back().size == size &&
            line.pieces.back().color == run.color) {
            line.pieces.back().text += text;
            line.pieces.back().width += w;
        } else {
            line.pieces.push_back({std::string(text), run.color, size, w});
        }
        line.width += w;
        line.height = std::max(line.height, size * 1.2f);
    }
    // Starts a new line unless the current one is empty.
    void BreakLine() {
        if (lines_.back().width > 0) lines_.emplace_back();
    }
    void Place(const std::string& word, const TextRun& run, float size) {
        const float w = painter_.MeasureText(word, size).x;
        if (!item_.wrap || word.front() == ' ' || Fits(w)) return Append(word, run, size, w, false);
        const std::vector<std::string_view> units = text::BreakUnits(word);
        // Thai spaces part phrases: a phrase that fits a line of its own goes there whole, and
        // only one wider than a line breaks inside. Chinese and Japanese fill every line.
        const bool thai = HasThai(word);
        if ((units.size() == 1 || thai) && (w <= maxWidth_ || !thai)) {
            BreakLine();
            return Append(word, run, size, w, false);
        }
        bool first = true;
        for (std::string_view unit : units) {
            const float uw = painter_.MeasureText(unit, size).x;
            if (!Fits(uw)) BreakLine();
            if (uw <= maxWidth_ || !HasThai(unit)) {
                Append(unit, run, size, uw, !first);
                first = false;
                continue;
            }
            for (std::string_view cluster : text::Clusters(unit)) {
                const float cw = painter_.MeasureText(cluster, size).x;
                if (!Fits(cw)) BreakLine();
                Append(cluster, run, size, cw, !first);
                first = false;
            }
        }
    }

    Painter& painter_;
    const UiDrawItem& item_;
    float maxWidth_;
    std::vector<Line> lines_;
};

float TotalHeight(const std::vector<Line>& lines) {
    float total = 0;
    for (const Line& l : lines) total += l.height;
    return total;
}

// A line's width without the spaces it ends with (they stand past the edge unseen).
float InkWidth(const Line& l) {
    float w = l.width;
    for (auto p = l.pieces.rbegin(); p != l.pieces.rend(); ++p) {
        if (p->text.find_first_not_of(' ') != std::string::npos) break;
        w -= p->width;
    }
    return w;
}

// The lines' height without the spacing under the last one.
float InkHeight(const std::vector<Line>& lines) {
    constexpr float kLeading = 0.2f / 1.2f;  // share of a line's height that spaces it out
    return lines.empty() ? 0.f : TotalHeight(lines) - lines.back().height * kLeading;
}

// Every line within the width and, once wrapped to more than one line, all within the height.
bool FitsRect(const std::vector<Line>& lines, const ScreenRect& r) {
    constexpr float kSlack = 0.5f;  // pixels: rounding of measured widths
    for (const Line& l : lines)
        if (InkWidth(l) > r.w + kSlack) return false;
    return lines.size() <= 1 || InkHeight(lines) <= r.h + kSlack;
}

// The share of its size a label is drawn at: 1, or when its text would not fit its rectangle
// smaller, down to its minimum; and a wrapped text that would fit on fewer lines when a little
// smaller is drawn so.
float FitShrink(Painter& painter, const UiDrawItem& item, const ScreenRect& r) {
    constexpr float kStep = 0.92f;    // each try this much smaller than the last
    constexpr float kGentle = 0.84f;  // no smaller than this only to save a line
    int largest = 0;
    for (const TextRun& run : item.runs) largest = std::max(largest, run.fontSize);
    if (item.minFontSize <= 0 || largest <= 0) return 1;
    const float floor = std::min(1.f, item.minFontSize / float(largest));
    std::vector<Line> lines = LineBuilder(painter, item, r.w).Build(1);
    float shrink = 1;
    if (FitsRect(lines, r)) {
        if (!item.wrap || lines.size() <= 1) return 1;
        for (float s = kStep; s >= std::max(floor, kGentle); s *= kStep) {
            std::vector<Line> fewer = LineBuilder(painter, item, r.w).Build(s);
            if (fewer.size() < lines.size() && FitsRect(fewer, r)) return s;
        }
        return 1;
    }
    while (!FitsRect(lines, r) && shrink > floor) {
        shrink = std::max(floor, shrink * kStep);
        lines = LineBuilder(painter, item, r.w).Build(shrink);
    }
    return shrink;
}

// What decides how a label fits: its texts and sizes, its rectangle and the language (which
// picks among the CJK faces); not its colours or place.
std::string FitKey(const UiDrawItem& item, const ScreenRect& r) {
    std::string key = Localization::Current().localCultureInfo();
    key += '\x1f' + std::to_string(int(r.w * 4)) + ',' + std::to_string(int(r.h * 4)) + ',' +
           std::to_string(int(item.pixelScale * 1000)) + ',' + (item.wrap ? 'w' : 'n') +
           std::to_string(int(item.minFontSize));
    for (const TextRun& run : item.runs) key += '\x1f' + std::to_string(run.fontSize) + run.text;
    return key;
}

}  // namespace

float UiOverlay::CachedShrink(Painter& painter, const UiDrawItem& item) {
    if (item.minFontSize <= 0) return 1;
    const ScreenRect r = ToScreenRect(item.screenRect);
    std::string key = FitKey(item, r);
    if (auto it = fitCache_.find(key); it != fitCache_.end()) return it->second;
    constexpr size_t kCacheLimit = 4096;  // labels the cache remembers before it starts over
    if (fitCache_.size() >= kCacheLimit) fitCache_.clear();
    const float shrink = FitShrink(painter, item, r);
    fitCache_.emplace(std::move(key), shrink);
    return shrink;
}

void UiOverlay::DrawOverlay(Painter& painter, World& world) {
    for (const UiDrawItem& item : BuildUiDrawList(world)) {
        if (item.color.a <= 0.001f && item.kind == UiDrawItem::Kind::Image) continue;
        if (item.kind == UiDrawItem::Kind::Image)
            DrawImage(painter, item);
        else
            DrawLabelAt(painter, item, CachedShrink(painter, item));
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

UiOverlay::LabelFit UiOverlay::FitLabel(Painter& painter, const UiDrawItem& item) {
    const ScreenRect r = ToScreenRect(item.screenRect);
    LabelFit fit;
    fit.scale = FitShrink(painter, item, r);
    const std::vector<Line> lines = LineBuilder(painter, item, r.w).Build(fit.scale);
    fit.fits = FitsRect(lines, r);
    fit.height = InkHeight(lines);
    for (const Line& l : lines) {
        fit.widest = std::max(fit.widest, InkWidth(l));
        std::string text;
        for (const Piece& p : l.pieces) text += p.text;
        fit.lines.push_back(std::move(text));
    }
    return fit;
}

void UiOverlay::DrawLabel(Painter& painter, const UiDrawItem& item) {
    DrawLabelAt(painter, item, FitShrink(painter, item, ToScreenRect(item.screenRect)));
}

void UiOverlay::DrawLabelAt(Painter& painter, const UiDrawItem& item, float shrink) {
    ScreenRect r = ToScreenRect(item.screenRect);
    std::vector<Line> lines = LineBuilder(painter, item, r.w).Build(shrink);
    const float total = TotalHeight(lines);

    int anchor = static_cast<int>(item.alignment);
    int column = anchor % 3;  // left, centre, right
    int row = anchor / 3;     // upper, middle, lower
    float top = row == 0 ? r.y + r.h : row == 1 ? r.y + r.h / 2 + total / 2 : r.y + total;
    float y = top;
    for (const Line& line : lines) {
        y -= line.height;
        // The spaces a wrapped line ends with take no room in its alignment.
        const float width = InkWidth(line);
        float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - width) / 2 : r.x + r.w - width;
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
