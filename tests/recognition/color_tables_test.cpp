/*
 * Checks each game's colour classification table against a witness file, where every line names a
 * game, a list of screen classes, a colour and the rune that colour must yield. Also checks the
 * rule count and game reported by each factory, the colours whose result depends on the screen
 * class, and that the class is read only while an analysis is built. The factories read
 * g_app_settings.screen_class, so each test sets it before calling one and TearDown returns it to
 * 0.
 */
#include "tweak/model/settings.h"
#include "tweak/recognition/color-rune-analyses.h"
#include "tweak/recognition/tos-rune-analysis.h"
#include "tests/recognition/support/cells.h"
#include "tests/recognition/support/device_bundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qn;
using test::cell_with_color;

using Factory = std::function<std::shared_ptr<RuneAnalysis>()>;

// Maps game names as written in the witness file to their factories; built once, on the first
// call.
const std::map<std::string, Factory>& factories() {
    static const std::map<std::string, Factory> table = {
        {"KMA", factory_kma_rune_analysis},
        {"MASM", factory_masm_rune_analysis},
        {"PAD", factory_pad_rune_analysis},
        {"PAD7x6", factory_pad7x6_rune_analysis},
        {"PAD5x4", factory_pad5x4_rune_analysis},
        {"PADW", factory_padw_rune_analysis},
        {"SANGO", factory_sango_rune_analysis},
        {"SANGOPUZZLE", factory_sangopuzzle_rune_analysis},
        {"TOS", factory_tos_rune_analysis},
    };
    return table;
}

// One line of the witness file.
struct Witness {
    std::string game;
    // Parsed from a comma list, e.g. "1,5,7" gives {1, 5, 7}.
    std::vector<int> screen_classes;
    std::string kind; // "only" or "both"
    int row = 0;
    RGB color;
    Rune rune;
    // The raw line, kept for failure messages.
    std::string line;
};

// Reads whitespace-separated fields in this order: game, class list, kind, row, r, g, b, type,
// addition, priority, enchanted, movable. Blank lines and lines starting with '#' are skipped. A
// missing file yields an empty vector, which the size assertion in the test catches.
std::vector<Witness> read_witnesses() {
    std::ifstream file(std::string(QN_RECOGNITION_DATA) + "/color-witnesses.txt");
    std::vector<Witness> witnesses;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Witness w;
        std::string classes;
        int type = 0, addition = 0, priority = 0, enchanted = 0, movable = 0;
        fields >> w.game >> classes >> w.kind >> w.row >> w.color.r >> w.color.g >> w.color.b >> type >> addition >>
            priority >> enchanted >> movable;
        // A short or malformed line is reported but still added with whatever fields were parsed.
        if (!fields) ADD_FAILURE() << "unreadable witness: " << line;
        std::istringstream list(classes);
        // std::stoi throws on an entry that is not a number, which aborts the test.
        for (std::string c; std::getline(list, c, ',');) w.screen_classes.push_back(std::stoi(c));
        // Any nonzero enchanted or movable value counts as true.
        w.rune = Rune(static_cast<RuneType>(type), static_cast<PriorityType>(priority), enchanted != 0, movable != 0);
        w.rune.addition_type = static_cast<RuneAdditionType>(addition);
        w.line = line;
        witnesses.push_back(w);
    }
    return witnesses;
}

class ColorTables : public ::testing::Test {
protected:
    void TearDown() override { g_app_settings.screen_class = 0; }

    // The TOS classifier reads the resource bundle: an empty one here.
    test::DeviceBundle bundle;
};

TEST_F(ColorTables, EveryWitnessClassifiesAsItsRowSaysOnEveryScreenClass) {
    const std::vector<Witness> witnesses = read_witnesses();
    // More than 400 witnesses guards against a missing or cut-short file.
    ASSERT_GT(witnesses.size(), 400u);
    // Built once per game and screen class.
    std::map<std::pair<std::string, int>, std::shared_ptr<RuneAnalysis>> built;
    for (const Witness& w : witnesses) {
        ASSERT_TRUE(factories().count(w.game)) << w.line;
        for (const int screen_class : w.screen_classes) {
            // operator[] inserts a null pointer on the first visit of a (game, class) pair, which
            // triggers the build below.
            auto& analysis = built[{w.game, screen_class}];
            if (!analysis) {
                // The class is set before the factory runs because the tables are chosen while
                // constructing, as the last test shows.
                g_app_settings.screen_class = static_cast<std::uint8_t>(screen_class);
                analysis = factories().at(w.game)();
            }
            Rune rune;
            analysis->analysis(cell_with_color(w.color), rune);
            SCOPED_TRACE("screen class " + std::to_string(screen_class) + ": " + w.line);
            test::expect_same_rune(rune, w.rune);
        }
    }
}

