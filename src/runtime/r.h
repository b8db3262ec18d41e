#pragma once
// R: the game's fixed text keys, each read in the current language from its category's table
// ("localize" for the interface, "units" for tower and creep names). A missing text shows as
// its placeholder "#<category>_<key>", so a gap in a table is seen, never blank. Log lines are
// never translated: only texts a player reads go through here.
#include <string>
#include <string_view>

namespace game {

struct R {
    // Any key of a category.
    static std::string Text(std::string_view key, std::string_view category = "localize");
    // A text with "{0}" replaced by `value` ("Spawn ({0}s)").
    static std::string Format(std::string_view key, std::string_view value,
                              std::string_view category = "localize");

    struct localize {
        static std::string play() { return Text("play"); }
        static std::string store() { return Text("store"); }
        static std::string battle() { return Text("battle"); }
        static std::string library() { return Text("library"); }
        static std::string artifact() { return Text("artifact"); }
        static std::string wave() { return Text("wave"); }
        static std::string spawn() { return Text("spawn"); }
        static std::string game_over() { return Text("game_over"); }
        static std::string level_completed() { return Text("level_completed"); }
        static std::string insufficient_resources() { return Text("insufficient_resources"); }
        static std::string under_construction() { return Text("under_construction"); }
        static std::string invalid_pos() { return Text("invalid_pos"); }
    };

    // The name and description of a data item with this text key in a category's table;
    // `written` (the data file's text) when the item has no key.
    static std::string ItemName(std::string_view category, std::string_view textKey,
                                std::string_view written);
    static std::string ItemDesp(std::string_view category, std::string_view textKey,
                                std::string_view written);

    struct units {
        // The name and description of a unit with this text key; `written` (the data file's
        // text) when the unit has no key.
        static std::string Name(std::string_view textKey, std::string_view written);
        static std::string Desp(std::string_view textKey, std::string_view written);
    };
};

}  // namespace game
