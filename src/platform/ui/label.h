#pragma once
// Label: a line or block of text in a font, size, colour and alignment within the element's
// rectangle. With richText the text is split into styled runs (see rich_text.h).
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rich_text.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Labels do not take the pointer unless raycastTarget is set: text over the field lets
// presses through.
class Label : public ComponentOf<Label, Graphic> {
public:
    Label() { raycastTarget = false; }

    std::string font;   // font name (a file under data/Fonts/); empty: the default font
    int fontSize = 24;  // in interface units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    // Text that does not fit the rectangle (wider than it on one line, or taller than it once
    // wrapped) is drawn smaller until it fits, down to this size; 0: drawn at its size always.
    int minFontSize = 0;

    void Fields(FieldVisitor& v) override;
    // Reports a missing font as soon as the label shows, also when nothing draws.
    void OnEnable() override;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // The runs to draw, in the label's colour and size where no tag says otherwise.
    const std::vector<TextRun>& runs() const;
    // The text with its tags removed (what a player reads).
    std::string plainText() const;

private:
    std::string text_;
    mutable std::vector<TextRun> runs_;  // cache of the parsed text
    mutable std::string runsText_;       // the text, colour and size the cache was made for
    mutable Color runsColor_;
    mutable int runsSize_ = -1;
    mutable bool runsRich_ = true;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::TextAnchor> {
    static constexpr std::string_view names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
};
