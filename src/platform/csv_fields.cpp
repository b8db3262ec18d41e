/*
 * Fills the fields of plain records from parsed CSV rows by acting as the visitor that a record
 * shows its fields to. One reader takes a header row and records below it, with a stack of frames
 * telling where the next value comes from: a column, a piece of a list cell or the rows of nested
 * records. The other takes keys and values. Both share one cell converter and keep the first
 * error, after which further fields stay as they were. ReadHeader must succeed before ReadRecord
 * can find columns.
 */
#include "platform/csv_fields.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/log.h"

namespace engine {

namespace {

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Numbers are written in the invariant form: "." as the decimal point, an optional sign.
std::string_view NumberText(std::string_view text) {
    text = TrimSpaces(text);
    // from_chars takes a minus but no plus, so one leading plus is removed here. "+5" becomes "5",
    // while "+-5" keeps its plus and is refused later.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// True only when the number uses up the whole text: "12x" fails although from_chars reads 12 from
// it. `out` may hold that 12 by then, so callers pass a local and not the field itself.
template <class N>
bool ParseWhole(std::string_view text, N& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// An integer cell: digits read exactly; a cell with a decimal point goes to the nearest
// integer, halves to the even neighbour. Out of the field's type or range is an error.
template <class I>
bool ConvertInteger(std::string_view text, I& v, std::string& error, const ValueRange& range) {
    std::string_view number = NumberText(text);
    I value{};
    if (number.find('.') == std::string_view::npos) {
        int64_t whole = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), whole);
        // from_chars steps over the whole run of digits even when the value overflows. Twenty
        // nines are therefore reported as out of range, but twenty nines followed by an x as not
        // an integer.
        if (ec == std::errc::result_out_of_range && end == number.data() + number.size()) {
            error = Quoted(text) + " is out of range";
            return false;
        }
        if (ec != std::errc() || end != number.data() + number.size() || number.empty()) {
            error = Quoted(text) + " is not an integer";
            return false;
        }
        if (whole < int64_t(std::numeric_limits<I>::min()) ||
            whole > int64_t(std::numeric_limits<I>::max())) {
            error = Quoted(text) + " is out of range";
            return false;
        }
        value = I(whole);
    } else {
        double real = 0;
        if (!ParseWhole(number, real)) {
            error = Quoted(text) + " is not a number";
            return false;
        }
        // 2.5 becomes 2 and 3.5 becomes 4. Only cells with a point get here, so "1.0e3" gives 1000
        // while "1e3" was refused above.
        double rounded = std::nearbyint(real);  // the default rounding: halves to even
        // 2^63 is the first double past int64's range; int32's limits are exact doubles.
        constexpr double kLow = double(std::numeric_limits<I>::min());
        constexpr double kHigh =
            sizeof(I) == 8 ? 9223372036854775808.0 : double(std::numeric_limits<I>::max()) + 1.0;
        // Must come before the cast, because converting a double that the integer type cannot hold
        // is undefined. The upper bound is exclusive: for int, 2147483647.4 rounds down and fits,
        // while 2147483647.5 rounds up to 2147483648 and is refused.
        if (!std::isfinite(rounded) || rounded < kLow || rounded >= kHigh) {
            error = Quoted(text) + " is out of range";
            return false;
        }
        value = I(rounded);
    }
    if (std::string expected = range.Check(double(value)); !expected.empty()) {
        error = Quoted(text) + " is not " + expected;
        return false;
    }
    // Written only after the last check, so a refused cell leaves the field as it was.
    v = value;
    return true;
}

// A number cell, read as a double and then checked against the field's type and range by
// the same check every loader uses.
template <class F>
bool ConvertReal(std::string_view text, F& v, std::string& error, const ValueRange& range) {
    double value = 0;
    if (!ParseWhole(NumberText(text), value)) {
        error = Quoted(text) + " is not a number";
        return false;
    }
    // Stays empty when the value is accepted; otherwise it says what the field expects and
    // completes the message below.
    std::string expected;
    if constexpr (std::is_same_v<F, float>)
        expected = FitFloat(value, range, v);
    else if (expected = range.Check(value); expected.empty())
        v = value;
    if (expected.empty()) return true;
    error = Quoted(text) + " is not " + expected;
    return false;
}

// Collects the names of a record type's own fields.
class FieldNames final : public FieldVisitor {
public:
    std::vector<std::string> names;

