/*
 * Tests the TOS rune classifier, mostly its template stage. ScriptedTOS opens the six protected
 * rule lists so a test can fill them with FixedScore comparators, whose scores sit exactly on the
 * thresholds; TOSTest::set_switches then toggles the monochrome, frozen and dynamic settings that
 * gate some lists. Other tests build real archives through DeviceBundle from the key table that
 * read_template_keys supplies. They check which key's rune a cell gets, the order keys are
 * consulted in, and how undecodable or over-cap templates are dropped with a log line. Each
 * fixture instance pushes and pops the game settings and starts with an empty bundle.
 */
#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/opencv/blob.h"
#include "qn/opencv/template-count.h"
#include "qn/platform/virtual/environment.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/tos-rune-analysis.h"
#include "tests/recognition/support/cells.h"
#include "tests/recognition/support/device_bundle.h"
#include "tests/recognition/support/template_keys.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace qn;
using test::cell_picture;
using test::cell_with_image;
using test::expect_same_rune;

// A comparator with a fixed score, to place scores exactly on the thresholds.
class FixedScore final : public Compare {
public:
    explicit FixedScore(double value) : score(value) {}
    // True above 0.98. The cases rely on fuzzy_compare, which returns the fixed score whatever the
    // cell is.
    bool operator==(const BlockTrait&) const override { return score > 0.98; }
    double fuzzy_compare(const BlockTrait&) const override { return score; }
    std::string msg() const override { return "fixed"; }

private:
    double score;
};

// The TOS classifier with rules placed by the test.
class ScriptedTOS : public TOSRuneAnalysis {
public:
    // Only these lists are opened, so the test can append rules to them by member pointer.
    ScriptedTOS() : TOSRuneAnalysis(GameType::TOS) {}
    using TOSRuneAnalysis::burn_runes;
    using TOSRuneAnalysis::freeze_runes;
    using TOSRuneAnalysis::lightning_runes;
    using TOSRuneAnalysis::mono_runes;
    using TOSRuneAnalysis::normal_runes;
    using TOSRuneAnalysis::sp_runes;
};

// All on by default; SetUp applies these defaults before every test.
struct Switches {
    bool monochrome = true;
    bool frozen = true;
    bool dynamic = true;
};

class TOSTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The push here is matched by the pop in TearDown, so a test's switch changes go no
        // further.
        g_game_settings.push();
        set_switches(Switches{});
    }
    void TearDown() override { g_game_settings.pop(); }

    static void set_switches(const Switches& switches) {
        g_game_settings.tos.monochrome = switches.monochrome;
        g_game_settings.tos.frozen_runes = switches.frozen;
        g_game_settings.dynamic_analysis = switches.dynamic;
    }

    platform::simulated::Environment env;
    // A fresh, empty bundle for each test, so a test without install_archive has no archive.
    test::DeviceBundle bundle;
};

// Distinct runes that tell the rules apart.
Rune marked(int mark) {
    // Rule i's rune differs by type (4 + i). For example, marked(0) is movable and not enchanted
    // with addition 0, while marked(1) is enchanted and not movable with addition 1.
    Rune rune(static_cast<RuneType>(4 + mark), PriorityType::Priority, mark % 2 == 1, mark % 3 == 0);
    rune.addition_type = static_cast<RuneAdditionType>(mark % 6);
    return rune;
}

