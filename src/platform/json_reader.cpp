/*
 * Fills fields from JSON by name, checks types and ranges, and reports the first error with its
 * place. Read pushes a frame for the root object and runs the callback; each visit asks Find for
 * its value, which looks in the top frame and sets `place_` for messages. BeginRecord and
 * BeginList push frames for nested values and the End calls pop them. After an error `failed_`
 * makes Find answer null, so the remaining visits change nothing and Read returns false. Fields
 * filled before the error keep their new values.
 */
#include <cmath>
#include <limits>

#include "platform/json_fields.h"
#include "platform/log.h"

namespace engine {

// An empty place, as for the root of a whole document, is left out of the line.
void ReportBadContent(std::string_view source, std::string_view place, std::string_view message) {
    if (place.empty())
        log::Errorf("{}: {}", source, message);
    else
        log::Errorf("{}: {}: {}", source, place, message);
}

namespace {
// Writes the value in compact JSON until `out` holds more than `budget` characters, so a huge
// or deep value costs no more than the few characters a message shows.
void DescribeInto(const Json& value, std::string& out, size_t budget) {
    // The budget is for the whole output, not for each level: nested calls add to the same `out`
    // and stop once it is over.
    if (out.size() > budget) return;
    if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            if (object) {
                // The key goes through the same path as a value, so it is quoted, escaped and cut
                // in the same way.
                DescribeInto(Json(it.key()), out, budget);
                out += ':';
            }
            DescribeInto(*it, out, budget);
        }
        out += object ? '}' : ']';
    } else if (value.is_string()) {
        // Taken by reference to avoid copying a huge text. A text over the budget keeps budget + 1
        // bytes, which leaves the result too long on purpose, so that DescribeJson still sees it
        // must be cut.
        const std::string& text = value.get_ref<const std::string&>();
        // Only the start of a long text is shown; a cut inside a character is replaced.
        Json start = text.size() > budget ? Json(text.substr(0, budget + 1)) : Json();
        out +=
            (start.is_null() ? value : start).dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
        out += value.dump();
    }
}
}  // namespace

std::string DescribeJson(const Json& value) {
    constexpr size_t kMax = 40;
    std::string text;
    DescribeInto(value, text, kMax);
    // 37 characters and three dots make 40, so a cut message is as long as the longest uncut one.
    if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    return text;
}

namespace {
const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRGBA[] = {"r", "g", "b", "a"};

std::string JoinNames(const std::string_view* names, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    return out;
}

// Finite and within a float's range (a larger double does not convert).
bool FitsFloat(double d) {
    return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max());
}

void SetComponent(Vec2& v, int i, float f) {
    (i == 0 ? v.x : v.y) = f;
}
void SetComponent(Vec3& v, int i, float f) {
    (i == 0 ? v.x : i == 1 ? v.y : v.z) = f;
}
void SetComponent(Color& c, int i, float f) {
    (i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a) = f;
}
}  // namespace

// `root` is held by reference and the frames point into it, so the JSON must outlive the reader.
JsonFieldReader::JsonFieldReader(const Json& root, std::string source, std::string basePath,
                                 RefHandler refs)
    : root_(root),
      source_(std::move(source)),
      basePath_(std::move(basePath)),
      refs_(std::move(refs)) {}

bool JsonFieldReader::Read(const std::function<void(FieldVisitor&)>& fields) {
    // Set before the first check so that an error about the root itself names the right place.
    place_ = basePath_;
    if (!root_.is_object()) {
        FailExpected("an object {...}", root_);
        return false;
    }
    frames_.clear();
    frames_.push_back({&root_, basePath_, 0, {}});
    fields(*this);
    // Unknown keys can be told only after the callback has run, because the visits are what fill
    // `seen`. `failed_` is not reset, so a reader that failed once answers false to later reads as
    // well.
    if (!failed_) CheckUnknownKeys(frames_.back(), allowedRootKeys_);
    frames_.clear();
    return !failed_;
}

// ---- lookup and errors ----