    void Visit(std::string_view n, bool&) override { Add(n); }
    void Visit(std::string_view n, int&) override { Add(n); }
    void Visit(std::string_view n, int64_t&) override { Add(n); }
    void Visit(std::string_view n, float&) override { Add(n); }
    void Visit(std::string_view n, double&) override { Add(n); }
    void Visit(std::string_view n, std::string&) override { Add(n); }
    void Visit(std::string_view n, Vec2&) override { Add(n); }
    void Visit(std::string_view n, Vec3&) override { Add(n); }
    void Visit(std::string_view n, Quat&) override { Add(n); }
    void Visit(std::string_view n, Color&) override { Add(n); }
    void VisitEnum(std::string_view n, int&, const std::string_view*, int) override { Add(n); }
    void VisitRef(std::string_view n, RefSlot) override { Add(n); }
    // A nested record counts by its own name only; the answer false declines a visit to its inner
    // fields. BeginList does the same by answering 0 elements.
    bool BeginRecord(std::string_view n) override {
        Add(n);
        return false;
    }
    void EndRecord() override {}
    size_t BeginList(std::string_view n, size_t) override {
        Add(n);
        return 0;
    }
    void EndList() override {}
    using FieldVisitor::Visit;

private:
    void Add(std::string_view n) {
        // A field without a name can match no column, since ReadCsvHeader refuses empty names.
        if (!n.empty()) names.emplace_back(n);
    }
};

}  // namespace

// ---- cells ----

bool CsvCellConverter::Convert(std::string_view text, bool& v, std::string& error,
                               const ValueRange&) {
    // Letter case and outer blanks do not matter, so " TRUE " is true, but "1", "0" and an empty
    // text are errors.
    std::string lower(TrimSpaces(text));
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (lower == "true" || lower == "false") {
        v = lower == "true";
        return true;
    }
    error = Quoted(text) + " is not true or false";
    return false;
}

bool CsvCellConverter::Convert(std::string_view text, int& v, std::string& error,
                               const ValueRange& range) {
    return ConvertInteger(text, v, error, range);
}
bool CsvCellConverter::Convert(std::string_view text, int64_t& v, std::string& error,
                               const ValueRange& range) {
    return ConvertInteger(text, v, error, range);
}
bool CsvCellConverter::Convert(std::string_view text, float& v, std::string& error,
                               const ValueRange& range) {
    return ConvertReal(text, v, error, range);
}
bool CsvCellConverter::Convert(std::string_view text, double& v, std::string& error,
                               const ValueRange& range) {
    return ConvertReal(text, v, error, range);
}

bool CsvCellConverter::ConvertEnum(std::string_view text, int& v, const std::string_view* names,
                                   int count, std::string& error) {
    // Names are tried first and must match exactly, including case and blanks. After that a number
    // is accepted as the index: with three names "2" is valid and "3" is not, while a count of 0
    // lets any int through.
    for (int i = 0; i < count; ++i)
        if (names[i] == text) {
            v = i;
            return true;
        }
    int number = 0;
    if (ParseWhole(NumberText(text), number) && (count == 0 || (number >= 0 && number < count))) {
        v = number;
        return true;
    }
    error = Quoted(text) + " names no value of the enumeration";
    return false;
}

std::vector<std::string> CsvCellConverter::SplitList(std::string_view cell) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // The end of the cell acts as one last separator, so there is always at least one piece.
    // "1~2,3" gives three pieces, "a," gives "a" and an empty one, and blanks around a piece are
    // kept.
    for (size_t i = 0; i <= cell.size(); ++i)
        if (i == cell.size() || cell[i] == ',' || cell[i] == '~') {
            pieces.emplace_back(cell.substr(start, i - start));
            start = i + 1;
        }
    return pieces;
}

