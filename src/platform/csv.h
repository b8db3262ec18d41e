#pragma once
// The character-level reader of CSV sheets, and the header keys of record sheets.
//
// ParseCsv turns text into rows of cells. A quoted cell may hold separators, real line breaks,
// doubled ("") or escaped (\") quotes and \n for a line feed. Line breaks outside quotes end a
// row; empty lines make no rows and a cell left empty at the very end of a line is dropped, so
// "a,b," has two cells while "a,,b" has three. An unclosed quote runs to the end of the text.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using CsvRow = std::vector<std::string>;
using CsvRows = std::vector<CsvRow>;

// The rows of a sheet; no row is ever empty. Never fails: any text gives some rows.
CsvRows ParseCsv(std::string_view text, char separator = ',');

// A header key is valid when lower-casing it changes nothing.
bool IsValidKeyFormat(std::string_view key);
// unit_id -> unitId, max_hp_lv2 -> maxHpLv2, _id -> id, a__b -> aB.
std::string ConvertSnakeCaseToCamelCase(std::string_view snakeCase);

// Orders names ignoring ASCII letter case: unit_id and unitid name the same field.
struct CsvNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
// Field name (camelCase) -> column, from row 0 of a record sheet. Names match in any case.
using CsvHeader = std::map<std::string, size_t, CsvNameLess>;
// The header of a record sheet, or nullopt with the reason in `error` ("Key is not valid: ",
// "Key is duplicate: ", an empty cell, a key of only underscores, a sheet without rows).
std::optional<CsvHeader> ReadCsvHeader(const CsvRows& rows, std::string& error);

// The cell at (row, column), or empty when the row ends before the column.
std::string_view CsvCell(const CsvRows& rows, size_t row, size_t column);

// The rows from `rowIndex` down whose cell at objectIndex is filled. When objectIndex differs
// from parentIndex the walk stops at the first later row whose parentIndex cell is filled
// (the next parent record begins there).
std::vector<size_t> CountNumberElement(size_t rowIndex, size_t objectIndex, size_t parentIndex,
                                       const CsvRows& rows);

}  // namespace engine
