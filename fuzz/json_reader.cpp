// The JSON reader and the field reader on any bytes: text is refused or parsed within the
// limits, every value can be described, and a record of every field kind is filled from it
// and written back out without a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_fields.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace {

enum class Kind { Ground, Air, Sea };

struct Inner {
    int count = 0;
    float share = 0;
    std::vector<std::string> tags;
    void Fields(engine::FieldVisitor& v) {
        v("count", count);
        v("share", share);
        v("tags", tags);
    }
};

// One field of every kind the engine's data files use.
struct Everything {
    bool flag = false;
    int whole = 0;
    int64_t wide = 0;
    float real = 0;
    double precise = 0;
    std::string text;
    engine::Vec2 point;
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Color colour;
    Kind kind = Kind::Ground;
    Inner inner;
    std::vector<Inner> list;
    std::vector<bool> flags;
    std::vector<std::vector<int>> grid;
    void Fields(engine::FieldVisitor& v) {
        v("flag", flag);
        v("whole", whole);
        v("wide", wide);
        v("real", real);
        v("precise", precise);
        v("text", text);
        v("point", point);
        v("position", position);
        v("rotation", rotation);
        v("colour", colour);
        v("kind", kind);
        v("inner", inner);
        v("list", list);
        v("flags", flags);
        v("grid", grid);
    }
};

}  // namespace

template <>
struct engine::EnumNames<Kind> {
    static constexpr std::string_view names[] = {"Ground", "Air", "Sea"};
};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<engine::Json> doc = engine::ParseJson(text, error);
    if (!doc) return 0;
    (void)engine::DescribeJson(*doc);
    Everything record;
    engine::JsonFieldReader reader(*doc, "Fuzz.json", {}, nullptr);
    auto fields = [&](engine::FieldVisitor& v) { record.Fields(v); };
    if (reader.Read(fields)) (void)engine::JsonFieldWriter().Write(fields).dump();
    return 0;
}
