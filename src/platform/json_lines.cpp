/*
 * Appends JSON values to a file line by line and moves the file aside when the next line would
 * pass the size cap. Append opens the file on demand, rotates and reopens it if needed, then
 * writes and flushes. `size_` follows the length of the live file: Open measures it and each
 * successful write adds to it.
 */
#include "platform/json_lines.h"

#include <filesystem>
#include <system_error>

#include "platform/log.h"

namespace engine {

namespace fs = std::filesystem;

JsonLinesWriter::JsonLinesWriter(std::string path) : JsonLinesWriter(std::move(path), Options{}) {}

JsonLinesWriter::JsonLinesWriter(std::string path, Options options)
    : path_(std::move(path)), options_(options) {}

std::string JsonLinesWriter::RotatedPath(int n) const {
    fs::path p(path_);
    fs::path rotated = p.parent_path() / (p.stem().string() + "." + std::to_string(n) +
                                          p.extension().string());
    return rotated.string();
}

void JsonLinesWriter::ReportOnce(const std::string& what) {
    if (reported_) return;
    reported_ = true;
    log::Warningf("{}: {}; its lines are dropped", path_, what);
}

bool JsonLinesWriter::Open() {
    if (out_.is_open()) return true;
    std::error_code ec;
    fs::path p(path_);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    // The stream appends, so bytes from earlier runs count toward the cap.
    size_ = fs::exists(p, ec) ? fs::file_size(p, ec) : 0;
    if (ec) size_ = 0;
    out_.open(path_, std::ios::app | std::ios::binary);
    if (!out_) {
        ReportOnce("cannot be opened for writing");
        return false;
    }
    return true;
}

void JsonLinesWriter::Rotate() {
    out_.close();
    std::error_code ec;
    if (options_.keepRotated <= 0) {
        fs::remove(path_, ec);
    } else {
        // Works from the oldest down so that no file lands on one still to be moved. With three
        // kept: 3 is removed, 2 becomes 3, 1 becomes 2, the live file becomes 1.
        fs::remove(RotatedPath(options_.keepRotated), ec);
        for (int n = options_.keepRotated - 1; n >= 1; --n)
            if (fs::exists(RotatedPath(n), ec)) fs::rename(RotatedPath(n), RotatedPath(n + 1), ec);
        fs::rename(path_, RotatedPath(1), ec);
    }
    if (ec) log::Warningf("{}: rotating the file failed: {}", path_, ec.message());
    size_ = 0;
}

bool JsonLinesWriter::Append(const nlohmann::ordered_json& value) {
    if (path_.empty()) return false;
    // Indent -1 keeps the value on one line, and `replace` stops invalid UTF-8 from throwing.
    std::string line = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    if (!Open()) return false;
    // An empty file is not rotated, so a line longer than the cap is still written, alone.
    if (options_.maxBytes > 0 && size_ > 0 && size_ + line.size() > options_.maxBytes) {
        Rotate();
        if (!Open()) return false;
    }
    out_.write(line.data(), std::streamsize(line.size()));
    out_.flush();
    if (!out_) {
        // Closing and clearing the error lets the next Append try to open the file again.
        out_.close();
        out_.clear();
        ReportOnce("writing failed");
        return false;
    }
    size_ += line.size();
    return true;
}

}  // namespace engine
