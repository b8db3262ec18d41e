#pragma once
// The older line-based sheet reader: each line is one row, cut at a separator pattern, and
// rows come out as dictionaries keyed by the header text. It knows no quoting: a cell holds
// "|" where a comma is meant. CSVHelper cuts such rows into groups by a tag column.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using CsvLineRow = std::map<std::string, std::string, std::less<>>;

class CSVReader {
public:
    static constexpr std::string_view SPLIT_RE = ",";
    static constexpr std::string_view LINE_SPLIT_RE = "\r\n|\n\r|\n|\r";
    static constexpr char TRIM_CHARS = '"';
    static constexpr char comma = '|';

    // Rows of the lines after the header; keys lower-cased when asked, and always trimmed.
    static std::vector<CsvLineRow> Read(std::string_view content, bool lowerCaseKey = false);
    // The same with another cell separator, a regular expression written by the program.
    static std::vector<CsvLineRow> ReadSpecialSplit(std::string_view content,
                                                    bool lowerCaseKey = false,
                                                    std::string_view keySplit = SPLIT_RE);
    // Read of a text asset: keys exactly as written in the header.
    static std::vector<CsvLineRow> ReadAsset(std::string_view content);
    // Header cell -> that column's cleaned values over the later lines (first header wins).
    static std::map<std::string, std::vector<std::string>, std::less<>> ReadPro(
        std::string_view content);

    // Lines as the line pattern cuts them (empty lines kept).
    static std::vector<std::string_view> SplitLines(std::string_view content);
};

class CSVHelper {
public:
    using Group = std::vector<CsvLineRow>;
    // A new group opens where the trimmed tag changes; untagged rows join the current group.
    // No tag at all: the warning "Load Group csv count = 0" and one group of every row.
    static std::vector<Group> GetListGroupCSV(const std::vector<CsvLineRow>& csvData,
                                              std::string_view tagSeparator);
    // The same with integer tags; nullopt and the reason in `error` when a tag is no integer
    // or no group results ("result must not null").
    static std::optional<std::vector<Group>> getListGroupCSV(const std::vector<CsvLineRow>& csvData,
                                                             std::string_view tagSeparator,
                                                             std::string& error);
    // The number after the first "_" of a file name (12 for wave_12); nullopt and a reason
    // naming the file when there is none.
    static std::optional<int> GetIdFromFileName(std::string_view filename, std::string& error);
};

}  // namespace engine
