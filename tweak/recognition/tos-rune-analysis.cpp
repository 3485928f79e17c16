/*
 * Recognises TOS cells in two steps: colour rows registered by setup_base are tried through
 * first_match, and only a cell no row matches goes on to template scoring. The constructor reads
 * the archive from "tos.json", and setup_templates builds one RuneFilter per decoded image into
 * six lists, with the rune fixed by the key's family and state word. Scoring walks the consulted
 * lists in a fixed order, stops at the first score above kDecide and otherwise keeps the best
 * candidate.
 */
#include "tweak/recognition/tos-rune-analysis.h"

#include "tweak/model/settings.h"
#include "tweak/recognition/color-row.h"
#include "tweak/recognition/templates.h"

#include <algorithm>

namespace qn {

namespace {

using namespace color_rows;
using enum RuneType;
using enum PriorityType;

// Rows 13 and 14 overlap, and so do rows 9 and 23: the earlier row wins.
constexpr Row kColorRows[] = {
    {{10, 14.5, 18}, {12, 16.5, 19.5}, Rune(Water, Reserve, false, true)}, // 0
    {{12, 15.5, 18.5}, {12.5, 16.5, 19.5}, Rune(Water, Reserve, false, true)}, // 1
    {{25.5, 4.5, 0.5}, {26.5, 5, 1.5}, Rune(Fire, Reserve, false, true)}, // 2
    {{1.5, 21.5, 5}, {3, 23, 6.5}, Rune(Wood, Reserve, false, true)}, // 3
    {{22, 16.5, 2.5}, {23.5, 18.5, 5.5}, Rune(Light, Reserve, false, true)}, // 4
    {{17, 4.5, 19.5}, {19, 5.5, 21.5}, Rune(Dark, Reserve, false, true)}, // 5
    {{30, 15, 24.5}, {31, 16.5, 26}, Rune(Heart, Reserve, false, true)}, // 6
    {{11.5, 14, 15.5}, {13, 15.5, 17}, Rune(Water, Priority, false, true)}, // 7
    {{14.5, 11, 10.5}, {15, 11.5, 12}, Rune(Fire, Priority, false, true)}, // 8
    {{8.5, 12, 8.5}, {9.5, 13, 9.5}, Rune(Wood, Priority, false, true)}, // 9
    {{11.5, 10, 6.5}, {12, 10.5, 7}, Rune(Light, Priority, false, true)}, // 10
    {{18.5, 16, 20}, {20, 17, 21}, Rune(Dark, Priority, false, true)}, // 11
    {{20.5, 16.5, 20.5}, {22, 18, 22}, Rune(Heart, Priority, false, true)}, // 12
    {{14.5, 18, 20}, {15.5, 19, 20.5}, Rune(Water, Reserve, true, false)}, // 13
    {{13.5, 18, 20.5}, {15.5, 19.5, 21.5}, Rune(Water, Reserve, true, true)}, // 14
    {{29.5, 9, 2.5}, {30.5, 10, 3}, Rune(Fire, Reserve, true, true)}, // 15
    {{1, 24, 5.5}, {1.5, 25.5, 6.5}, Rune(Wood, Reserve, true, true)}, // 16
    {{31.5, 24.5, 27.5}, {32, 25.5, 28.5}, Rune(Heart, Reserve, true, true)}, // 17
    {{25.5, 6.5, 3.5}, {26, 7, 4}, Rune(Fire, Normal, false, false)}, // 18
    {{22.5, 18, 6}, {23, 18.5, 6.5}, Rune(Light, Normal, false, false)}, // 19
    {{17.5, 7, 20}, {18, 7.5, 20.5}, Rune(Dark, Normal, false, false)}, // 20
    {{29.5, 17, 25.5}, {30, 17.5, 26}, Rune(Heart, Normal, false, false)}, // 21
    {{30, 24.5, 27}, {30.5, 25, 27.5}, Rune(Heart, Normal, true, false)}, // 22
    {{8, 11.5, 9.5}, {9.5, 13, 11}, Rune(Question, Normal, false, true)}, // 23
};

// A score above this ends the search at once with that filter's rune, before any later list is
// scored.
constexpr double kDecide = 0.99;
// A lower score above this only makes a candidate; the best candidate is used when nothing
// decides.
constexpr double kCandidate = 0.97;
// Only the lightning list accepts candidates from this lower bound.
constexpr double kLightningCandidate = 0.95;

// One state word: the key suffix, the rune type it gives, and whether it is the enchanted form.
struct StateWord {
    const char* word;
    RuneType type;
    bool enchanted;
};

// Key order within a family.
constexpr StateWord kStateWords[] = {
    {"water", Water, false},     {"fire", Fire, false},       {"forest", Wood, false},
    {"light", Light, false},     {"dark", Dark, false},       {"heart", Heart, false},
    {"water_ex", Water, true},   {"fire_ex", Fire, true},     {"forest_ex", Wood, true},
    {"light_ex", Light, true},   {"dark_ex", Dark, true},     {"heart_ex", Heart, true},
    {"question", Question, false},
};

} // namespace

// set_json_file has to come before setup_templates, which reads every template key from this
// archive.
TOSRuneAnalysis::TOSRuneAnalysis(GameType game) : RuneAnalysis(game) {
    archive.set_json_file("tos.json");
    setup_base();
    setup_templates();
}

TOSRuneAnalysis::~TOSRuneAnalysis() = default;

// Counts filters across all six lists, so a key refused by the caps or an image that failed to
// decode adds nothing.
std::size_t TOSRuneAnalysis::templates() const {
    return normal_runes.size() + mono_runes.size() + freeze_runes.size() + sp_runes.size() + burn_runes.size() +
           lightning_runes.size();
}

void TOSRuneAnalysis::setup_base() { add_rows(*this, kColorRows); }

// Builds the filters. A family names its list, its key part and a range of state words, and fixes
// the priority, movable flag and addition type of every rune it gives.
void TOSRuneAnalysis::setup_templates() {
    struct Family {
        std::vector<RuneFilter>* list;
        const char* name;
        int first_word; // 1-based, inclusive
        int last_word;
        bool frozen; // every word gives a frozen rune
        RuneAdditionType addition;
        PriorityType priority;
        bool movable;
    };
    using Add = RuneAdditionType;
    // Families in consultation order within each list.
    const Family families[] = {
        {&normal_runes, "normal", 7, 13, false, Add::Normal, Reserve, true},
        {&normal_runes, "forbid", 1, 13, false, Add::Normal, Priority, false},
        {&mono_runes, "mono", 1, 13, false, Add::Monochrome, Reserve, true},
        {&freeze_runes, "freeze.0", 1, 13, false, Add::Freeze, Priority, true},
        {&freeze_runes, "freeze.1", 1, 13, true, Add::Freeze, Reserve, true},
        {&freeze_runes, "freeze.2", 1, 13, true, Add::Freeze, Reserve, true},
        {&freeze_runes, "freeze.3", 1, 13, true, Add::Freeze, Reserve, true},
        {&sp_runes, "laser.h", 1, 13, false, Add::Special, Reserve, false},
        {&sp_runes, "laser.v", 1, 13, false, Add::Special, Reserve, false},
        {&sp_runes, "lock", 1, 6, false, Add::Special, Priority, true},
        {&sp_runes, "rust", 1, 13, false, Add::Special, Reserve, false},
        {&burn_runes, "burn", 1, 13, false, Add::Burn, Reserve, false},
        {&lightning_runes, "lightning.main", 1, 13, false, Add::Lighting, Priority, false},
        {&lightning_runes, "lightning.side", 1, 13, false, Add::Lighting, Reserve, true},
    };
    // Families are walked in table order, so families that share a list (normal and forbid, the
    // four freeze levels) are also scored in this order.
    for (const Family& family : families) {
        // The range picks words by 1-based position: "normal" with 7 to 13 loads only the six _ex
        // words and "question", and "lock" with 1 to 6 loads only the six plain words.
        for (int n = family.first_word; n <= family.last_word; ++n) {
            const StateWord& word = kStateWords[n - 1];
            // A frozen family replaces the word's type with Frozen but keeps its enchanted flag;
            // priority and movable come from the family, not from the word.
            Rune rune(family.frozen ? Frozen : word.type, family.priority, word.enchanted, family.movable);
            rune.addition_type = family.addition;
            // Keys read "tos.runes.<family>.<word>"; for example, family "freeze.1" with word 8
            // gives "tos.runes.freeze.1.forest_ex", and every decoded image under that key becomes
            // a filter carrying the same rune.
            for (auto& compare :
                 load_templates(archive, std::string("tos.runes.") + family.name + "." + word.word, template_count_))
                family.list->emplace_back(std::move(compare), rune);
        }
    }
}

// A matching colour row settles the rune; the templates are scored only when no row matches.
void TOSRuneAnalysis::handle_analysis(const BlockTrait& trait, Rune& rune) const {
    if (!first_match(trait, rune)) process_image_analysis(trait, rune);
}

void TOSRuneAnalysis::process_image_analysis(const BlockTrait& trait, Rune& rune) const {
    // The switches are read on every call, so changing one alters which lists the next cell is
    // scored against without reloading templates.
    const GameSettings& settings = g_game_settings;
    // Stage order is scoring order: normal, special, then the switch-controlled lists; the filters
    // of a list that is not consulted are never scored.
    const struct {
        const std::vector<RuneFilter>& list;
        bool consulted;
        double candidate;
    } stages[] = {
        {normal_runes, true, kCandidate},
        {sp_runes, true, kCandidate},
        {mono_runes, settings.tos.monochrome, kCandidate},
        {freeze_runes, settings.tos.frozen_runes, kCandidate},
        {burn_runes, settings.dynamic_analysis, kCandidate},
        {lightning_runes, settings.dynamic_analysis, kLightningCandidate},
    };

    std::vector<ImageCompareResult> candidates;
    for (const auto& stage : stages) {
        if (!stage.consulted) continue;
        for (const RuneFilter& filter : stage.list) {
            const double score = filter.fuzzy_compare(trait);
            // The comparison is strict: a score of exactly 0.99 can only become a candidate.
            if (score > kDecide) {
                rune = filter.rune;
                return;
            }
            // For example, a lightning filter scoring 0.96 becomes a candidate, while the same
            // score in any other list is dropped.
            if (score > stage.candidate) candidates.emplace_back(filter.rune, score);
        }
    }
    // max_element keeps the first of equal scores.
    if (!candidates.empty()) rune = *std::max_element(candidates.begin(), candidates.end())->rune;
}

std::shared_ptr<RuneAnalysis> factory_tos_rune_analysis() { return std::make_shared<TOSRuneAnalysis>(GameType::TOS); }

} // namespace qn