// ---- record sheets ----

CsvFieldReader::CsvFieldReader(const CsvRows& rows) : rows_(rows) {}

bool CsvFieldReader::ReadHeader() {
    std::string reason;
    std::optional<CsvHeader> header = ReadCsvHeader(rows_, reason);
    if (!header) {
        error_ = reason;
        return false;
    }
    header_ = std::move(*header);
    return true;
}

bool CsvFieldReader::ReadRecord(size_t row, const std::function<void(FieldVisitor&)>& fields) {
    // An error from the header or from an earlier record is never cleared here, so after one
    // failure this reader reads no further rows.
    if (!error_.empty()) return false;
    // The outermost frame is the record itself, starting at column 0. A filled cell in that column
    // further down marks the next record when nested lists are read.
    frames_.assign(1, RecordFrame(row, 0));
    fields(*this);
    frames_.clear();
    return error_.empty();
}

void CsvFieldReader::Fail(std::string message) {
    // The place is worked out now because ReadRecord clears the frames before it returns. Later
    // messages are dropped, as they may only follow from the first.
    if (error_.empty()) error_ = Place() + message;
}

std::string CsvFieldReader::Place() const {
    // List frames stand for no single row, so the search goes outwards to the nearest record. Rows
    // count from 1 with the header included: the first data row is "row 2".
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
        if (it->kind == FrameKind::Record) return "row " + std::to_string(it->row + 1) + ": ";
    return {};
}

// Fetches the text for the next value from the innermost frame. False means the field keeps its
// value, either because nothing was given or because an error has been noted.
bool CsvFieldReader::TextFor(std::string_view name, std::string& text) {
    if (!error_.empty() || frames_.empty()) return false;
    Frame& top = frames_.back();
    switch (top.kind) {
        case FrameKind::Record: {
            auto column = header_.find(name);
            // A field without a column fails the read, unlike an empty cell below, which quietly
            // keeps the field's value.
            if (column == header_.end()) {
                Fail("Key is not exist: " + std::string(name));
                return false;
            }
            text = std::string(CsvCell(rows_, top.row, column->second));
            return !text.empty();
        }
        case FrameKind::Pieces:
            // Pieces are handed out in order, and an empty one still counts as text. In a list of
            // integers "1,,3" therefore fails at its second element.
            if (top.next >= top.pieces.size()) return false;
            text = top.pieces[top.next++];
            return true;
        case FrameKind::Keep:
        case FrameKind::Records:
            return false;
    }
    return false;
}

// Reads one field of a simple type. When TextFor gives no text, the conversion is skipped and `v`
// is not touched.
template <class T>
void CsvFieldReader::Scalar(std::string_view name, T& v) {
    std::string text, reason;
    if (TextFor(name, text) && !CsvCellConverter::Convert(text, v, reason, range_))
        Fail(std::string(name.empty() ? "list element" : name) + ": " + reason);
}

void CsvFieldReader::Visit(std::string_view name, std::string& v) {
    std::string text;
    // An empty cell keeps the current string, but an empty piece of a list cell sets an empty one.
    if (TextFor(name, text)) v = std::move(text);
}

// A cell of numbers cut by "~" into `parts` (minCount to maxCount of them); false when there
// is no cell or it is bad.
bool CsvFieldReader::Components(std::string_view name, float* parts, int minCount, int maxCount) {
    std::string text, reason;
    if (!TextFor(name, text)) return false;
    // SplitList cuts at commas too, so a quoted "1,2,3" reads like "1~2~3".
    std::vector<std::string> pieces = CsvCellConverter::SplitList(text);
    if (int(pieces.size()) < minCount || int(pieces.size()) > maxCount) {
        Fail(std::string(name) + ": " + Quoted(text) + " needs " + std::to_string(minCount) +
             " numbers cut by \"~\"");
        return false;
    }
    // `parts` may be half overwritten when a later piece fails. The callers pass a local array and
    // copy it to the field only on success.
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!CsvCellConverter::Convert(pieces[i], parts[i], reason, range_)) {
            Fail(std::string(name) + ": " + reason);
            return false;
        }
    return true;
}

