/*
 * Turns a label's text into styled runs on demand: SetText only stores the string, and runs()
 * builds them again once the text, colour, size or rich flag differs from the cached copy.
 */
#include "platform/ui/label.h"

#include "platform/gameobject.h"
#include "platform/ui/ui_system.h"

namespace engine {

void Label::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("text", text_);
    v("font", font);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("richText", richText);
    v("wrap", wrap);
    v("minFontSize", minFontSize, AtLeast(0));
}

void Label::OnEnable() {
    if (!font.empty()) UiSystem::Of(world()).assets().ResolveFont(font, gameObject().name());
}

void Label::SetText(std::string text) {
    text_ = std::move(text);
}

const std::vector<TextRun>& Label::runs() const {
    // Empty runs also force a rebuild, which covers the first call. A rebuild rewrites the vector
    // handed out by reference, so callers should not hold on to its elements across a change.
    if (runsText_ != text_ || runsSize_ != fontSize || !(runsColor_ == color) ||
        runsRich_ != richText || runs_.empty()) {
        if (richText) {
            runs_ = ParseRichText(text_, color, fontSize);
        } else {
            runs_ = {TextRun{text_, color, fontSize, false, false}};
        }
        runsText_ = text_;
        runsSize_ = fontSize;
        runsColor_ = color;
        runsRich_ = richText;
    }
    return runs_;
}

std::string Label::plainText() const {
    return richText ? StripRichText(text_) : text_;
}

}  // namespace engine
