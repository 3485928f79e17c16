#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qn::emulator {

// A monster of the TOS game: its card number, name and kind.
struct Monster {
    std::uint32_t id = 0;
    std::string name;
    std::string kind;
};

struct Enemy {
    std::uint32_t monster = 0;
    long hp = 0;
    long attack = 0;
    long defense = 0;
    // The card the enemy drops, if any.
    std::optional<std::uint32_t> drop{};
};

struct Floor {
    std::string name;
    std::vector<std::vector<Enemy>> waves;
};

const std::vector<Monster>& tos_monsters();
const std::vector<Floor>& tos_floors();

// The game's cache of the floor being played, as its save keeps it: a
// 32-character header, then the waves as JSON.
std::string floor_waves_cache(const Floor& floor);

// The monster table the system reads from its bundle: one line per
// monster, "<n>,tos.card.<id>,<name>,<kind>".
std::string monster_table(const std::vector<Monster>& monsters);

} // namespace qn::emulator