void CsvFieldReader::Visit(std::string_view name, Vec2& v) {
    float parts[2] = {v.x, v.y};
    if (Components(name, parts, 2, 2)) v = Vec2{parts[0], parts[1]};
}

void CsvFieldReader::Visit(std::string_view name, Vec3& v) {
    float parts[3] = {v.x, v.y, v.z};
    if (Components(name, parts, 3, 3)) v = Vec3{parts[0], parts[1], parts[2]};
}

void CsvFieldReader::Visit(std::string_view name, Color& v) {
    // Alpha starts at 1 rather than at the field's old value, so "1~0~0" gives an opaque red
    // whatever the colour was before.
    float parts[4] = {v.r, v.g, v.b, 1.f};
    if (Components(name, parts, 3, 4)) v = Color{parts[0], parts[1], parts[2], parts[3]};
}

void CsvFieldReader::Visit(std::string_view name, Quat&) {
    std::string text;
    // Only a filled cell is refused; an empty one leaves the rotation as it was.
    if (TextFor(name, text)) Fail(std::string(name) + ": rotations cannot be read from sheets");
}

void CsvFieldReader::VisitEnum(std::string_view name, int& v, const std::string_view* names,
                               int count) {
    std::string text, reason;
    if (TextFor(name, text) && !CsvCellConverter::ConvertEnum(text, v, names, count, reason))
        Fail(std::string(name) + ": " + reason);
}

// Asks the header directly, because TextFor would fail the read for a column that is not there.
void CsvFieldReader::VisitRef(std::string_view name, RefSlot) {
    // Sheets hold plain records: a reference field is not a column, unless a sheet names it.
    if (error_.empty() && !frames_.empty() && frames_.back().kind == FrameKind::Record &&
        header_.contains(name))
        Fail(std::string(name) + ": references cannot be read from sheets");
}

// Finds where a nested record starts: the leftmost column that carries one of its field names.
// With the header id, item_id, item_count, a record of itemCount and itemId starts at column 1,
// whatever order it lists them in.
std::optional<size_t> CsvFieldReader::ObjectIndex(DescribeFn describe) const {
    if (!describe) return std::nullopt;
    FieldNames names;
    describe(names);
    std::optional<size_t> first;
    for (const std::string& name : names.names)
        if (auto column = header_.find(name); column != header_.end())
            if (!first || column->second < *first) first = column->second;
    return first;
}

bool CsvFieldReader::BeginRecord(std::string_view name) {
    // Enough for the elements of a record list, whose start column is already in the frame. A
    // single nested record needs the description that BeginRecordOf takes.
    return BeginRecordOf(name, nullptr);
}

bool CsvFieldReader::BeginRecordOf(std::string_view name, DescribeFn describe) {
    if (!error_.empty() || frames_.empty()) return false;
    Frame& top = frames_.back();
    // Each element of a record list takes the next row that BeginRecordList found, and the list's
    // start column becomes the element's own.
    if (top.kind == FrameKind::Records) {
        if (top.next >= top.rows.size()) return false;
        frames_.push_back(RecordFrame(top.rows[top.next++], top.objectIndex));
        return true;
    }
    if (top.kind == FrameKind::Keep) return false;
    if (top.kind == FrameKind::Pieces) {
        Fail(std::string(name) + ": records cannot sit in a list cell");
        return false;
    }
    std::optional<size_t> start = ObjectIndex(describe);
    if (!start) {
        Fail(std::string(name) + ": no column of the sheet belongs to this record");
        return false;
    }
    // A single nested record is read from the same row as its parent, but lists inside it are
    // bounded by its own start column.
    frames_.push_back(RecordFrame(top.row, *start));
    return true;
}

