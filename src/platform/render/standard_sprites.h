#pragma once
// The names of the sprites every renderer draws from code (see SpriteLibrary), so that the
// interface knows them without a picture file.
#include <algorithm>
#include <iterator>
#include <string_view>

namespace engine {

inline constexpr std::string_view kStandardSpriteNames[] = {
    "circle",  "square", "rounded", "ring", "star",  "diamond", "triangle",
    "hexagon", "plus",   "arrow",   "soft", "heart", "shadow"};

inline bool IsStandardSprite(std::string_view name) {
    return std::find(std::begin(kStandardSpriteNames), std::end(kStandardSpriteNames), name) !=
           std::end(kStandardSpriteNames);
}

}  // namespace engine
