#include "tweak/interface/pages/game-information-view.h"

#include "qn/core/device.h"
#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/device_files.h"
#include "tweak/interface/pages/capped-json-reader.h"
#include "tweak/runtime/application.h"

#include <boost/algorithm/string/trim.hpp>

#include <algorithm>
#include <cctype>
#include <limits>
#include <sstream>
#include <vector>

namespace ui = qn::platform::ui;
using nlohmann::json;

namespace {

constexpr const char* kMonsterTable = "Resource/tos.monster.csv";
constexpr const char* kWavesKey = "MH_CACHE_RUNTIME_DATA_CURRENT_FLOOR_WAVES";
// The cache starts with a header of this many characters before its JSON.
constexpr std::size_t kCacheHeader = 32;
constexpr std::size_t kShortestCache = 34;
// The id starts at this character of a table line's second field.
constexpr std::size_t kIdStart = 9;

// Every part between separators, empty ones included.
std::vector<std::string_view> components(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Where the character after the first `count` UTF-8 characters starts;
// npos when the text has no more than `count`.
std::size_t after_characters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == count) return i;
    }
    return std::string_view::npos;
}

// As the platform reads a text's integer value: leading blanks, a sign, the
// digits up to the first other character (0 without any), held at the
// limits of a 64-bit integer.
std::int64_t integer_value(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::uint64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(text[i] - '0'), kMax + 1);
    }
    if (negative) return value > kMax ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(std::min(value, kMax));
}

std::string trimmed(std::string_view text) {
    return boost::algorithm::trim_copy(std::string(text));
}

// The table, unless it is larger than any the game has: the game's own is
// well under a megabyte.
constexpr std::size_t kMaxMonsterTableBytes = std::size_t{4} << 20;

std::optional<std::string> read_table(const std::string& device_path) {
    std::string error;
    auto text = qn::platform::read_device_file(device_path, kMaxMonsterTableBytes, error);
    if (!text) qn::fundamental::Debug::instance().message(3, "%s", error.c_str());
    return text;
}

// A monster id as the game writes it, a 32-bit integer; anything else
// names no monster.
const GameInformationView::Monster* find_monster(const json& id, const GameInformationView::MonsterMap& names) {
    if (!id.is_number_integer()) return nullptr;
    const auto value = id.get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    const auto found = names.find(static_cast<std::uint64_t>(value));
    return found == names.end() ? nullptr : &found->second;
}

const json* member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A number's decimal text; "nil" when missing; nothing for another kind of value.
std::optional<std::string> number_text(const json& extras, const char* key) {
    const json* value = member(extras, key);
    if (!value) return "nil";
    if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
    if (value->is_number()) return value->dump();
    return std::nullopt;
}

void describe_enemy(std::ostringstream& text, const json& enemy, const GameInformationView::MonsterMap& names) {
    const json* id = member(enemy, "monsterId");
    if (const auto* monster = id ? find_monster(*id, names) : nullptr) {
        text << monster->first_text << "\n" << monster->second_text << "\n";
    } else {
        text << "unknown\n\n";
    }
    if (const json* extras = member(enemy, "extras"); extras && extras->is_object()) {
        for (const auto& [label, key] : {std::pair{"HP : ", "HP"}, {"attack : ", "attack"}, {"defense : ", "defense"}}) {
            if (const auto value = number_text(*extras, key)) text << label << *value << "\n";
        }
    }
    const json* loot = member(enemy, "lootItem");
    if (const json* card = loot ? member(*loot, "card") : nullptr; card && card->is_object()) {
        text << "drop card : \n";
        const json* card_id = member(*card, "monsterId");
        if (const auto* monster = card_id ? find_monster(*card_id, names) : nullptr) {
            text << "-> " << monster->second_text << "(" << monster->first_text << ")\n";
        } else {
            text << "-> unknown\n";
        }
    }
    text << "\n";
}

} // namespace