// Removes one frame, so it may be called only after a begin that returned true; a refused record
// has pushed nothing.
void CsvFieldReader::EndRecord() {
    if (!frames_.empty()) frames_.pop_back();
}

size_t CsvFieldReader::BeginList(std::string_view name, size_t currentSize) {
    std::string text;
    bool listInRecord = !frames_.empty() && frames_.back().kind == FrameKind::Record;
    if (error_.empty() && !frames_.empty() && !listInRecord &&
        frames_.back().kind != FrameKind::Keep)
        Fail(std::string(name) + ": a list inside a list cannot be read from sheets");
    // With no text for the list, a Keep frame is pushed and the current size returned, so the
    // existing elements are visited and each stays as it is. An empty cell thus keeps a list
    // instead of clearing it.
    if (!listInRecord || !TextFor(name, text)) {
        frames_.push_back(KindFrame(FrameKind::Keep));
        return currentSize;
    }
    Frame list = KindFrame(FrameKind::Pieces);
    list.pieces = CsvCellConverter::SplitList(text);
    size_t count = list.pieces.size();
    frames_.push_back(std::move(list));
    return count;
}

// Elements of a record list lie in separate rows, so its size comes from counting rows and not
// from one cell. If no row has a filled start cell the size is 0, unlike a plain list, whose empty
// cell keeps the old elements.
size_t CsvFieldReader::BeginRecordList(std::string_view name, size_t currentSize,
                                       DescribeFn describe) {
    bool inRecord = error_.empty() && !frames_.empty() && frames_.back().kind == FrameKind::Record;
    if (!inRecord) {
        if (error_.empty() && !frames_.empty() && frames_.back().kind != FrameKind::Keep)
            Fail(std::string(name) + ": a list inside a list cannot be read from sheets");
        frames_.push_back(KindFrame(FrameKind::Keep));
        return currentSize;
    }
    Frame parent = frames_.back();
    std::optional<size_t> start = ObjectIndex(describe);
    // Both checks guard the row count below. If the list started in its parent's column,
    // CountNumberElement would not stop at the next parent and would take in the rows of later
    // records.
    if (!start)
        Fail(std::string(name) + ": no column of the sheet belongs to its records");
    else if (*start == parent.parentIndex)
        Fail(std::string(name) + ": its records start in the column of the record they belong to");
    if (!error_.empty()) {
        frames_.push_back(KindFrame(FrameKind::Keep));
        return currentSize;
    }
    Frame list = KindFrame(FrameKind::Records);
    // Take the header id, item_id with the rows "1,10", ",11" and "2,12" below it. For the record
    // in row 1 this finds rows 1 and 2, then stops at row 3 because its id is filled.
    list.rows = CountNumberElement(parent.row, *start, parent.parentIndex, rows_);
    list.objectIndex = *start;
    size_t count = list.rows.size();
    frames_.push_back(std::move(list));
    return count;
}

// Both list begins push a frame even when they fail or keep the list, so every one of them needs
// its EndList.
void CsvFieldReader::EndList() {
    if (!frames_.empty()) frames_.pop_back();
}

// ---- key-value sheets ----

CsvIdValueReader::CsvIdValueReader(const CsvRows& rows, size_t idCol, size_t valCol)
    : rows_(rows), idCol_(idCol), valCol_(valCol) {
    // Row 0 is taken as a heading and not read as a key.
    for (size_t r = 1; r < rows_.size(); ++r) {
        std::string_view key = CsvCell(rows_, r, idCol_);
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        // Rows without a key are skipped, so blank or note rows may stand between entries. Only
        // trailing spaces were removed; a leading space remains part of the key.
        if (key.empty()) continue;
        if (!keys_.emplace(std::string(key), r).second) {
            Fail("Key is duplicate: " + std::string(key));
            return;
        }
    }
}