const Json* JsonFieldReader::Find(std::string_view name) {
    if (failed_ || frames_.empty()) return nullptr;
    Frame& f = frames_.back();
    // The frame of an absent list has no value, so everything inside it counts as absent too.
    if (!f.value) return nullptr;
    if (f.value->is_array()) {
        // List elements are taken in order and `name` is ignored. In a list at "items" the third
        // call yields element 2 and the place "items[2]"; past the end the answer is null.
        size_t i = f.next++;
        place_ = f.path + "[" + std::to_string(i) + "]";
        return i < f.value->size() ? &(*f.value)[i] : nullptr;
    }
    // Noted before the lookup, so a field missing from the JSON still appears among the known
    // names.
    f.seen.emplace_back(name);
    place_ = f.path.empty() ? std::string(name) : f.path + "." + std::string(name);
    auto it = f.value->find(name);
    return it == f.value->end() ? nullptr : &*it;
}

void JsonFieldReader::Fail(std::string_view message) {
    // Keeps the first error as the only one logged, since later ones are often just its
    // consequences.
    if (failed_) return;
    failed_ = true;
    ReportBadContent(source_, place_, message);
}

void JsonFieldReader::FailExpected(std::string_view expected, const Json& got) {
    Fail(fmt::format("expected {}, got {}", expected, DescribeJson(got)));
}

void JsonFieldReader::CheckUnknownKeys(const Frame& frame,
                                       const std::vector<std::string>& allowed) {
    auto listed = [](const std::vector<std::string>& names, const std::string& key) {
        for (auto& n : names)
            if (n == key) return true;
        return false;
    };
    for (auto it = frame.value->begin(); it != frame.value->end(); ++it) {
        if (listed(frame.seen, it.key()) || listed(allowed, it.key())) continue;
        // Moves the place to the offending key, because it still names the last value visited.
        place_ = frame.path.empty() ? it.key() : frame.path + "." + it.key();
        std::string known;
        // Lists the visited names in visiting order; the keys in `allowed` are accepted but not
        // listed.
        for (auto& n : frame.seen) known += (known.empty() ? "" : ", ") + n;
        Fail(known.empty() ? std::string("unknown field (this record has no fields)")
                           : "unknown field (known: " + known + ")");
        // One unknown key is enough, as Fail would stay silent about further ones.
        return;
    }
}

bool JsonFieldReader::ReadNumber(const Json& j, double& out, std::string_view expected) {
    if (!j.is_number()) {
        FailExpected(expected, j);
        return false;
    }
    out = j.get<double>();
    return InRange(out, j);
}

bool JsonFieldReader::InRange(double value, const Json& got) {
    // An empty answer means the value passed; otherwise the text says what was expected. `got` is
    // the whole JSON value, so for a vector the message shows all of it and the flag tells Check
    // that the number is one component.
    std::string expected = range_.Check(value, got.is_array() || got.is_object());
    if (expected.empty()) return true;
    FailExpected(expected, got);
    return false;
}

bool JsonFieldReader::ReadFloat(const Json& j, float& out, std::string_view expected) {
    if (!j.is_number()) {
        FailExpected(expected, j);
        return false;
    }
    // Conversion and range are settled in one step here, and an empty text again means success.
    std::string fits = FitFloat(j.get<double>(), range_, out);
    if (fits.empty()) return true;
    FailExpected(fits, j);
    return false;
}

bool JsonFieldReader::ReadInteger(const Json& j, int64_t& out, int64_t lo, int64_t hi,
                                  std::string_view expected) {
    // Large unsigned values come first because reading them as int64_t would wrap to negative.
    // `lo` is not tested here, which relies on callers passing a `lo` of 0 or less and a `hi` of 0
    // or more.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(hi)) {
            FailExpected(expected, j);
            return false;
        }
        out = int64_t(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
    } else if (j.is_number_float()) {
        // The extra test against 2^63 is needed because double(hi) rounds up to exactly that for
        // the largest int64_t, so `d > double(hi)` would let 2^63 through and the cast below would
        // overflow. NaN fails the floor comparison, and infinity fails the bounds.
        double d = j.get<double>();
        // 3.0 is an integer written by a tool; 2.5 is not.
        if (std::floor(d) != d || d < double(lo) || d > double(hi) || d >= std::ldexp(1.0, 63)) {
            FailExpected(expected, j);
            return false;
        }
        out = int64_t(d);
    } else {
        FailExpected(expected, j);
        return false;
    }
    // Needed for signed integers, which reach this point without a bounds check.
    if (out < lo || out > hi) {
        FailExpected(expected, j);
        return false;
    }
    return true;
}

// ---- primitives ----

void JsonFieldReader::Visit(std::string_view name, bool& v) {
    const Json* j = Find(name);
    // Null means absent or already failed; either way the field keeps its value.
    if (!j) return;
    if (!j->is_boolean()) return FailExpected("true or false", *j);
    v = j->get<bool>();
}