TEST_F(TOSTest, TemplateStageThresholdsTiesEarlyExitAndSwitches) {
    using List = std::vector<RuneFilter> ScriptedTOS::*;
    const List normal = &ScriptedTOS::normal_runes, sp = &ScriptedTOS::sp_runes, mono = &ScriptedTOS::mono_runes,
               freeze = &ScriptedTOS::freeze_runes, burn = &ScriptedTOS::burn_runes,
               lightning = &ScriptedTOS::lightning_runes;
    struct Rule {
        List list;
        double score;
    };
    const Switches all_on;
    const struct {
        const char* name;
        std::vector<Rule> rules; // rule i assigns marked(i)
        Switches switches;
        // The cases pin the thresholds. A score above 0.99 decides and ends the stage, and 0.98 to
        // 0.99 only makes a candidate, the best kept and the earlier on a tie. 0.97 is a candidate
        // only in the lightning list.
        int expected; // index of the deciding rule, -1 for none
    } cases[] = {
        {"0.99 is only a candidate", {{normal, 0.99}, {normal, 0.985}}, all_on, 0},
        {"0.99 candidate loses to a later decision", {{normal, 0.99}, {sp, 0.9901}}, all_on, 1},
        {"0.97 is no candidate", {{normal, 0.97}}, all_on, -1},
        {"0.97 is a lightning candidate", {{lightning, 0.97}}, all_on, 0},
        {"0.95 is no lightning candidate", {{lightning, 0.95}}, all_on, -1},
        {"0.98 loses to a later 0.995", {{normal, 0.98}, {freeze, 0.995}}, all_on, 1},
        {"equal candidates: the earlier", {{normal, 0.98}, {sp, 0.98}}, all_on, 0},
        {"the best candidate", {{normal, 0.975}, {sp, 0.985}, {mono, 0.98}}, all_on, 1},
        {"first decision ends the stage", {{normal, 0.999}, {normal, 1.0}}, all_on, 0},
        {"normal before special", {{sp, 1.0}, {normal, 0.995}}, all_on, 1},
        {"special before monochrome", {{mono, 1.0}, {sp, 0.995}}, all_on, 1},
        {"monochrome before frozen", {{freeze, 1.0}, {mono, 0.995}}, all_on, 1},
        {"frozen before burning", {{burn, 1.0}, {freeze, 0.995}}, all_on, 1},
        {"burning before lightning", {{lightning, 1.0}, {burn, 0.995}}, all_on, 1},
        {"monochrome switch off", {{mono, 1.0}}, {false, true, true}, -1},
        {"frozen switch off", {{freeze, 1.0}}, {true, false, true}, -1},
        {"dynamic analysis off: no burning", {{burn, 1.0}}, {true, true, false}, -1},
        {"dynamic analysis off: no lightning", {{lightning, 1.0}}, {true, true, false}, -1},
        {"switches off: normal and special still", {{sp, 0.98}}, {false, false, false}, 0},
        {"no rules", {}, all_on, -1},
    };
    // A new classifier for each case, so rules from one case never carry into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTOS analysis;
        for (std::size_t i = 0; i < c.rules.size(); ++i)
            (analysis.*c.rules[i].list).emplace_back(std::make_shared<FixedScore>(c.rules[i].score), marked(static_cast<int>(i)));
        set_switches(c.switches);

        // The incoming rune differs from the default in every field, so a case expecting -1 shows
        // the rune left whole.
        Rune incoming(RuneType::Unknown, PriorityType::Reserve, true, true);
        incoming.addition_type = RuneAdditionType::Burn;
        Rune rune = incoming;
        // A black cell with no picture: only the scripted comparators, which ignore the cell, can
        // change the rune.
        analysis.analysis(test::cell_with_color(RGB(0.0, 0.0, 0.0)), rune);
        expect_same_rune(rune, c.expected < 0 ? incoming : marked(c.expected));
    }
}

// The place of a list in the template stage.
int consultation_rank(const std::string& list) {
    static const std::map<std::string, int> ranks = {{"normal_runes", 0}, {"sp_runes", 1},   {"mono_runes", 2},
                                                     {"freeze_runes", 3}, {"burn_runes", 4}, {"lightning_runes", 5}};
    // at throws for a list name not in the table, so a new list in the data file fails here.
    return ranks.at(list);
}

TEST_F(TOSTest, EveryKeyOfTheArchiveGivesItsRune) {
    const std::vector<test::KeyRune> keys = test::read_template_keys();
    // The key table holds 169 keys.
    ASSERT_EQ(keys.size(), 169u);
    std::vector<test::KeyTemplates> templates;
    // Seed 100 + i gives each key a picture that no other key's picture matches.
    for (std::size_t i = 0; i < keys.size(); ++i) templates.push_back({keys[i].key, {cell_picture(100 + i)}});
    bundle.install_archive(templates);
    const auto analysis = factory_tos_rune_analysis();

    for (const bool on : {true, false}) {
        set_switches({on, on, on});
        for (std::size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(keys[i].key + (on ? " with the switches on" : " with the switches off"));
            // With the switches off, only the normal and special lists, ranks 0 and 1, are
            // consulted; a key elsewhere must leave the default rune.
            const bool consulted = on || consultation_rank(keys[i].list) <= 1;
            Rune rune;
            analysis->analysis(cell_with_image(cell_picture(100 + i)), rune);
            expect_same_rune(rune, consulted ? keys[i].rune : Rune());
        }
    }
}

