/*
 * Turns sheet text into rows or columns and cuts rows into groups. Row and column readers share
 * one path: SplitLines yields views into the caller's text, SplitCells cuts each line by a regex,
 * lines with only empty cells are dropped, and CleanValue runs on the values but not on the
 * header. Text of one line or none gives an empty result. The grouping functions take the finished
 * rows and make one pass in order, so a group is a run of neighbouring rows.
 */
#include "platform/csv_lines.h"

#include <charconv>
#include <regex>

#include "platform/log.h"

namespace engine {

namespace {

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// A cell as the old sheets mean it: quotes trimmed from both ends, "|" standing for ",".
std::string CleanValue(std::string_view cell) {
    while (!cell.empty() && cell.front() == CSVReader::TRIM_CHARS) cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == CSVReader::TRIM_CHARS) cell.remove_suffix(1);
    std::string out(cell);
    for (char& c : out)
        if (c == CSVReader::comma) c = ',';
    return out;
}

// Pieces between the matches of `pattern`; a match of no characters cuts nothing.
std::vector<std::string> SplitCells(std::string_view line, const std::regex& pattern) {
    // N cuts give N+1 cells: "a,,b" becomes "a", "", "b", and an empty line becomes one empty
    // cell.
    std::vector<std::string> cells;
    auto begin = std::cregex_iterator(line.data(), line.data() + line.size(), pattern);
    size_t start = 0;
    for (auto it = begin; it != std::cregex_iterator(); ++it) {
        // Without this skip, a pattern that can match nothing would also cut between ordinary
        // characters.
        if (it->length(0) == 0) continue;
        size_t at = size_t(it->position(0));
        cells.emplace_back(line.substr(start, at - start));
        start = at + size_t(it->length(0));
    }
    cells.emplace_back(line.substr(start));
    return cells;
}

bool AllEmpty(const std::vector<std::string>& cells) {
    for (const auto& c : cells)
        if (!c.empty()) return false;
    return true;
}

struct KeyStyle {
    bool lowerCase = false;
    bool trim = true;
};

// Cells pair with header columns by position: cells beyond the header are dropped, and a short
// line leaves its missing keys out of the row. When two header cells end up as the same key, the
// later column overwrites the earlier one.
std::vector<CsvLineRow> ReadRows(std::string_view content, KeyStyle style,
                                 std::string_view keySplit) {
    std::vector<std::string_view> lines = CSVReader::SplitLines(content);
    std::vector<CsvLineRow> result;
    if (lines.size() <= 1) return result;
    std::regex pattern{std::string(keySplit)};
    std::vector<std::string> header = SplitCells(lines[0], pattern);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = SplitCells(lines[i], pattern);
        // Tested before CleanValue, so a line holding only a pair of quotes still makes a row.
        if (AllEmpty(cells)) continue;
        CsvLineRow row;
        for (size_t k = 0; k < header.size() && k < cells.size(); ++k) {
            std::string key = style.lowerCase ? AsciiLower(header[k]) : header[k];
            if (style.trim) key = std::string(TrimSpaces(key));
            row[key] = CleanValue(cells[k]);
        }
        result.push_back(std::move(row));
    }
    return result;
}

std::optional<int> ParseInt32(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number in int range: "-5" passes, while "+5", "12a" and an
    // overflowing value give nullopt.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A missing tag column reads the same as a blank tag. The view points into the row's own string,
// so the row must outlive it.
std::string_view TagOf(const CsvLineRow& row, std::string_view tagSeparator) {
    auto it = row.find(tagSeparator);
    return it == row.end() ? std::string_view{} : TrimSpaces(it->second);
}

}  // namespace

std::vector<std::string_view> CSVReader::SplitLines(std::string_view content) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < content.size();) {
        char c = content[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(content.substr(start, i - start));
        // Two different break characters in a row count as one break, two equal ones as two:
        // "a\r\nb" gives two lines, "a\n\nb" gives three with an empty one between.
        char pair = c == '\r' ? '\n' : '\r';
        i += (i + 1 < content.size() && content[i + 1] == pair) ? 2 : 1;
        start = i;
    }
    // Text ending in a break gets a final empty line here, which the readers later drop as all
    // empty.
    if (!content.empty()) lines.push_back(content.substr(start));
    return lines;
}

std::vector<CsvLineRow> CSVReader::Read(std::string_view content, bool lowerCaseKey) {
    return ReadSpecialSplit(content, lowerCaseKey, SPLIT_RE);
}