void JsonFieldReader::Visit(std::string_view name, int& v) {
    const Json* j = Find(name);
    if (!j) return;
    int64_t i = 0;
    // The 32-bit bounds are checked before the field's own range, so the final cast cannot lose
    // anything: 3000000000 already fails as not being a 32-bit number.
    if (ReadInteger(*j, i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                    "a whole number (32-bit)") &&
        InRange(double(i), *j))
        v = int(i);
}

void JsonFieldReader::Visit(std::string_view name, int64_t& v) {
    const Json* j = Find(name);
    if (!j) return;
    int64_t i = 0;
    // The range check works on a double, so beyond 2^53 it sees a rounded value, while the field
    // gets the exact one.
    if (ReadInteger(*j, i, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                    "a whole number") &&
        InRange(double(i), *j))
        v = i;
}

void JsonFieldReader::Visit(std::string_view name, float& v) {
    const Json* j = Find(name);
    if (!j) return;
    // The result can be ignored because a failure is remembered in `failed_`.
    ReadFloat(*j, v, "a number");
}

void JsonFieldReader::Visit(std::string_view name, double& v) {
    const Json* j = Find(name);
    if (!j) return;
    ReadNumber(*j, v, "a number");
}

void JsonFieldReader::Visit(std::string_view name, std::string& v) {
    const Json* j = Find(name);
    if (!j) return;
    if (!j->is_string()) return FailExpected("a text in quotes", *j);
    v = j->get<std::string>();
}

// Vectors and colours: an array of numbers, or an object naming the components it sets.
template <class V>
void JsonFieldReader::ReadComponents(const Json& j, V& v, const char* const* keys, int minCount,
                                     int maxCount, std::string_view expected) {
    // Working on a copy leaves `v` untouched if a later component is bad, and lets an object
    // change just what it names: (1, 2, 3) with {"y": 5} becomes (1, 5, 3).
    V out = v;
    auto component = [&](const Json& c, int i) {
        if (!c.is_number()) {
            // Shows the whole vector `j` rather than the single component, matching the `expected`
            // text.
            FailExpected(expected, j);
            return false;
        }
        if (!InRange(c.get<double>(), j)) return false;
        if (!FitsFloat(c.get<double>())) {
            FailExpected(expected, j);
            return false;
        }
        SetComponent(out, i, float(c.get<double>()));
        return true;
    };
    if (j.is_array()) {
        // The counts differ only for colours, which take 3 or 4 numbers; with 3 the fourth
        // component stays as it was.
        if (int(j.size()) < minCount || int(j.size()) > maxCount) return FailExpected(expected, j);
        for (int i = 0; i < int(j.size()); ++i)
            if (!component(j[i], i)) return;
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Searches just the first `maxCount` names, so "z" is an unknown component for a Vec2.
            // An empty object sets nothing and is accepted.
            int i = 0;
            while (i < maxCount && it.key() != keys[i]) ++i;
            if (i == maxCount) return FailExpected(expected, j);
            if (!component(*it, i)) return;
        }
    } else {
        return FailExpected(expected, j);
    }
    v = out;
}

void JsonFieldReader::Visit(std::string_view name, Vec2& v) {
    if (const Json* j = Find(name))
        ReadComponents(*j, v, kXYZW, 2, 2, "[x, y] or {\"x\": .., \"y\": ..}");
}

void JsonFieldReader::Visit(std::string_view name, Vec3& v) {
    if (const Json* j = Find(name))
        ReadComponents(*j, v, kXYZW, 3, 3, "[x, y, z] or {\"x\": .., \"y\": .., \"z\": ..}");
}

void JsonFieldReader::Visit(std::string_view name, Quat& v) {
    const Json* j = Find(name);
    if (!j) return;
    // Starts from the current angles so that an object such as {"y": 90} keeps the other two.
    Vec3 euler = v.EulerAngles();
    ReadComponents(*j, euler, kXYZW, 3, 3, "Euler angles in degrees [x, y, z]");
    // ReadComponents returns nothing, so `failed_` is what tells whether the angles are good.
    // Skipping the assignment also spares the old rotation a round trip through Euler angles.
    if (!failed_) v = Quat::Euler(euler);
}

