#pragma once
// JsonLinesWriter: appends one JSON object per line to a file, for logs that other tools read
// line by line. Each line is written and flushed whole, so a crash loses at most the line being
// written. When the file would grow past its size cap it is rotated: "name.jsonl" becomes
// "name.1.jsonl", the older ones move up one number, and the oldest beyond `keepRotated` goes.
// A file that cannot be written is reported once; the lines are then dropped.
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class JsonLinesWriter {
public:
    struct Options {
        uint64_t maxBytes = 1 << 20;  // size cap of the live file; 0: no cap
        int keepRotated = 3;          // rotated files kept beside the live one
    };

    // Empty path: writes nothing (memory-only runs). The folder is created when missing.
    explicit JsonLinesWriter(std::string path);
    JsonLinesWriter(std::string path, Options options);

    // Appends `value` as one line; false when it could not be written.
    bool Append(const nlohmann::ordered_json& value);

    const std::string& path() const { return path_; }
    // The path of rotated file number `n` (1 is the newest).
    std::string RotatedPath(int n) const;

private:
    bool Open();
    void Rotate();
    void ReportOnce(const std::string& what);

    std::string path_;
    Options options_;
    std::ofstream out_;
    uint64_t size_ = 0;
    bool reported_ = false;
};

}  // namespace engine