TEST_F(TOSTest, KeysAreConsultedInListOrderThenKeyOrder) {
    // Key i holds its own picture and that of key i + 1: a cell showing the
    // picture of key i + 1 goes to whichever of the two is consulted first.
    const std::vector<test::KeyRune> keys = test::read_template_keys();
    std::vector<test::KeyTemplates> templates;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        templates.push_back({keys[i].key, {cell_picture(100 + i)}});
        // The last key has no successor, so it holds only its own picture.
        if (i + 1 < keys.size()) templates.back().second.push_back(cell_picture(101 + i));
    }
    bundle.install_archive(templates);
    const auto analysis = factory_tos_rune_analysis();

    for (std::size_t i = 1; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].key);
        // Ranks that tie fall back to key order, which favours key i - 1. For example, key i - 1
        // in sp_runes (1) and key i in normal_runes (0) give false, and key i wins.
        const bool earlier_first = consultation_rank(keys[i - 1].list) <= consultation_rank(keys[i].list);
        Rune rune;
        analysis->analysis(cell_with_image(cell_picture(100 + i)), rune);
        expect_same_rune(rune, earlier_first ? keys[i - 1].rune : keys[i].rune);
    }
}

TEST_F(TOSTest, ColourRowsComeBeforeTemplates) {
    bundle.install_archive({{"tos.runes.normal.water_ex", {cell_picture(1)}}});
    const auto analysis = factory_tos_rune_analysis();
    BlockTrait cell = cell_with_image(cell_picture(1));
    cell.color() = RGB(15.0, 18.5, 20.5); // rows 13 and 14: row 13 decides
    Rune rune;
    analysis->analysis(cell, rune);
    // Water as the colour row gives it, not the rune of the water_ex template that the same cell
    // also matches.
    expect_same_rune(rune, Rune(RuneType::Water, PriorityType::Reserve, true, false));
}

TEST_F(TOSTest, TemplateThatDoesNotDecodeIsDroppedWithALogLine) {
    bundle.install_archive({{"tos.runes.normal.fire_ex", {cell_picture(1), cell_picture(2)}}});
    nlohmann::json archive = nlohmann::json::parse(std::ifstream(bundle.file("tos.json")));
    auto& list = archive["tos"]["runes"]["normal"]["fire_ex"]["array"];
    // An extra entry is put before the two good templates; the test name states it does not
    // decode.
    list.insert(list.begin(), "AAAA");
    std::ofstream(bundle.file("tos.json")) << archive.dump();

    // Debug logging is on only while the archive loads, so the dropped template's line is written.
    fundamental::Debug::instance().set_enable(true);
    const auto analysis = factory_tos_rune_analysis();
    fundamental::Debug::instance().set_enable(false);
    bool logged = false;
    for (const std::string& line : env.log.lines())
        logged = logged || line.find("tos.runes.normal.fire_ex") != std::string::npos;
    EXPECT_TRUE(logged);

    // Both good templates of the key still give enchanted Fire after the bad one is dropped.
    for (const std::uint64_t seed : {1, 2}) {
        Rune rune;
        analysis->analysis(cell_with_image(cell_picture(seed)), rune);
        EXPECT_EQ(rune.type, RuneType::Fire);
        EXPECT_TRUE(rune.enchanted);
    }
}