// Also reports what went wrong in the constructor: a duplicate key found there makes this return
// false before any field is visited.
bool CsvIdValueReader::Read(const std::function<void(FieldVisitor&)>& fields) {
    if (rows_.empty()) Fail("the sheet has no rows");
    if (!error_.empty()) return false;
    fields(*this);
    return error_.empty();
}

void CsvIdValueReader::Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
}

// A missing key is only logged and the field keeps its value, whereas a missing column fails a
// record sheet. The result is a view into the sheet's own cell, empty when the row ends before the
// value column.
std::optional<std::string_view> CsvIdValueReader::ValueOf(std::string_view name) {
    auto key = keys_.find(name);
    if (key == keys_.end()) {
        log::Warning("Miss " + std::string(name));
        return std::nullopt;
    }
    return CsvCell(rows_, key->second, valCol_);
}

template <class T>
void CsvIdValueReader::Scalar(std::string_view name, T& v) {
    if (!error_.empty()) return;
    std::string_view text;
    // Inside a list the name is not looked up; elements take the pieces in order. A kept list
    // returns early, so its elements stay unchanged.
    if (listDepth_ > 0) {
        if (keepList_ || nextPiece_ >= pieces_.size()) return;
        text = pieces_[nextPiece_++];
    } else {
        auto value = ValueOf(name);
        if (!value || value->empty()) return;
        text = *value;
    }
    std::string reason;
    if (!CsvCellConverter::Convert(text, v, reason, range_))
        Fail(std::string(name.empty() ? "list element" : name) + ": " + reason);
}

void CsvIdValueReader::Visit(std::string_view name, std::string& v) {
    if (!error_.empty()) return;
    if (listDepth_ > 0) {
        if (!keepList_ && nextPiece_ < pieces_.size()) v = pieces_[nextPiece_++];
        return;
    }
    // A missing key and an empty value have the same effect: the string stays as it was.
    auto value = ValueOf(name);
    if (value && !value->empty()) v = std::string(*value);
}

void CsvIdValueReader::VisitEnum(std::string_view name, int& v, const std::string_view* names,
                                 int count) {
    if (!error_.empty() || listDepth_ > 0) return;
    auto value = ValueOf(name);
    std::string reason;
    if (value && !value->empty() && !CsvCellConverter::ConvertEnum(*value, v, names, count, reason))
        Fail(std::string(name) + ": " + reason);
}

// Refuses a field only when the sheet has a key for it, so a record may own such fields as long as
// the sheet does not mention them.
void CsvIdValueReader::Unsupported(std::string_view name) {
    if (error_.empty() && listDepth_ == 0 && keys_.contains(name))
        Fail(std::string(name) + ": this kind of field cannot be read from a key-value sheet");
}

bool CsvIdValueReader::BeginRecord(std::string_view name) {
    if (listDepth_ > 0) {
        if (!keepList_) Fail("records cannot sit in a list cell");
        return false;
    }
    Unsupported(name);
    return false;
}

size_t CsvIdValueReader::BeginList(std::string_view name, size_t currentSize) {
    // Counted before anything can fail, so that EndList balances it on every path.
    ++listDepth_;
    if (listDepth_ > 1) {
        Fail(std::string(name) + ": a list inside a list cannot be read from sheets");
        keepList_ = true;
        return currentSize;
    }
    // After an error the lookup is skipped, which also avoids a warning about a missing key.
    auto value = error_.empty() ? ValueOf(name) : std::nullopt;
    // Missing or empty values keep the list at its current size. Otherwise the piece count becomes
    // the size: "4~5~6" gives 3.
    keepList_ = !value || value->empty();
    if (keepList_) return currentSize;
    pieces_ = CsvCellConverter::SplitList(*value);
    nextPiece_ = 0;
    return pieces_.size();
}

void CsvIdValueReader::EndList() {
    // The flag is reset only when the outermost list ends, so that the next list starts afresh.
    if (--listDepth_ == 0) keepList_ = false;
}

}  // namespace engine