// Counts include the rows that depend on screen class, e.g. PAD has 59 rules at class 1 but 60 at
// classes 7 and 8.
TEST_F(ColorTables, RowCountsAndGameBytes) {
    const struct {
        Factory factory;
        std::uint8_t screen_class;
        std::size_t rows;
        GameType game;
    } cases[] = {
        {factory_kma_rune_analysis, 0, 15, GameType::KMA},
        {factory_masm_rune_analysis, 0, 6, GameType::MASM},
        {factory_pad_rune_analysis, 1, 59, GameType::PAD},
        {factory_pad_rune_analysis, 7, 60, GameType::PAD},
        {factory_pad_rune_analysis, 8, 60, GameType::PAD},
        {factory_pad7x6_rune_analysis, 0, 50, GameType::PAD7x6},
        {factory_pad5x4_rune_analysis, 0, 50, GameType::PAD5x4},
        {factory_padw_rune_analysis, 0, 9, GameType::PADW},
        {factory_sango_rune_analysis, 3, 9, GameType::SANGO},
        {factory_sangopuzzle_rune_analysis, 0, 18, GameType::SANGOPUZZLE},
        {factory_tos_rune_analysis, 0, 24, GameType::TOS},
    };
    for (const auto& c : cases) {
        g_app_settings.screen_class = c.screen_class;
        const auto analysis = c.factory();
        EXPECT_EQ(analysis->rules().size(), c.rows) << static_cast<int>(c.game);
        EXPECT_EQ(analysis->game(), c.game);
    }
}

// Probes classes 0 to 9: pad_extra is Poison only on 7 and 8, sango_narrow only on 1 and 5 to 8,
// and sango_everywhere on every class.
TEST_F(ColorTables, ScreenClassDependentColours) {
    const RGB pad_extra(14.5, 11.5, 16.0);
    const RGB sango_narrow(4.75, 4.75, 4.75);
    const RGB sango_everywhere(5.25, 5.25, 5.25);
    for (int screen_class = 0; screen_class <= 9; ++screen_class) {
        SCOPED_TRACE("screen class " + std::to_string(screen_class));
        g_app_settings.screen_class = static_cast<std::uint8_t>(screen_class);
        const auto pad = factory_pad_rune_analysis();
        const auto sango = factory_sango_rune_analysis();
        const bool large = screen_class == 7 || screen_class == 8;
        const bool narrow = screen_class == 1 || (screen_class >= 5 && screen_class <= 8);

        Rune rune;
        pad->analysis(cell_with_color(pad_extra), rune);
        EXPECT_EQ(rune.type, large ? RuneType::Poison : RuneType::Unknown);
        // The rune is reset between probes because an unmatched cell leaves the incoming rune
        // unchanged.
        rune = Rune();
        sango->analysis(cell_with_color(sango_narrow), rune);
        EXPECT_EQ(rune.type, narrow ? RuneType::Poison : RuneType::Unknown);
        rune = Rune();
        sango->analysis(cell_with_color(sango_everywhere), rune);
        EXPECT_EQ(rune.type, RuneType::Poison);
    }
}

TEST_F(ColorTables, ScreenClassIsReadOnlyWhileConstructing) {
    g_app_settings.screen_class = 7;
    const auto pad = factory_pad_rune_analysis();
    g_app_settings.screen_class = 1;
    Rune rune;
    pad->analysis(cell_with_color(RGB(14.5, 11.5, 16.0)), rune);
    // Built at class 7, the analysis keeps that class's extra row after the global changes to 1,
    // where a fresh analysis would leave this colour Unknown.
    EXPECT_EQ(rune.type, RuneType::Poison);
}

} // namespace
