#pragma once
// The JSON side of FieldVisitor: a reader that fills fields from a JSON value by name, and a
// writer that produces ordered JSON from them. Resources builds on these; game code uses
// Resources::ReadRecord / WriteRecord instead.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Logs the one error line of bad content: "<source>: <place>: <message>".
void ReportBadContent(std::string_view source, std::string_view place, std::string_view message);
// A short rendering of a JSON value for messages ("abc" quoted, long values cut).
std::string DescribeJson(const Json& value);

// Fills fields from a JSON object. A field absent from the JSON keeps its value; a key that is
// no field, a value of the wrong type, a number that is not finite (as the field's type) or
// outside the field's range stops the read with one error line naming the place.
class JsonFieldReader final : public FieldVisitor {
public:
    // Turns the text of a reference ("#id" or "@Path") into an object. Returns false after
    // reporting its own error. The slot stays valid until the fields' owner changes shape,
    // so a handler may keep it and assign later.
    using RefHandler =
        std::function<bool(std::string_view text, const RefSlot& slot, const std::string& place)>;

    // `basePath` is the place of `root` inside its file ("" for the whole document).
    JsonFieldReader(const Json& root, std::string source, std::string basePath, RefHandler refs);

    // Keys of the root object that are read by the caller, not by the fields.
    void AllowRootKeys(std::vector<std::string> keys) { allowedRootKeys_ = std::move(keys); }
    // Visits the fields against the root object; false when the content was bad.
    bool Read(const std::function<void(FieldVisitor&)>& fields);

    // ---- FieldVisitor ----
    void Visit(std::string_view name, bool& v) override;
    void Visit(std::string_view name, int& v) override;
    void Visit(std::string_view name, int64_t& v) override;
    void Visit(std::string_view name, float& v) override;
    void Visit(std::string_view name, double& v) override;
    void Visit(std::string_view name, std::string& v) override;
    void Visit(std::string_view name, Vec2& v) override;
    void Visit(std::string_view name, Vec3& v) override;
    void Visit(std::string_view name, Quat& v) override;
    void Visit(std::string_view name, Color& v) override;
    void VisitEnum(std::string_view name, int& v, const std::string_view* names,
                   int count) override;
    void VisitRef(std::string_view name, RefSlot slot) override;
    void ExpectRange(const ValueRange& range) override { range_ = range; }
    bool BeginRecord(std::string_view name) override;
    void EndRecord() override;
    size_t BeginList(std::string_view name, size_t currentSize) override;
    void EndList() override;
    using FieldVisitor::Visit;

private:
    struct Frame {
        const Json* value = nullptr;    // the record or list being read; nullptr: absent
        std::string path;               // its place in the file
        size_t next = 0;                // next element (lists)
        std::vector<std::string> seen;  // field names visited (records)
    };

    // The JSON value for a field or list element, or nullptr when absent; sets place_.
    const Json* Find(std::string_view name);
    void Fail(std::string_view message);
    void FailExpected(std::string_view expected, const Json& got);
    void CheckUnknownKeys(const Frame& frame, const std::vector<std::string>& allowed);
    bool ReadNumber(const Json& j, double& out, std::string_view expected);
    // A JSON number as a float within range_ (a double too large is infinity where allowed).
    bool ReadFloat(const Json& j, float& out, std::string_view expected);
    bool InRange(double value, const Json& got);
    bool ReadInteger(const Json& j, int64_t& out, int64_t lo, int64_t hi,
                     std::string_view expected);
    template <class V>
    void ReadComponents(const Json& j, V& v, const char* const* keys, int minCount, int maxCount,
                        std::string_view expected);

    const Json& root_;
    std::string source_;
    std::string basePath_;
    RefHandler refs_;
    std::vector<std::string> allowedRootKeys_;
    std::vector<Frame> frames_;
    std::string place_;    // place of the value being read, for messages
    ValueRange range_;     // of the field being read
    bool failed_ = false;  // after the first error nothing more is read
};

// Writes fields as ordered JSON. References are written by `refName` (null when not given).
class JsonFieldWriter final : public FieldVisitor {
public:
    using RefNamer = std::function<Json(Object* target)>;
    explicit JsonFieldWriter(RefNamer refName = {});

    Json Write(const std::function<void(FieldVisitor&)>& fields);

    // ---- FieldVisitor ----
    void Visit(std::string_view name, bool& v) override { Put(name, v); }
    void Visit(std::string_view name, int& v) override { Put(name, v); }
    void Visit(std::string_view name, int64_t& v) override { Put(name, v); }
    void Visit(std::string_view name, float& v) override { Put(name, v); }
    void Visit(std::string_view name, double& v) override { Put(name, v); }
    void Visit(std::string_view name, std::string& v) override { Put(name, v); }
    void Visit(std::string_view name, Vec2& v) override { Put(name, Json::array({v.x, v.y})); }
    void Visit(std::string_view name, Vec3& v) override { Put(name, Json::array({v.x, v.y, v.z})); }
    void Visit(std::string_view name, Quat& v) override;
    void Visit(std::string_view name, Color& v) override {
        Put(name, Json::array({v.r, v.g, v.b, v.a}));
    }
    void VisitEnum(std::string_view name, int& v, const std::string_view* names,
                   int count) override;
    void VisitRef(std::string_view name, RefSlot slot) override;
    bool BeginRecord(std::string_view name) override;
    void EndRecord() override { stack_.pop_back(); }
    size_t BeginList(std::string_view name, size_t currentSize) override;
    void EndList() override { stack_.pop_back(); }
    using FieldVisitor::Visit;

private:
    Json& Put(std::string_view name, Json value);

    RefNamer refName_;
    Json root_;
    std::vector<Json*> stack_;  // the record or list being written
};

}  // namespace engine
