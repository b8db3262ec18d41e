#pragma once
// The sheet side of FieldVisitor: fills records from CSV rows by the same field lists that
// the JSON loader uses. Resources builds on these (Resources::LoadSheet); tests and tools may
// call CsvReader directly.
//
// A record sheet has a header of snake_case keys, one per field (unit_id fills unitId). Each
// row with a filled first cell starts a record. A list of records is spread over rows: it
// starts at the leftmost column of its element type, and its elements are the rows below whose
// cell there is filled, up to the next row of the parent. A list of scalars sits in one cell,
// its pieces cut at "," or "~" (1~2~3). A nested record reads the same row.
//
// A key-value sheet fills the fields of one record by name: column 0 the field, column 1 the
// value; a field without a row logs "Miss " and the field name and keeps its value.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/csv.h"
#include "platform/fields.h"

namespace engine {

// Converts one cell into a field: the conversion rules of every sheet.
class CsvCellConverter {
public:
    // False with the reason in `error` when the text does not convert, or its number lies
    // outside the field's range (checked as the JSON loader checks it).
    static bool Convert(std::string_view text, bool& v, std::string& error,
                        const ValueRange& range = {});
    static bool Convert(std::string_view text, int& v, std::string& error,
                        const ValueRange& range = {});
    static bool Convert(std::string_view text, int64_t& v, std::string& error,
                        const ValueRange& range = {});
    static bool Convert(std::string_view text, float& v, std::string& error,
                        const ValueRange& range = {});
    static bool Convert(std::string_view text, double& v, std::string& error,
                        const ValueRange& range = {});
    static bool ConvertEnum(std::string_view text, int& v, const std::string_view* names, int count,
                            std::string& error);
    // The pieces of a list cell, cut at every "," and "~" (empty pieces kept).
    static std::vector<std::string> SplitList(std::string_view cell);
};

// Reads records from parsed rows. One reader reads one sheet; after the first failure it
// reads nothing more and `error()` says what and where.
class CsvFieldReader final : public FieldVisitor {
public:
    explicit CsvFieldReader(const CsvRows& rows);

    // The header of row 0; false (see error()) when it is bad.
    bool ReadHeader();
    // The rows that start a record (column 0 filled, from row 1 on).
    std::vector<size_t> RecordRows() const { return CountNumberElement(1, 0, 0, rows_); }
    // Fills one record from its row; false after a failure.
    bool ReadRecord(size_t row, const std::function<void(FieldVisitor&)>& fields);
    const std::string& error() const { return error_; }

    // ---- FieldVisitor ----
    void Visit(std::string_view name, bool& v) override { Scalar(name, v); }
    void Visit(std::string_view name, int& v) override { Scalar(name, v); }
    void Visit(std::string_view name, int64_t& v) override { Scalar(name, v); }
    void Visit(std::string_view name, float& v) override { Scalar(name, v); }
    void Visit(std::string_view name, double& v) override { Scalar(name, v); }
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
    bool BeginRecordOf(std::string_view name, DescribeFn describe) override;
    void EndRecord() override;
    size_t BeginList(std::string_view name, size_t currentSize) override;
    size_t BeginRecordList(std::string_view name, size_t currentSize, DescribeFn describe) override;
    void EndList() override;
    using FieldVisitor::Visit;

private:
    enum class FrameKind { Record, Pieces, Keep, Records };
    struct Frame {
        FrameKind kind = FrameKind::Record;
        size_t row = 0;                   // Record: the row it reads
        size_t parentIndex = 0;           // Record: the column its own lists of records stop at
        std::vector<std::string> pieces;  // Pieces: one per element
        std::vector<size_t> rows;         // Records: one row per element
        size_t objectIndex = 0;           // Records: where the element type starts
        size_t next = 0;                  // the next element
    };
    static Frame KindFrame(FrameKind kind) {
        Frame frame;
        frame.kind = kind;
        return frame;
    }
    static Frame RecordFrame(size_t row, size_t parentIndex) {
        Frame frame;
        frame.row = row;
        frame.parentIndex = parentIndex;
        return frame;
    }

    // The text for a scalar: true with `text` set when there is a value to convert.
    bool TextFor(std::string_view name, std::string& text);
    template <class T>
    void Scalar(std::string_view name, T& v);
    bool Components(std::string_view name, float* parts, int minCount, int maxCount);
    // The leftmost column of a record type's fields, or nullopt when none has a column.
    std::optional<size_t> ObjectIndex(DescribeFn describe) const;
    void Fail(std::string message);
    std::string Place() const;