void JsonFieldReader::Visit(std::string_view name, Color& v) {
    const Json* j = Find(name);
    if (!j) return;
    constexpr std::string_view expected = "a colour [r, g, b(, a)] or \"#RRGGBB(AA)\"";
    if (j->is_string()) {
        // Parsed into a temporary so that a malformed text leaves the field as it was.
        Color c;
        if (!Color::FromHex(j->get_ref<const std::string&>().c_str(), c))
            return FailExpected(expected, *j);
        v = c;
        return;
    }
    // The copy carries the current alpha into a three-number colour and lets the channels be
    // checked before `v` changes.
    Color c = v;
    ReadComponents(*j, c, kRGBA, 3, 4, expected);
    if (failed_) return;
    // Channels run from 0 to 1; 0-255 values are a common slip that would silently clamp.
    for (float channel : {c.r, c.g, c.b, c.a})
        if (channel < 0.f || channel > 1.f) return FailExpected("colour channels from 0 to 1", *j);
    v = c;
}

void JsonFieldReader::VisitEnum(std::string_view name, int& v, const std::string_view* names,
                                int count) {
    const Json* j = Find(name);
    if (!j) return;
    // With three names the message ends in "(or 0 to 2)". A count of 0 means there are no names,
    // and a whole number that fits an int is accepted.
    std::string expected =
        count > 0 ? fmt::format("one of {} (or 0 to {})", JoinNames(names, count), count - 1)
                  : std::string("a whole number");
    if (j->is_string() && count > 0) {
        // Names must match exactly, including letter case.
        for (int i = 0; i < count; ++i)
            if (names[i] == j->get_ref<const std::string&>()) {
                v = i;
                return;
            }
        return FailExpected(expected, *j);
    }
    int64_t i = 0;
    // Numbers are held to valid indexes when there are names, so with three names 3 is refused.
    int64_t hi = count > 0 ? count - 1 : std::numeric_limits<int>::max();
    int64_t lo = count > 0 ? 0 : std::numeric_limits<int>::min();
    if (ReadInteger(*j, i, lo, hi, expected)) v = int(i);
}

void JsonFieldReader::VisitRef(std::string_view name, RefSlot slot) {
    const Json* j = Find(name);
    if (!j) return;
    // An explicit null clears the reference, while an absent field keeps it.
    if (j->is_null()) {
        slot.assign(slot.ref, nullptr);
        return;
    }
    constexpr std::string_view expected = "a reference \"#id\", \"@Path\" or null";
    if (!j->is_string()) return FailExpected(expected, *j);
    const std::string& text = j->get_ref<const std::string&>();
    // The length test comes first so that text[0] is not read from an empty text; it also refuses
    // a lone "#" or "@".
    if (text.size() < 2 || (text[0] != '#' && text[0] != '@')) return FailExpected(expected, *j);
    if (!refs_)
        return Fail(fmt::format("references cannot be resolved here, got {}", DescribeJson(*j)));
    // Sets the flag directly, since going through Fail would log a second line.
    if (!refs_(text, slot, place_)) failed_ = true;  // the handler reported it
}

// ---- structure ----

bool JsonFieldReader::BeginRecord(std::string_view name) {
    const Json* j = Find(name);
    // No frame is pushed when the answer is false, so EndRecord must follow only a true answer;
    // otherwise it would pop the enclosing frame.
    if (!j) return false;
    if (!j->is_object()) {
        FailExpected("a record {...}", *j);
        return false;
    }
    // The place of this record becomes the path prefix for its fields, so "speed" inside "body" is
    // reported as "body.speed".
    frames_.push_back({j, place_, 0, {}});
    return true;
}

void JsonFieldReader::EndRecord() {
    // Runs before the pop because it needs the names seen in this frame. The keys allowed at the
    // root do not apply to nested records.
    if (!failed_) CheckUnknownKeys(frames_.back(), {});
    frames_.pop_back();
}

size_t JsonFieldReader::BeginList(std::string_view name, size_t currentSize) {
    const Json* j = Find(name);
    if (j && !j->is_array()) {
        FailExpected("a list [...]", *j);
        j = nullptr;
    }
    // Unlike BeginRecord this pushes a frame in every case, even for an absent list or after an
    // error, so EndList must always follow.
    frames_.push_back({j, place_, 0, {}});
    // An absent list answers with the current size, and its elements then read as absent and keep
    // their values. A field with 4 elements stays at 4 without the key, while a JSON list of 2
    // answers 2.
    return j ? j->size() : currentSize;
}

void JsonFieldReader::EndList() {
    frames_.pop_back();
}

}  // namespace engine
