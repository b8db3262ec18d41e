#pragma once
// One declaration of a type's fields serves every use of them: loading from data files,
// remapping references when a template is instantiated, and writing data back out.
//
// A type lists its fields once:
//     void Fields(engine::FieldVisitor& v) { v("speed", speed); v("target", target); }
// Fields may be bool, integers, float, double, std::string, Vec2/Vec3/Quat/Color, enums,
// Ref<T>, records that have a Fields member, and std::vector of any of these.
//
// A number field (or each component of a vector) may name the values that make sense for it:
//     v("radius", radius, engine::AtLeast(0)); v("dodge", dodge, engine::Between(0, 1));
// A loader reports a value outside as bad content. Every number read must be finite.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class GameObject;

// A type-erased view of one Ref<T> field.
struct RefSlot {
    Object* current = nullptr;                  // what the Ref points at now (nullptr if empty)
    bool (*assign)(void* ref, Object* target);  // false when target is neither a T nor holds one
    void* ref = nullptr;
    std::string_view typeName;  // the referenced type, for messages
};

// Optional names for an enumeration's values in data files (otherwise enums are integers):
//   template <> struct engine::EnumNames<MyEnum> { static constexpr std::string_view names[] =
//   {...}; };
// names[i] is the name of the value i.
template <class E>
struct EnumNames;

template <class E, class = void>
struct HasEnumNames : std::false_type {};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::names)>> : std::true_type {};

// The values that make sense for a number field, bounds included. Numbers are finite unless
// `infinity` makes positive infinity a value of its own (written as a number too large for
// the field's type).
struct ValueRange {
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    bool infinity = false;
    bool Contains(double value) const {
        return (value >= lo && value <= hi && std::isfinite(value)) ||
               (infinity && value == std::numeric_limits<double>::infinity());
    }
    constexpr ValueRange OrInfinity() const { return {lo, hi, true}; }
    // What a value outside the range should have been, for messages: "a finite number",
    // "a number at least 0", "values from 0 to 1" (`several`: the components of a vector).
    std::string Expected(bool several = false) const;
    // Empty when the range holds `value`; otherwise what the value should have been.
    std::string Check(double value, bool several = false) const {
        return Contains(value) ? std::string() : Expected(several);
    }
};