// Matching work is bounded at load: a key may give 64 templates and the
// archive 2048 in all; a key past either gives none, with one line that
// names it, and the keys before it keep theirs.
TEST_F(TOSTest, TemplatesPastACapAreRefusedNamingTheKey) {
    const std::vector<test::KeyRune> keys = test::read_template_keys();
    // The first `full` keys with 64 templates of `size` each, then the next
    // with `last`.
    const auto archive = [&](std::size_t full, std::size_t last, cv::Size size) {
        // One blob of the chosen size, repeated wherever a template is needed.
        const std::string blob = opencv::cv2str(cv::Mat(size, CV_8UC4, cv::Scalar::all(9)));
        nlohmann::json document = nlohmann::json::object();
        for (std::size_t i = 0; i <= full; ++i) {
            nlohmann::json* node = &document;
            // Indexing a missing member creates an object, so each dotted part of the key becomes
            // one nested level.
            for (const std::string& part : fundamental::string::split(keys[i].key, '.')) node = &(*node)[part];
            (*node)["array"] = std::vector<std::string>(i < full ? opencv::kMaxTemplatesPerKey : last, blob);
        }
        std::ofstream(bundle.file("tos.json")) << document.dump();
    };
    const std::string first = "image archive key tos.runes.normal.water_ex";
    const cv::Size cell(8, 8);
    const cv::Size widest(32, 32);
    const struct {
        const char* name;
        std::size_t full, last;
        cv::Size size;
        std::size_t taken;
        std::string line; // empty: none
    } cases[] = {
        {"a key at its cap", 0, 64, cell, 64, ""},
        {"a key past it", 0, 65, cell, 0, first + " holds 65 templates, more than the 64 a key may hold: refused"},
        {"the archive at its cap", 31, 64, cell, 2048, ""},
        {"one template past it", 32, 1, cell, 2048,
         "image archive key " + keys[32].key +
             " holds 1 template, past the 2048 an archive may hold in all after the 2048 before it: refused"},
        {"a template as wide as a template may be", 0, 1, {32, 1}, 1, ""},
        {"a template wider", 0, 1, {33, 1}, 0,
         first + " holds a template of 33x1 pixels, more than the 32 a side a template may have: refused"},
        {"a template higher", 0, 1, {1, 33}, 0,
         first + " holds a template of 1x33 pixels, more than the 32 a side a template may have: refused"},
        {"the archive at its pixels", 1, 64, widest, 128, ""},
        {"one pixel past them", 2, 1, widest, 128,
         "image archive key " + keys[2].key +
             " holds 1 template of 1024 pixels, past the 131072 pixels an archive may hold in all after the 131072 "
             "before it: refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        archive(c.full, c.last, c.size);
        // Cleared first, so only lines from this load are counted.
        env.log.clear();
        // Built directly for each case, so it reads the archive just written.
        const auto analysis = std::make_shared<TOSRuneAnalysis>(GameType::TOS);
        EXPECT_EQ(analysis->templates(), c.taken);
        const auto lines = env.log.lines();
        // Exactly one line when a refusal is expected and none otherwise. ends_with ignores
        // whatever prefix the log adds.
        ASSERT_EQ(lines.size(), c.line.empty() ? 0u : 1u);
        for (const std::string& line : lines) EXPECT_TRUE(line.ends_with(c.line)) << line;
    }
}

TEST_F(TOSTest, WithoutArchiveTemplatesFindNothing) {
    const auto analysis = factory_tos_rune_analysis();
    Rune rune;
    analysis->analysis(cell_with_image(cell_picture(1)), rune);
    expect_same_rune(rune, Rune());
    // The colour row still decides with no archive, and overwrites the default rune left by the
    // call above.
    analysis->analysis(test::cell_with_color(RGB(11.0, 15.5, 18.75)), rune); // colour row 0
    expect_same_rune(rune, Rune(RuneType::Water, PriorityType::Reserve, false, true));
}

TEST_F(TOSTest, EmptyCellSampleIsNoMatch) {
    bundle.install_archive({{"tos.runes.normal.water_ex", {cell_picture(1)}}});
    const auto analysis = factory_tos_rune_analysis();
    Rune rune;
    // A black colour with no picture gives the default rune, even with a template installed.
    analysis->analysis(test::cell_with_color(RGB(0.0, 0.0, 0.0)), rune);
    expect_same_rune(rune, Rune());
}

} // namespace
