#pragma once
// LocalizeHelper: put beside a Label, it shows the translation of its key in the current
// language and follows every change of language while it is enabled. Without a key the
// label's text is the key; the key is kept from then on, so showing the label again never
// looks up a translation as a key. A missing translation shows "#<category>_<key>".
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/object.h"

namespace engine {

class Label;

enum class TextCaseComponent { None = 0, UpperCase = 1, LowerCase = 2, CamelCase = 3 };

// Letter case of UTF-8 text for Latin (with its accents and Vietnamese letters), Greek and
// Cyrillic; other characters stay. CamelCase gives each word a capital first letter.
std::string ApplyTextCase(std::string_view text, TextCaseComponent textCase);

class LocalizeHelper : public ComponentOf<LocalizeHelper> {
public:
    TextCaseComponent caseSelect = TextCaseComponent::None;
    std::string Key;
    std::string Category = "localize";

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Looks the key up again and shows it.
    void Localize();
    // Shows a translated value (the placeholder when empty) in the selected case.
    void SetValue(std::string_view value);
    const std::string& Value() const { return value_; }

private:
    Ref<Label> label_;
    std::string value_;
    bool started_ = false;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::TextCaseComponent> {
    static constexpr std::string_view names[] = {"None", "UpperCase", "LowerCase", "CamelCase"};
};
