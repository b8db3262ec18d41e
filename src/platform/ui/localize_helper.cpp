/*
 * Feeds a Label with text from Localization. Start finds the label and does the first lookup; from
 * OnEnable until OnDisable a subscription runs Localize again on each language change. Localize
 * fetches the text for Category and Key and passes it to SetValue, which applies the letter case
 * and stores the result in value_ and the label. The case functions work on one code point at a
 * time: decode, map by numeric range, encode again.
 */
#include "platform/ui/localize_helper.h"

#include "platform/gameobject.h"
#include "platform/localization.h"
#include "platform/render/fonts.h"
#include "platform/ui/label.h"

namespace engine {

namespace {

// The other-case partner of a letter, or the letter itself.
uint32_t ToUpper(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138) {
        // Pairs sit side by side here, but which parity is the capital differs by stretch: 0x101
        // maps to 0x100, while 0x13A maps to 0x139.
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return oddUpper ? (c % 2 == 0 ? c - 1 : c) : (c % 2 == 1 ? c - 1 : c);
    }
    if (c == 0x1A1 || c == 0x1B0) return c - 1;  // Vietnamese o and u with horn
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (c >= 0x1EA0 && c <= 0x1EF9 && c % 2 == 1) return c - 1;
    return c;
}

uint32_t ToLower(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138) {
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return oddUpper ? (c % 2 == 1 ? c + 1 : c) : (c % 2 == 0 ? c + 1 : c);
    }
    if (c == 0x1A0 || c == 0x1AF) return c + 1;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x1EA0 && c <= 0x1EF9 && c % 2 == 0) return c + 1;
    return c;
}

// The leading byte marks the length and each later byte carries six bits: 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string ApplyTextCase(std::string_view text, TextCaseComponent textCase) {
    if (textCase == TextCaseComponent::None) return std::string(text);
    std::string out;
    bool wordStart = true;
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        uint32_t c = NextCodepoint(text, i);
        if (c == 0xFFFD) {  // not valid UTF-8: keep the bytes as they are
            out.append(text.substr(at, i - at));
            continue;
        }
        uint32_t mapped = c;
        if (textCase == TextCaseComponent::UpperCase) mapped = ToUpper(c);
        if (textCase == TextCaseComponent::LowerCase) mapped = ToLower(c);
        if (textCase == TextCaseComponent::CamelCase) mapped = wordStart ? ToUpper(c) : ToLower(c);
        // Set from the unmapped character after its own mapping, so it affects the next one:
        // "new-game" becomes "New-Game" in CamelCase.
        wordStart = c == ' ' || c == '\n' || c == '-';
        AppendUtf8(out, mapped);
    }
    return out;
}

void LocalizeHelper::Fields(FieldVisitor& v) {
    v("caseSelect", caseSelect);
    v("Key", Key);
    v("Category", Category);
}

void LocalizeHelper::Start() {
    label_ = gameObject().GetComponent<Label>();
    started_ = true;
    Localize();
}

void LocalizeHelper::OnEnable() {
    Localization::Current().SubscribeCultureInfoChanged(*this, [this] { Localize(); });
    // Before Start has run, label_ is not yet looked up, so the first lookup is left to Start;
    // later enables refresh here, since the language may have changed while unsubscribed.
    if (started_) Localize();
}

void LocalizeHelper::OnDisable() {
    Localization::Current().UnsubscribeCultureInfoChanged(*this);
}

void LocalizeHelper::Localize() {
    if (Key.empty() && label_) Key = label_->text();
    // Still empty without a label or with a blank one: value_ and the label stay untouched.
    if (Key.empty()) return;
    SetValue(Localization::Current().Get(Category, Key));
}

void LocalizeHelper::SetValue(std::string_view value) {
    // The placeholder skips the case mapping, so the key appears in it exactly as written.
    value_ =
        value.empty() ? Localization::Placeholder(Category, Key) : ApplyTextCase(value, caseSelect);
    if (label_) label_->SetText(value_);
}

}  // namespace engine
