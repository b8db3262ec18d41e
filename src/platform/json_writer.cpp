/*
 * Writes fields to JSON through the FieldVisitor interface. The Visit and Begin methods pass
 * values to Put, which adds them to the container on top of stack_; records and lists push a new
 * top.
 */
#include "platform/json_fields.h"

namespace engine {

JsonFieldWriter::JsonFieldWriter(RefNamer refName) : refName_(std::move(refName)) {}

Json JsonFieldWriter::Write(const std::function<void(FieldVisitor&)>& fields) {
    root_ = Json::object();
    stack_ = {&root_};
    fields(*this);
    stack_.clear();
    return std::move(root_);
}

// List elements lose their name. Adding to a container may move its contents, so the stack may
// hold pointers only into the current end of each container.
Json& JsonFieldWriter::Put(std::string_view name, Json value) {
    Json& top = *stack_.back();
    if (top.is_array()) {
        top.push_back(std::move(value));
        return top.back();
    }
    Json& slot = top[std::string(name)];
    slot = std::move(value);
    return slot;
}

void JsonFieldWriter::Visit(std::string_view name, Quat& v) {
    Vec3 e = v.EulerAngles();
    Put(name, Json::array({e.x, e.y, e.z}));
}

void JsonFieldWriter::VisitEnum(std::string_view name, int& v, const std::string_view* names,
                                int count) {
    // A value without a name is kept as its number.
    if (v >= 0 && v < count)
        Put(name, std::string(names[v]));
    else
        Put(name, v);
}

void JsonFieldWriter::VisitRef(std::string_view name, RefSlot slot) {
    Put(name, slot.current && refName_ ? refName_(slot.current) : Json(nullptr));
}

bool JsonFieldWriter::BeginRecord(std::string_view name) {
    stack_.push_back(&Put(name, Json::object()));
    return true;
}

size_t JsonFieldWriter::BeginList(std::string_view name, size_t currentSize) {
    stack_.push_back(&Put(name, Json::array()));
    return currentSize;
}

}  // namespace engine
