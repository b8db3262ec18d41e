/*
 * Turns the argument list, without the program's name, into a LaunchOptions or a message saying
 * what is wrong. Parse goes through the list once from left to right, starting from the struct's
 * defaults, and stops at the first error; a repeated option keeps its last value. Checks that
 * involve two options or the file system come after the loop, so the order of the options does not
 * matter to them.
 */
#include "app/launch_options.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/game_manager.h"
#include "platform/localization.h"

namespace game {

namespace {
// Accepts the text only if the number uses up all of it: for "12x" from_chars succeeds but stops
// at the x, so the result is false. Empty text, a leading space or plus sign, and a value too
// large for T fail as well, and so does "-1" for the unsigned seed.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

std::optional<LaunchOptions> LaunchOptions::Parse(const std::vector<std::string>& args,
                                                  std::string& error) {
    LaunchOptions o;
    bool atGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the element and not to the index, so it still names the option after value()
        // has moved `i` on.
        const std::string& a = args[i];
        // Takes the next argument as the option's value and advances `i`, so the loop does not
        // read it as an option. It does so even if the argument starts with dashes: in "--seed
        // --json" the seed's text is "--json", which then fails as a number.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--no-perks") {
            o.noPerks = true;
        } else if (a == "--skip-guide") {
            o.skipGuide = true;
        } else if (a == "--retry-on-defeat") {
            o.retryOnDefeat = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            if (!v) return std::nullopt;
            // The comma expression stores the message first and then gives nullopt as the returned
            // value.
            if (!ParseNumber(*v, o.seed))
                return error = "--seed needs a whole number, got \"" + *v + "\"", std::nullopt;
        } else if (a == "--battles") {
            const std::string* v = value("a number");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.battles) || o.battles < 1)
                return error = "--battles needs a number of at least 1, got \"" + *v + "\"",
                       std::nullopt;
        } else if (a == "--at") {
            const std::string* v = value("a number of seconds");
            if (!v) return std::nullopt;
            // nan and inf parse as numbers, and a game clock never reaches them.
            if (!ParseNumber(*v, o.screenshotAt) || !std::isfinite(o.screenshotAt) ||
                o.screenshotAt < 0 || o.screenshotAt > kMaxScreenshotAt)
                return error = "--at needs a number of seconds from 0 to " +
                               std::to_string(int(kMaxScreenshotAt)) + ", got \"" + *v + "\"",
                       std::nullopt;
            // Kept apart from the value because 0 is both the default and a legal time.
            atGiven = true;
        } else if (a == "--language") {
            const std::string* v = value("a language code");
            if (!v) return std::nullopt;
            auto language = GameManager::FindLanguage(*v);
            if (!language)
                return error =
                           "--language needs one of en, fr, ja, ko, zh-CN, zh-TW, ru, pt, id, "
                           "es, vi, th; got \"" +
                           *v + "\"",
                       std::nullopt;
            // What is kept is the culture of the entry found, not the text as typed.
            o.language = engine::Locale::CultureOf(language->systemLanguage);
        } else if (a == "--profile-dir" || a == "--data-dir" || a == "--screenshot") {
            const char* what = a == "--screenshot" ? "a file name" : "a folder";
            const std::string* v = value(what);
            if (!v) return std::nullopt;
            // An empty name would quietly mean the default: the player's own profile or data.
            if (v->empty())
                return error = a + " needs " + what + ", got an empty text", std::nullopt;
            (a == "--profile-dir" ? o.profileDir
             : a == "--data-dir"  ? o.dataDir
                                  : o.screenshotPath) = *v;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (atGiven && o.screenshotPath.empty())
        return error = "--at needs --screenshot FILE: it is the time of the picture", std::nullopt;
    // With an error_code is_directory does not throw, and a path that cannot be examined counts as
    // no folder.
    std::error_code ec;
    if (!o.dataDir.empty() && !std::filesystem::is_directory(o.dataDir, ec))
        return error = "--data-dir: there is no folder \"" + o.dataDir + "\"", std::nullopt;
    return o;
}

}  // namespace game
