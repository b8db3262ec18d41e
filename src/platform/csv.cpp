/*
 * Splits CSV text into rows of cells and offers the helpers that find record fields in them. The
 * parser walks the text once, in one of two modes, outside or inside quotes, and both modes add to
 * the same pending cell and row. Header keys are then checked, turned into field names and mapped
 * to columns, and the remaining helpers look up cells by row and column.
 */
#include "platform/csv.h"

namespace engine {

namespace {

struct CsvParser {
    std::string_view text;
    char separator;
    CsvRows rows;
    CsvRow row;
    std::string cell;
    bool inQuotes = false;

    void EndCell() {
        row.push_back(std::move(cell));
        cell.clear();
    }
    void EndRow() {
        // A row without cells is dropped, which is also why "\r\n" ends just one row: the "\n"
        // finds nothing pending.
        if (!row.empty()) rows.push_back(std::move(row));
        row.clear();
    }
    bool NextIs(size_t i, char c) const { return i + 1 < text.size() && text[i + 1] == c; }

    // Reads the character at i (and any it belongs with); returns the next position.
    size_t Outside(size_t i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (!cell.empty()) EndCell();
            EndRow();
        } else if (c == separator) {
            EndCell();
        } else if (c == '"') {
            inQuotes = true;
        } else {
            cell += c;
        }
        return i + 1;
    }
    size_t Inside(size_t i) {
        char c = text[i];
        // This test must come before the one for a closing quote, or a doubled quote would end the
        // cell at its first half.
        if ((c == '\\' || c == '"') && NextIs(i, '"')) {
            cell += '"';
            return i + 2;
        }
        if (c == '"') {
            EndCell();
            inQuotes = false;
            // The cell has already been ended, so the separator behind the quote is skipped too;
            // read by Outside it would add an extra empty cell.
            return NextIs(i, separator) ? i + 2 : i + 1;
        }
        if (c == '\\' && NextIs(i, 'n')) {
            cell += '\n';
            return i + 2;
        }
        cell += c;
        return i + 1;
    }
    CsvRows Run() {
        for (size_t i = 0; i < text.size();) i = inQuotes ? Inside(i) : Outside(i);
        // Text without a final line break still has its last cell and row pending here.
        if (!cell.empty()) EndCell();
        EndRow();
        return std::move(rows);
    }
};

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

}  // namespace

bool CsvNameLess::operator()(std::string_view a, std::string_view b) const {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

CsvRows ParseCsv(std::string_view text, char separator) {
    return CsvParser{text, separator, {}, {}, {}, false}.Run();
}

bool IsValidKeyFormat(std::string_view key) {
    for (char c : key)
        if (AsciiLower(c) != c) return false;
    return true;
}

std::string ConvertSnakeCaseToCamelCase(std::string_view snakeCase) {
    std::string result;
    bool first = true;
    size_t start = 0;
    while (start <= snakeCase.size()) {
        size_t end = snakeCase.find('_', start);
        if (end == std::string_view::npos) end = snakeCase.size();
        std::string_view piece = snakeCase.substr(start, end - start);
        if (!piece.empty()) {
            // Stays true past leading underscores, so the first piece with text keeps its lower
            // case.
            if (first) {
                result += piece;
            } else {
                result += AsciiUpper(piece[0]);
                result += piece.substr(1);
            }
            first = false;
        }
        // After the last piece this is size + 1, which ends the loop.
        start = end + 1;
    }
    return result;
}

std::optional<CsvHeader> ReadCsvHeader(const CsvRows& rows, std::string& error) {
    if (rows.empty()) {
        error = "the sheet has no rows";
        return std::nullopt;
    }
    CsvHeader header;
    const CsvRow& keys = rows[0];
    for (size_t column = 0; column < keys.size(); ++column) {
        const std::string& key = keys[column];
        if (key.empty()) {
            error = "header cell " + std::to_string(column + 1) + " is empty";
            return std::nullopt;
        }
        if (!IsValidKeyFormat(key)) {
            error = "Key is not valid: " + key;
            return std::nullopt;
        }
        std::string name = ConvertSnakeCaseToCamelCase(key);
        if (name.empty()) {
            error = "Key is not valid: " + key + " (it names no field)";
            return std::nullopt;
        }
        // The map ignores case, so unit_id and unitid collide here although their text differs.
        if (!header.emplace(std::move(name), column).second) {
            error = "Key is duplicate: " + key;
            return std::nullopt;
        }
    }
    return header;
}

// The view points into `rows` and is good only while that cell stays unchanged.
std::string_view CsvCell(const CsvRows& rows, size_t row, size_t column) {
    if (row >= rows.size() || column >= rows[row].size()) return {};
    return rows[row][column];
}

std::vector<size_t> CountNumberElement(size_t rowIndex, size_t objectIndex, size_t parentIndex,
                                       const CsvRows& rows) {
    std::vector<size_t> found;
    for (size_t r = rowIndex; r < rows.size(); ++r) {
        // The starting row is exempt because it holds the parent's own cell. With parent cells
        // "1", "", "2" and filled object cells, a walk from the first row finds two rows and stops
        // at the third.
        if (objectIndex != parentIndex && r > rowIndex && !CsvCell(rows, r, parentIndex).empty())
            break;
        if (!CsvCell(rows, r, objectIndex).empty()) found.push_back(r);
    }
    return found;
}

}  // namespace engine