std::vector<CsvLineRow> CSVReader::ReadSpecialSplit(std::string_view content, bool lowerCaseKey,
                                                    std::string_view keySplit) {
    return ReadRows(content, {lowerCaseKey, true}, keySplit);
}

std::vector<CsvLineRow> CSVReader::ReadAsset(std::string_view content) {
    return ReadRows(content, {false, false}, SPLIT_RE);
}

std::map<std::string, std::vector<std::string>, std::less<>> CSVReader::ReadPro(
    std::string_view content) {
    std::map<std::string, std::vector<std::string>, std::less<>> columns;
    std::vector<std::string_view> lines = SplitLines(content);
    if (lines.size() <= 1) return columns;
    std::regex pattern{std::string(SPLIT_RE)};
    std::vector<std::string> header = SplitCells(lines[0], pattern);
    // Empty and repeated header cells keep a null pointer, and their columns are skipped. The
    // stored pointers stay valid while further keys are added because std::map never moves its
    // elements.
    std::vector<std::vector<std::string>*> byColumn(header.size(), nullptr);
    for (size_t k = 0; k < header.size(); ++k)
        if (!header[k].empty() && !columns.contains(header[k])) byColumn[k] = &columns[header[k]];
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = SplitCells(lines[i], pattern);
        if (AllEmpty(cells)) continue;
        // A short line adds nothing to the columns it lacks, so columns can differ in length.
        for (size_t k = 0; k < header.size() && k < cells.size(); ++k)
            if (byColumn[k]) byColumn[k]->push_back(CleanValue(cells[k]));
    }
    return columns;
}

std::vector<CSVHelper::Group> CSVHelper::GetListGroupCSV(const std::vector<CsvLineRow>& csvData,
                                                         std::string_view tagSeparator) {
    std::vector<Group> groups;
    Group current;
    std::string tag;
    bool tagged = false;
    for (const CsvLineRow& row : csvData) {
        std::string_view value = TagOf(row, tagSeparator);
        if (!value.empty() && value != tag) {
            // Rows before the first tag stay in `current` and join the first group. Tags "", a,
            // "", a, b, a give groups of 4, 1 and 1 rows: a tag that returns later opens a new
            // group.
            if (tagged) {
                groups.push_back(std::move(current));
                // A moved-from vector has unspecified contents, so it is cleared before reuse.
                current.clear();
            }
            tag = std::string(value);
            tagged = true;
        }
        current.push_back(row);
    }
    if (tagged) groups.push_back(std::move(current));
    if (groups.empty()) {
        log::Warning("Load Group csv count = 0");
        groups.push_back(csvData);
    }
    return groups;
}

std::optional<std::vector<CSVHelper::Group>> CSVHelper::getListGroupCSV(
    const std::vector<CsvLineRow>& csvData, std::string_view tagSeparator, std::string& error) {
    std::vector<Group> groups;
    Group current;
    std::optional<int> tag;
    for (const CsvLineRow& row : csvData) {
        std::string_view text = TagOf(row, tagSeparator);
        if (!text.empty()) {
            std::optional<int> value = ParseInt32(text);
            if (!value) {
                error = "group tag is not an integer: " + std::string(text);
                return std::nullopt;
            }
            // Tags compare as numbers, so "1" and "01" share a group. An empty optional differs
            // from every value, which lets the first tag in.
            if (value != tag) {
                if (tag) {
                    groups.push_back(std::move(current));
                    current.clear();
                }
                tag = value;
            }
        }
        current.push_back(row);
    }
    if (tag) groups.push_back(std::move(current));
    if (groups.empty()) {
        error = "result must not null";
        return std::nullopt;
    }
    return groups;
}

std::optional<int> CSVHelper::GetIdFromFileName(std::string_view filename, std::string& error) {
    size_t cut = filename.find('_');
    if (cut == std::string_view::npos) {
        error = std::string(filename) + ": the file name has no \"_\" before its number";
        return std::nullopt;
    }
    std::string_view piece = filename.substr(cut + 1);
    // Only the piece up to the next "_" counts: wave_12_b gives 12, but wave_12.csv fails because
    // "12.csv" is not wholly a number.
    piece = piece.substr(0, piece.find('_'));
    std::optional<int> id = ParseInt32(piece);
    if (!id) error = std::string(filename) + ": no number after the \"_\" of the file name";
    return id;
}

}  // namespace engine
