#pragma once
// SpriteLibrary: the named images sprites are drawn with. The standard shapes are generated
// from code, each when it is first drawn (anti-aliased, white, so a tint gives them their
// colour); code may add more under its own names. Any other name is a picture of the picture
// folder (name + ".png", e.g. "Towers/Cannon"), read the first time it is drawn. Nothing is
// downloaded.
//
// Standard names (kStandardSpriteNames): "circle", "square", "rounded", "ring", "star",
// "diamond", "triangle", "hexagon", "plus", "arrow" (pointing up), "soft" (a round glow for
// particles), "heart", "shadow" (a dark patch with a soft rim, for shadows on the ground).
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/standard_sprites.h"

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class SpriteLibrary {
public:
    // Coverage of a shape at (u, v) in [-1, 1]^2, v up: 0 outside, 1 inside, between at soft edges.
    using ShapeFunction = std::function<float(float u, float v)>;

    explicit SpriteLibrary(int size = 64);

    // The image of a sprite, or nullptr when no sprite has that name.
    SDL_Surface* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return images_.contains(name); }
    // Where pictures are read from; empty: none are.
    void SetPictureFolder(std::string folder);
    // Adds or replaces a sprite; the library keeps the surface.
    void Add(std::string name, SurfacePtr image);
    // Adds a sprite drawn from a coverage function (4 x 4 samples per pixel).
    void AddShape(std::string name, const ShapeFunction& shape, int size = 0);
    std::vector<std::string> Names() const;
    // Grows whenever a sprite is added or replaced, so drawers know to refresh their copies.
    uint64_t generation() const { return generation_; }

    // The sprite drawn afresh at another size: shapes are sampled again (sharp at any size),
    // other pictures are scaled smoothly. nullptr when no sprite has that name.
    SurfacePtr RenderAt(std::string_view name, int width, int height) const;
    // The picture of a coverage function, white with the coverage as alpha.
    static SurfacePtr Render(const ShapeFunction& shape, int width, int height);
    // An RGBA image of the given size, transparent.
    static SurfacePtr MakeImage(int width, int height);

private:
    void AddStandardShapes();
    // The picture of the folder with that name, or nullptr (remembered as missing).
    SDL_Surface* LoadPicture(std::string_view name) const;

    int size_;
    mutable std::map<std::string, SurfacePtr, std::less<>> images_;  // shapes drawn on first use
    std::map<std::string, ShapeFunction, std::less<>> shapes_;       // sprites drawn from code
    uint64_t generation_ = 0;
    std::string pictureFolder_;
    mutable std::map<std::string, bool, std::less<>> pictureMissing_;  // names not found
};

}  // namespace engine
