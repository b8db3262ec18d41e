#pragma once
// Where interface text may break into lines besides its spaces. Chinese and Japanese are written
// without spaces: a line may break between any two of their characters, except before closing
// punctuation and small kana or after an opening bracket. Thai is written without spaces between
// words: a line may break before a leading vowel, which always begins a syllable. And when one
// piece is still wider than its line, it may be cut between character clusters (a character
// with the marks written over or under it), never inside one.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::text {

// Decodes the UTF-8 character at `i` and moves past it; a broken sequence reads as U+FFFD
// and moves one byte.
uint32_t DecodeUtf8(std::string_view text, size_t& i);

bool IsCjk(uint32_t c);   // ideographs, kana, CJK punctuation and full-width forms
bool IsThai(uint32_t c);  // the Thai block

// Splits a word (a text without spaces) at the places a line may break; the pieces joined
// are the word. One piece when it may not break.
std::vector<std::string_view> BreakUnits(std::string_view word);

// Splits a piece into its character clusters: a base character with the combining marks that
// follow it (Thai vowel and tone marks above and below, Latin accents). The clusters joined are
// the piece.
std::vector<std::string_view> Clusters(std::string_view piece);

}  // namespace engine::text