// The one check of a number read for a float field, whatever the file kind: within the
// field's range and a float's. A positive number too large for a float is infinity where
// the range makes infinity a value. Empty (and `out` set) when it fits; otherwise what the
// value should have been.
std::string FitFloat(double value, const ValueRange& range, float& out);
constexpr ValueRange AtLeast(double lo) {
    return {lo, std::numeric_limits<double>::infinity()};
}
constexpr ValueRange Between(double lo, double hi) {
    return {lo, hi};
}

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    template <class T>
    void operator()(std::string_view name, T& value) {
        Visit(name, value);
    }
    // A number or vector field with the range its values (each component) must lie in.
    template <class T>
    void operator()(std::string_view name, T& value, ValueRange range) {
        static_assert(std::is_arithmetic_v<T> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>,
                      "a range is for numbers and vectors");
        ExpectRange(range);
        Visit(name, value);
        ExpectRange({});
    }

    // ---- primitives ----
    virtual void Visit(std::string_view name, bool& v) = 0;
    virtual void Visit(std::string_view name, int& v) = 0;
    virtual void Visit(std::string_view name, int64_t& v) = 0;
    virtual void Visit(std::string_view name, float& v) = 0;
    virtual void Visit(std::string_view name, double& v) = 0;
    virtual void Visit(std::string_view name, std::string& v) = 0;
    virtual void Visit(std::string_view name, Vec2& v) = 0;
    virtual void Visit(std::string_view name, Vec3& v) = 0;
    virtual void Visit(std::string_view name, Quat& v) = 0;
    virtual void Visit(std::string_view name, Color& v) = 0;
    // An enumeration as its integer value, with its value names when it has them.
    virtual void VisitEnum(std::string_view name, int& v, const std::string_view* names,
                           int count) = 0;
    virtual void VisitRef(std::string_view name, RefSlot slot) = 0;
    // The range of the next field visited (unbounded finite numbers after it). Loaders report a
    // value outside; other visitors ignore it.
    virtual void ExpectRange(const ValueRange& /*range*/) {}

    // ---- structure ----
    // Enter a nested record; false when the visitor has nothing for it (skip the record).
    virtual bool BeginRecord(std::string_view name) = 0;
    virtual void EndRecord() = 0;
    // Enter a list; returns the number of elements the list must hold afterwards (the visitor
    // may resize it, as a loader does, or keep `currentSize`). Elements are visited with empty
    // names.
    virtual size_t BeginList(std::string_view name, size_t currentSize) = 0;
    virtual void EndList() = 0;

    // Visits the fields of a default record of some type, e.g. to learn their names.
    using DescribeFn = void (*)(FieldVisitor&);
    // The same as BeginRecord / BeginList for a nested record or a list of records, for a
    // visitor that must know the record type's fields before it reads any (a sheet reader
    // finds where nested records start by their columns). `describe` may be nullptr.
    virtual bool BeginRecordOf(std::string_view name, DescribeFn /*describe*/) {
        return BeginRecord(name);
    }
    virtual size_t BeginRecordList(std::string_view name, size_t currentSize,
                                   DescribeFn /*describe*/) {
        return BeginList(name, currentSize);
    }

    // ---- generic dispatch ----
    template <class E>
    requires std::is_enum_v<E>
    void Visit(std::string_view name, E& v) {
        int i = static_cast<int>(v);
        if constexpr (HasEnumNames<E>::value) {
            constexpr auto& names = EnumNames<E>::names;
            VisitEnum(name, i, names, int(std::size(names)));
        } else {
            VisitEnum(name, i, nullptr, 0);
        }
        v = static_cast<E>(i);
    }

    template <class T>
    void Visit(std::string_view name, Ref<T>& r) {
        RefSlot slot;
        slot.current = r.Get();
        slot.ref = &r;
        slot.assign = &AssignRef<T>;
        slot.typeName = TypeNameOf<T>();
        VisitRef(name, slot);
    }

    template <class T>
    requires requires(T& t, FieldVisitor& v) { t.Fields(v); }
    void Visit(std::string_view name, T& record) {
        if (BeginRecordOf(name, DescribeOf<T>())) {
            record.Fields(*this);
            EndRecord();
        }
    }

    template <class T>
    void Visit(std::string_view name, std::vector<T>& list) {
        size_t n = 0;
        if constexpr (requires(T & t, FieldVisitor & v) { t.Fields(v); })
            n = BeginRecordList(name, list.size(), DescribeOf<T>());
        else
            n = BeginList(name, list.size());
        list.resize(n);
        for (size_t i = 0; i < list.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {  // vector<bool> hands out proxies
                bool b = list[i];
                Visit({}, b);
                list[i] = b;
            } else {
                Visit({}, list[i]);
            }
        }
        EndList();
    }

    // The unqualified name of a type, e.g. "GameControl".
    template <class T>
    static constexpr std::string_view TypeNameOf() {
        std::string_view f = __PRETTY_FUNCTION__;
        auto start = f.find("T = ") + 4;
        auto end = f.find_first_of(";]", start);
        std::string_view full = f.substr(start, end - start);
        auto colon = full.rfind("::");
        return colon == std::string_view::npos ? full : full.substr(colon + 2);
    }

private:
    template <class T>
    static bool AssignRef(void* ref, Object* target);

    template <class T>
    static constexpr DescribeFn DescribeOf() {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            return [](FieldVisitor& v) {
                T record{};
                record.Fields(v);
            };
        } else {
            return nullptr;
        }
    }
};

}  // namespace engine
