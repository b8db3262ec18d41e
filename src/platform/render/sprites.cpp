/*
 * Holds sprite images by name, from two sources: shape functions sampled into white masks, and
 * pictures added directly or loaded from a folder. A null entry in images_ marks a shape not drawn
 * yet; Find draws it on first use and turns to LoadPicture for names it does not know. Both are
 * const yet fill the caches. Add and AddShape replace what a name stood for and raise generation_,
 * while drawing or loading on demand leaves it alone.
 */
#include "platform/render/sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"
#include "platform/render/libraries.h"

namespace engine {
namespace {

float Inside(bool inside) {
    return inside ? 1.f : 0.f;
}

// Signed test of a point against a convex polygon given counter-clockwise.
bool InConvex(float u, float v, const Vec2* corners, int count) {
    for (int i = 0; i < count; ++i) {
        Vec2 a = corners[i], b = corners[(i + 1) % count];
        // A negative cross product puts the point to the right of this edge, hence outside. Zero
        // counts as inside, so triangles sharing an edge leave no gap.
        if ((b.x - a.x) * (v - a.y) - (b.y - a.y) * (u - a.x) < 0) return false;
    }
    return true;
}

// A five-pointed star, as the fan of triangles from its centre (it is star-shaped around it).
bool InStar(float u, float v) {
    Vec2 outline[10];
    for (int i = 0; i < 10; ++i) {
        // Even corners are the tips and odd ones the notches, 36 degrees apart, starting at 90 so
        // that one tip points up.
        float angle = (90.f + 36.f * i) * kDeg2Rad, r = i % 2 == 0 ? 0.96f : 0.4f;
        outline[i] = {r * std::cos(angle), r * std::sin(angle)};
    }
    for (int i = 0; i < 10; ++i) {
        // The outline runs counter-clockwise, so each triangle does too, as InConvex requires.
        Vec2 fan[3] = {{0, 0}, outline[i], outline[(i + 1) % 10]};
        if (InConvex(u, v, fan, 3)) return true;
    }
    return false;
}

}  // namespace

// size_ must be set before the shapes are added, because AddShape compares against it.
SpriteLibrary::SpriteLibrary(int size) : size_(std::max(8, size)) {
    AddStandardShapes();
}

SurfacePtr SpriteLibrary::MakeImage(int width, int height) {
    // RGBA32 means the bytes R, G, B, A in memory on either byte order, which lets Render write
    // them one by one.
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (image) SDL_FillRect(image.get(), nullptr, 0);
    return image;
}

void SpriteLibrary::SetPictureFolder(std::string folder) {
    if (folder == pictureFolder_) return;
    pictureFolder_ = std::move(folder);
    // A name missing in the old folder may exist in the new one. Pictures already loaded stay.
    pictureMissing_.clear();
}

SDL_Surface* SpriteLibrary::LoadPicture(std::string_view name) const {
    // A name that failed once is not tried again until the folder changes, which spares a disk
    // access on each lookup.
    if (pictureFolder_.empty() || name.empty() || pictureMissing_.contains(name)) return nullptr;
    // Only names inside the folder: no way up or out of it.
    const bool inside = name.front() != '/' && name.find("..") == std::string_view::npos &&
                        name.find('\\') == std::string_view::npos;
    SurfacePtr loaded;
    if (inside) {
        const std::string path = pictureFolder_ + "/" + std::string(name) + ".png";
        SurfacePtr raw{Img().missing.empty() ? Img().Load(path.c_str()) : nullptr};
        if (raw) loaded.reset(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
    if (!loaded) {
        pictureMissing_.emplace(std::string(name), true);
        return nullptr;
    }
    // The pointer is taken before the map becomes the owner of the image.
    SDL_Surface* image = loaded.get();
    images_[std::string(name)] = std::move(loaded);
    return image;
}

SDL_Surface* SpriteLibrary::Find(std::string_view name) const {
    // A null image always has its function in shapes_: AddShape stores both, while Add and
    // LoadPicture store only real images. The at() below relies on this.
    auto it = images_.find(name);
    if (it == images_.end()) return LoadPicture(name);
    // Shapes are drawn on first use: most runs need only a few of them.
    if (!it->second) it->second = Render(shapes_.at(it->first), size_, size_);
    return it->second.get();
}

void SpriteLibrary::Add(std::string name, SurfacePtr image) {
    if (!image) return;
    // Without this, RenderAt would go on drawing the old shape in place of the new image.
    shapes_.erase(name);
    images_[std::move(name)] = std::move(image);
    ++generation_;
}

void SpriteLibrary::AddShape(std::string name, const ShapeFunction& shape, int size) {
    if (size <= 0) size = size_;
    // Find draws at size_ only, so a shape of another size must be drawn now; one of the usual
    // size can wait as null.
    images_[name] = size == size_ ? nullptr : Render(shape, size, size);
    shapes_[std::move(name)] = shape;
    ++generation_;
}

SurfacePtr SpriteLibrary::RenderAt(std::string_view name, int width, int height) const {
    // Shapes are sampled afresh at the wanted size and keep crisp edges; pictures have to be
    // stretched below.
    if (auto it = shapes_.find(name); it != shapes_.end()) return Render(it->second, width, height);
    SDL_Surface* source = Find(name);
    if (!source) return nullptr;
    // The stretch needs source and target in the same 32-bit format.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0));
    SurfacePtr scaled = MakeImage(width, height);
    if (!converted || !scaled ||
        SDL_SoftStretchLinear(converted.get(), nullptr, scaled.get(), nullptr) != 0)
        return nullptr;
    return scaled;
}

SurfacePtr SpriteLibrary::Render(const ShapeFunction& shape, int width, int height) {
    SurfacePtr image = MakeImage(width, height);
    if (!image) return image;
    // Each pixel averages 4 x 4 samples, which smooths the edges of shapes that answer only 0 or
    // 1.
    constexpr int kSamples = 4;
    auto* pixels = static_cast<uint8_t*>(image->pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float coverage = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Sample centres map to -1..1, with v pointing up: at width 8 the first sample
                    // is 0.125 / 8 * 2 - 1 = -0.96875.
                    float u = ((x + (sx + 0.5f) / kSamples) / width) * 2.f - 1.f;
                    float v = 1.f - ((y + (sy + 0.5f) / kSamples) / height) * 2.f;
                    coverage += Clamp01(shape(u, v));
                }
            uint8_t* p = pixels + y * image->pitch + x * 4;
            // Colour stays white so that a tint replaces it; the shape is in the alpha alone. With
            // 8 of 16 samples covered, alpha is 127.5 + 0.5 = 128.
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(coverage / (kSamples * kSamples) * 255.f + 0.5f);
        }
    }
    return image;
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> names;
    // Includes shapes not drawn yet, but folder pictures only once they have been loaded.
    for (auto& [name, image] : images_) names.push_back(name);
    return names;
}

void SpriteLibrary::AddStandardShapes() {
    auto radius = [](float u, float v) { return std::sqrt(u * u + v * v); };
    AddShape("circle", [=](float u, float v) { return Inside(radius(u, v) <= 0.96f); });
    AddShape("square", [](float, float) { return 1.f; });
    AddShape("rounded", [](float u, float v) {
        // Distance beyond an inner square of half-width 0.7; a corner radius of 0.26 puts the
        // straight sides at 0.96. At (0.9, 0.9) the sum is 0.08, over 0.0676, so the point is
        // outside.
        float dx = std::max(std::fabs(u) - 0.7f, 0.f), dy = std::max(std::fabs(v) - 0.7f, 0.f);
        return Inside(dx * dx + dy * dy <= 0.26f * 0.26f);
    });
    AddShape("ring", [=](float u, float v) {
        float r = radius(u, v);
        return Inside(r <= 0.96f && r >= 0.72f);
    });
    AddShape("star", [](float u, float v) { return Inside(InStar(u, v)); });
    AddShape("diamond",
             [](float u, float v) { return Inside(std::fabs(u) + std::fabs(v) <= 0.96f); });
    AddShape("triangle", [](float u, float v) {
        static const Vec2 corners[3] = {{-0.9f, -0.8f}, {0.9f, -0.8f}, {0.f, 0.9f}};
        return Inside(InConvex(u, v, corners, 3));
    });
    AddShape("hexagon", [](float u, float v) {
        Vec2 corners[6];
        for (int i = 0; i < 6; ++i)
            corners[i] = {0.96f * std::cos((30.f + 60.f * i) * kDeg2Rad),
                          0.96f * std::sin((30.f + 60.f * i) * kDeg2Rad)};
        return Inside(InConvex(u, v, corners, 6));
    });
    AddShape("plus", [](float u, float v) {
        float a = std::fabs(u), b = std::fabs(v);
        return Inside((a <= 0.3f && b <= 0.95f) || (b <= 0.3f && a <= 0.95f));
    });
    AddShape("arrow", [](float u, float v) {
        static const Vec2 head[3] = {{-0.85f, 0.1f}, {0.85f, 0.1f}, {0.f, 0.95f}};
        return Inside(InConvex(u, v, head, 3) ||
                      (std::fabs(u) <= 0.3f && v >= -0.95f && v <= 0.1f));
    });
    // A flat core that fades at the rim: what a shadow on the ground looks like.
    AddShape("shadow", [=](float u, float v) {
        // Full strength up to radius 0.55, then a smooth fall to 0 at radius 1; at 0.775, t is 0.5
        // and so is the result.
        float t = Clamp01((1.f - radius(u, v)) / 0.45f);
        return t * t * (3.f - 2.f * t);
    });
    AddShape("soft", [=](float u, float v) {
        float t = Clamp01(1.f - radius(u, v));
        return t * t * (3.f - 2.f * t);
    });
    AddShape("heart", [](float u, float v) {
        // The scale and shift fit the heart curve into the square: its lowest point, y = -1, lands
        // on v = -1.
        float x = u * 1.15f, y = v * 1.15f + 0.15f;
        float a = x * x + y * y - 1.f;
        return Inside(a * a * a - x * x * y * y * y <= 0.f);
    });
}

}  // namespace engine
