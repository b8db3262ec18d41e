#include "platform/ui/line_breaks.h"

namespace engine::text {

namespace {

template <size_t N>
bool OneOf(uint32_t c, const uint32_t (&set)[N]) {
    for (uint32_t s : set)
        if (c == s) return true;
    return false;
}

// Characters a line may not begin with: closing punctuation, small kana, the long-vowel mark
// and iteration marks (they belong to what goes before them).
bool NoLineStart(uint32_t c) {
    static constexpr uint32_t kPunctuation[] = {
        0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A, 0xFF1B,  // 、。，．！？：；
        0x30FC, 0x30FB, 0x3005, 0x309D, 0x309E, 0x30FD, 0x30FE,          // ー・々ゝゞヽヾ
        0x300D, 0x300F, 0x3011, 0x3009, 0x300B, 0xFF09, 0xFF3D, 0xFF5D,  // 」』】〉》）］｝
        0x3015, 0x2019, 0x201D, 0x2026,                                  // 〕’”…
    };
    static constexpr uint32_t kAscii[] = {')', ']', '}', ',', '.', '!', '?', ':', ';', '%'};
    static constexpr uint32_t kSmallKana[] = {
        0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1,
        0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6,
    };
    return OneOf(c, kPunctuation) || OneOf(c, kAscii) || OneOf(c, kSmallKana);
}

// Characters a line may not end with: opening brackets and quotes.
bool NoLineEnd(uint32_t c) {
    static constexpr uint32_t kSet[] = {
        0x300C, 0x300E, 0x3010, 0x3008, 0x300A, 0xFF08,  // 「『【〈《（
        0xFF3B, 0xFF5B, 0x3014, 0x2018, 0x201C,          // ［｛〔‘“
        '(',    '[',    '{',
    };
    return OneOf(c, kSet);
}

// Thai vowels written before the consonant they follow in speech: each begins a syllable.
bool IsThaiLeadingVowel(uint32_t c) {
    return c >= 0x0E40 && c <= 0x0E44;
}

// Marks drawn over or under the character before them, and the Thai vowels that join it.
bool IsCombining(uint32_t c) {
    if (c >= 0x0300 && c <= 0x036F) return true;  // Latin, Greek and Cyrillic accents
    if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E))
        return true;                                     // Thai marks above and below
    if (c == 0x0E33) return true;                        // sara am, joined to its consonant
    if (c >= 0xFE00 && c <= 0xFE0F) return true;         // variation selectors
    return c == 0x200D || (c >= 0x3099 && c <= 0x309A);  // joiner, combining kana marks
}

bool MayBreakBetween(uint32_t before, uint32_t after) {
    if (NoLineStart(after) || NoLineEnd(before) || IsCombining(after)) return false;
    if (IsCjk(before) || IsCjk(after)) return true;
    return IsThai(before) && IsThaiLeadingVowel(after);
}

}  // namespace

uint32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    size_t extra = 0;
    uint32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07u;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + extra >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3Fu);
    }
    i += extra + 1;
    return c;
}

bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
           (c >= 0x3000 && c <= 0x30FF) ||  // CJK punctuation, hiragana, katakana
           (c >= 0x3100 && c <= 0x31FF) ||  // bopomofo, katakana extensions
           (c >= 0x3400 && c <= 0x4DBF) ||  // ideographs, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFF60) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // ideographs, further planes
}

bool IsThai(uint32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}

std::vector<std::string_view> BreakUnits(std::string_view word) {
    std::vector<std::string_view> units;
    size_t start = 0, i = 0;
    uint32_t before = 0;
    bool first = true;
    while (i < word.size()) {
        const size_t at = i;
        const uint32_t c = DecodeUtf8(word, i);
        if (!first && MayBreakBetween(before, c)) {
            units.push_back(word.substr(start, at - start));
            start = at;
        }
        before = c;
        first = false;
    }
    if (start < word.size() || units.empty()) units.push_back(word.substr(start));
    return units;
}

std::vector<std::string_view> Clusters(std::string_view piece) {
    std::vector<std::string_view> out;
    size_t start = 0, i = 0;
    while (i < piece.size()) {
        const size_t at = i;
        const uint32_t c = DecodeUtf8(piece, i);
        if (at > start && !IsCombining(c)) {
            out.push_back(piece.substr(start, at - start));
            start = at;
        }
    }
    if (start < piece.size()) out.push_back(piece.substr(start));
    return out;
}

}  // namespace engine::text
