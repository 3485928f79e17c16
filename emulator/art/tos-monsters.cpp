/*
 * Holds fixed TOS data, twelve monsters and three floors, each built once on first call as a
 * function-local static. It turns them into the two texts the emulated game and system read: a
 * floor's waves cache and the monster table.
 */
#include "emulator/art/tos-monsters.h"

#include <sstream>

namespace qn::emulator {

const std::vector<Monster>& tos_monsters() {
    // Every enemy and drop in tos_floors names an id from this list.
    static const std::vector<Monster> monsters{
        {101, "Tide Sprite", "Water Elemental"},   {102, "Ember Imp", "Fire Elemental"},
        {103, "Moss Golem", "Wood Elemental"},      {104, "Dawn Lynx", "Light Beast"},
        {105, "Dusk Bat", "Dark Beast"},            {106, "Heart Fairy", "Healer"},
        {201, "Coral Serpent", "Water Dragon"},     {202, "Cinder Drake", "Fire Dragon"},
        {203, "Thorn Wyvern", "Wood Dragon"},       {204, "Halo Knight", "Light Warrior"},
        {205, "Shade Reaper", "Dark Warrior"},      {301, "Rune Warden", "Floor Guardian"},
    };
    return monsters;
}

const std::vector<Floor>& tos_floors() {
    // Each enemy is given as monster, HP, attack, defense and drop, and every drop shown is the
    // enemy's own card. Ember Hall has three waves and the other floors two.
    static const std::vector<Floor> floors{
        {"Tidal Steps",
         {{{101, 1200, 300, 40, 101}, {102, 1100, 320, 35, std::nullopt}},
          {{201, 5400, 900, 120, std::nullopt}, {106, 800, 150, 20, 106}}}},
        {"Ember Hall",
         {{{102, 1300, 340, 45, std::nullopt}, {105, 1250, 360, 50, 105}, {103, 1500, 280, 60, std::nullopt}},
          {{202, 6100, 1020, 140, 202}},
          {{301, 12000, 1500, 260, 301}}}},
        {"Twilight Gate",
         {{{104, 1400, 330, 55, 104}, {105, 1400, 330, 55, std::nullopt}},
          {{204, 7000, 1100, 180, std::nullopt}, {205, 7000, 1180, 170, 205}}}},
    };
    return floors;
}

std::string floor_waves_cache(const Floor& floor) {
    std::string header = "floor:" + floor.name;
    // resize pads the header with dots, or cuts it, to exactly 32 characters: "floor:Tidal Steps"
    // is 17 characters, so 15 dots follow.
    header.resize(32, '.');
    std::ostringstream json;
    json << header << "[";
    for (std::size_t w = 0; w < floor.waves.size(); ++w) {
        // A comma goes before every wave but the first, and each wave is an object holding one
        // enemies array.
        json << (w ? "," : "") << R"({"enemies":[)";
        for (std::size_t e = 0; e < floor.waves[w].size(); ++e) {
            const Enemy& enemy = floor.waves[w][e];
            // The stats sit in an extras object under the keys HP, attack and defense.
            json << (e ? "," : "") << R"({"monsterId":)" << enemy.monster << R"(,"extras":{"HP":)" << enemy.hp
                 << R"(,"attack":)" << enemy.attack << R"(,"defense":)" << enemy.defense << "}";
            // lootItem appears only for an enemy with a drop; otherwise the key is left out.
            if (enemy.drop) json << R"(,"lootItem":{"card":{"monsterId":)" << *enemy.drop << "}}";
            json << "}";
        }
        json << "]}";
    }
    json << "]";
    return json.str();
}

std::string monster_table(const std::vector<Monster>& monsters) {
    std::ostringstream table;
    for (std::size_t i = 0; i < monsters.size(); ++i)
        table << i + 1 << ",tos.card." << monsters[i].id << "," << monsters[i].name << "," << monsters[i].kind << "\n";
    return table.str();
}

} // namespace qn::emulator
