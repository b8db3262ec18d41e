/*
 * Sends a logged line first to the live captures, then to a coloured console logger on stderr.
 * Both sit in function-local statics, so the first use creates them, even during another file's
 * static initialisation. A capture enters its own address in the list when built and takes it out
 * when destroyed, so it must stay at one address in between.
 */
#include "platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
struct Console {
    std::shared_ptr<spdlog::logger> logger = spdlog::stderr_color_st("ringhold");
    bool enabled = true;
    Console() { logger->set_pattern("[%^%l%$] %v"); }
};
Console& TheConsole() {
    static Console console;
    return console;
}
}  // namespace

namespace log {
void Write(LogLevel level, std::string_view text) {
    // The text is copied because Infof and its siblings pass a view of a temporary string that
    // dies after the call.
    for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(text)});
    Console& console = TheConsole();
    if (!console.enabled) return;
    switch (level) {
        case LogLevel::Info:
            // The text goes in as an argument, not as the format, so braces in it print as they
            // are.
            console.logger->info("{}", text);
            break;
        case LogLevel::Warning:
            console.logger->warn("{}", text);
            break;
        case LogLevel::Error:
            console.logger->error("{}", text);
            break;
    }
}
void SetConsoleLevel(LogLevel level) {
    TheConsole().logger->set_level(level == LogLevel::Info      ? spdlog::level::info
                                   : level == LogLevel::Warning ? spdlog::level::warn
                                                                : spdlog::level::err);
}
void SetConsoleEnabled(bool enabled) {
    TheConsole().enabled = enabled;
}
}  // namespace log

LogCapture::LogCapture() {
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        // An empty fragment is found at position 0 of any text, so the default argument counts all
        // lines at the level.
        return l.level == level && l.text.find(fragment) != std::string::npos;
    }));
}
bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    });
}

}  // namespace engine
