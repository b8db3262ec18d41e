// The CSV reader on any bytes: cells, the header of a record sheet, and records of every field
// kind (nested records and lists included) read through the sheet's field reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/csv.h"
#include "platform/csv_fields.h"
#include "platform/log.h"

namespace {

struct Part {
    int id = 0;
    std::vector<float> values;
    void Fields(engine::FieldVisitor& v) {
        v("id", id);
        v("values", values);
    }
};

struct Row {
    std::string name;
    bool flag = false;
    int64_t wide = 0;
    double real = 0;
    std::vector<int> numbers;
    std::vector<Part> parts;
    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("flag", flag);
        v("wide", wide);
        v("real", real);
        v("numbers", numbers);
        v("parts", parts);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::CsvRows rows = engine::ParseCsv(text);
    for (const engine::CsvRow& row : rows)
        if (row.empty()) __builtin_trap();  // the reader promises no empty row
    std::string error;
    (void)engine::ReadCsvHeader(rows, error);
    (void)engine::CsvReader::Deserialize<Row>(rows, error);
    if (!rows.empty()) (void)engine::CountNumberElement(0, 0, 0, rows);
    return 0;
}