    const CsvRows& rows_;
    CsvHeader header_;
    std::vector<Frame> frames_;
    ValueRange range_;  // of the field being read
    std::string error_;
};

// Fills one record from a key-value sheet.
class CsvIdValueReader final : public FieldVisitor {
public:
    CsvIdValueReader(const CsvRows& rows, size_t idCol, size_t valCol);
    bool Read(const std::function<void(FieldVisitor&)>& fields);
    const std::string& error() const { return error_; }

    void Visit(std::string_view name, bool& v) override { Scalar(name, v); }
    void Visit(std::string_view name, int& v) override { Scalar(name, v); }
    void Visit(std::string_view name, int64_t& v) override { Scalar(name, v); }
    void Visit(std::string_view name, float& v) override { Scalar(name, v); }
    void Visit(std::string_view name, double& v) override { Scalar(name, v); }
    void Visit(std::string_view name, std::string& v) override;
    void Visit(std::string_view name, Vec2&) override { Unsupported(name); }
    void Visit(std::string_view name, Vec3&) override { Unsupported(name); }
    void Visit(std::string_view name, Quat&) override { Unsupported(name); }
    void Visit(std::string_view name, Color&) override { Unsupported(name); }
    void VisitEnum(std::string_view name, int& v, const std::string_view* names,
                   int count) override;
    void VisitRef(std::string_view name, RefSlot) override { Unsupported(name); }
    void ExpectRange(const ValueRange& range) override { range_ = range; }
    bool BeginRecord(std::string_view name) override;
    void EndRecord() override {}
    size_t BeginList(std::string_view name, size_t currentSize) override;
    void EndList() override;
    using FieldVisitor::Visit;

private:
    // The value cell of a field: nullopt when the field has no row (logs "Miss ").
    std::optional<std::string_view> ValueOf(std::string_view name);
    template <class T>
    void Scalar(std::string_view name, T& v);
    void Unsupported(std::string_view name);
    void Fail(std::string message);

    const CsvRows& rows_;
    size_t idCol_, valCol_;
    std::map<std::string, size_t, std::less<>> keys_;
    std::vector<std::string> pieces_;  // the list being read
    size_t nextPiece_ = 0;
    int listDepth_ = 0;
    bool keepList_ = false;
    ValueRange range_;  // of the field being read
    std::string error_;
};

// The record readers by type.
class CsvReader {
public:
    // Every record of a record sheet; nullopt with the reason in `error` (nothing half-read).
    template <class T>
    static std::optional<std::vector<T>> Deserialize(std::string_view text, std::string& error,
                                                     char separator = ',') {
        return Deserialize<T>(ParseCsv(text, separator), error);
    }
    template <class T>
    static std::optional<std::vector<T>> Deserialize(const CsvRows& rows, std::string& error) {
        CsvFieldReader reader(rows);
        if (!reader.ReadHeader()) return Failed<std::vector<T>>(reader, error);
        std::vector<T> records;
        for (size_t row : reader.RecordRows()) {
            T& record = records.emplace_back();
            if (!reader.ReadRecord(row, [&](FieldVisitor& v) { record.Fields(v); }))
                return Failed<std::vector<T>>(reader, error);
        }
        return records;
    }
    // One record from a key-value sheet (id in `idCol`, value in `valueCol`).
    template <class T>
    static std::optional<T> DeserializeIdValue(std::string_view text, std::string& error,
                                               size_t idCol = 0, size_t valueCol = 1) {
        return DeserializeIdValue<T>(ParseCsv(text, ','), error, idCol, valueCol);
    }
    template <class T>
    static std::optional<T> DeserializeIdValue(const CsvRows& rows, std::string& error,
                                               size_t idCol = 0, size_t valueCol = 1) {
        CsvIdValueReader reader(rows, idCol, valueCol);
        T record{};
        if (!reader.Read([&](FieldVisitor& v) { record.Fields(v); }))
            return Failed<T>(reader, error);
        return record;
    }

private:
    template <class R, class Reader>
    static std::optional<R> Failed(const Reader& reader, std::string& error) {
        error = reader.error();
        return std::nullopt;
    }
};

}  // namespace engine