GameInformationView::GameInformationView() {
    setName("GameInformationView");
    const std::string path =
        qn::fundamental::string::appending_path_component(qn::core::Device::resource(), kMonsterTable);
    if (const std::optional<std::string> table = read_table(path)) name_map_ = readMonsterTable(*table);
}

GameInformationView::MonsterMap GameInformationView::readMonsterTable(std::string_view table) {
    MonsterMap names;
    for (const std::string_view line : components(table, '\n')) {
        const std::vector<std::string_view> fields = components(line, ',');
        if (fields.size() != 4) continue;
        const std::size_t id_start = after_characters(fields[1], kIdStart);
        if (id_start == std::string_view::npos) continue;
        const auto id = static_cast<std::uint64_t>(integer_value(fields[1].substr(id_start)));
        names[id] = Monster{trimmed(fields[2]), trimmed(fields[3])};
    }
    return names;
}

std::optional<GameInformationView::Waves> GameInformationView::readWaves(std::string_view cache) {
    const std::size_t start = after_characters(cache, kCacheHeader);
    // The page stays empty; the person learns why from the log.
    const auto unusable = [](const std::string& why) {
        qn::fundamental::Debug::instance().report("game information: the battle data is unusable: %s",
                                                  qn::fundamental::string::control_bytes_escaped(why).c_str());
    };
    if (after_characters(cache, kShortestCache - 1) == std::string_view::npos) {
        unusable("it is cut short: fewer than " + std::to_string(kShortestCache) + " characters");
        return std::nullopt;
    }
    const std::string_view text = cache.substr(start);
    Waves waves;
    std::string error;
    const bool longer = text.size() > kMaxCacheBytes;
    auto list = CappedJsonReader::read(text.substr(0, kMaxCacheBytes), longer, waves.cut, error);
    if (!list) {
        unusable(error);
        return std::nullopt;
    }
    waves.list = std::move(*list);
    return waves;
}

std::string GameInformationView::describe(const Waves& read, const MonsterMap& names) {
    std::ostringstream text;
    const json& waves = read.list;
    if (!waves.is_array()) return {};
    // Laying out text costs more than its length: beyond what any floor
    // holds the page stops, and says so.
    bool cut = read.cut || waves.size() > kMaxWaves;
    bool full = false;
    for (std::size_t i = 0; i < std::min(waves.size(), kMaxWaves) && !full; ++i) {
        // A wave of another shape is left out; the others keep their numbers.
        if (!waves[i].is_object()) continue;
        text << "---------- Wave " << i + 1 << " ----------\n";
        const json* enemies = member(waves[i], "enemies");
        if (!enemies || !enemies->is_array()) continue;
        cut = cut || enemies->size() > kMaxEnemies;
        for (std::size_t e = 0; e < std::min(enemies->size(), kMaxEnemies) && !full; ++e) {
            if ((*enemies)[e].is_object()) describe_enemy(text, (*enemies)[e], names);
            full = text.tellp() > static_cast<std::streamoff>(kMaxTextBytes);
        }
    }
    cut = cut || full;
    std::string shown = text.str();
    if (!cut) return shown;
    // Whole lines only, so no character is split either.
    shown.resize(shown.size() > kMaxTextBytes ? shown.rfind('\n', kMaxTextBytes) + 1 : shown.size());
    return shown + "(the page shows at most " + std::to_string(kMaxWaves) + " waves, " + std::to_string(kMaxEnemies) +
           " enemies a wave and " + std::to_string(kMaxTextBytes / 1024) + " KB of text; the rest is left out)\n";
}

void GameInformationView::layout() {
    information_.reset();
    if (const auto save = qn::Application::instance().information()) {
        const auto found = save->find(kWavesKey);
        const std::string* cache = found == save->end() ? nullptr : found->second.get_if<std::string>();
        if (cache) information_ = readWaves(*cache);
    }

    content_ = std::make_shared<ui::TextView>(view()->bounds());
    content_->set_scroll_enabled(true);
    view()->add_subview(content_);
    if (information_) content_->set_text(describe(*information_, name_map_));
}
