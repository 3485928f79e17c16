#pragma once

#include "qn/platform/ui/text_view.h"
#include "tweak/interface/setting-view.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The enemies of the TOS floor being played, wave by wave, named from the
// monster table of the resource bundle, as read-only text. The table and
// the game's cached battle data are another program's output: whatever
// they hold, the page opens and names no monster wrongly.
class GameInformationView : public SettingView {
public:
    // Two texts of a monster from its table line.
    struct Monster {
        std::string first_text;
        std::string second_text;
    };
    using MonsterMap = std::map<std::uint64_t, Monster>;

    // What the page shows at most, far beyond any floor of the game: the
    // text is laid out on the main queue, and a save may hold anything.
    // Past a cap the page ends with a line that names the caps. Of the
    // cached battle data only the first kMaxCacheBytes are read.
    static constexpr std::size_t kMaxWaves = 20;
    static constexpr std::size_t kMaxEnemies = 20; // a wave
    static constexpr std::size_t kMaxTextBytes = 16 * 1024;
    static constexpr std::size_t kMaxCacheBytes = std::size_t{1} << 20;

    // The waves of the floor as read from the cached battle data.
    struct Waves {
        nlohmann::json list;
        // Whether more was there than was read.
        bool cut = false;
    };

    // Reads the monster table.
    GameInformationView();

    // Reads the battle data and writes the text.
    void layout() override;

    const MonsterMap& nameMap() const { return name_map_; }
    // The waves of the floor; nothing without readable battle data.
    const std::optional<Waves>& information() const { return information_; }
    const std::shared_ptr<qn::platform::ui::TextView>& content() const { return content_; }

    // The lines "n,<9 characters><id>,first,second" of a table; others are skipped.
    static MonsterMap readMonsterTable(std::string_view table);
    // The waves of the cached battle data; nothing when there are none.
    static std::optional<Waves> readWaves(std::string_view cache);
    // The page's text for the waves, within the caps above.
    static std::string describe(const Waves& waves, const MonsterMap& names);

private:
    MonsterMap name_map_;
    std::optional<Waves> information_;
    std::shared_ptr<qn::platform::ui::TextView> content_;
};
