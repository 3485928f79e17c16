/*
 * Checks the four static text tables against the key list kTextKeys and against each other. Every
 * table must hold one non-empty text per key in key order, and that order lets later tests compare
 * rows by index. Further tests pin the bracketed game tags, rows where the translations differ,
 * exactly which Japanese texts stay in English, and a sample of English texts.
 */
#include "tweak/interface/language-tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace {

namespace language = qn::language;

// Pairs a table with its name for failure messages.
struct Named {
    const char* name;
    const language::Table& table;
};

const Named all_tables[] = {
    {"english", language::english},
    {"traditional_chinese", language::traditional_chinese},
    {"simplified_chinese", language::simplified_chinese},
    {"japanese", language::japanese},
};

// Linear search by key; each caller passes a key from kTextKeys, which the first test checks every
// table holds.
std::string_view text_of(const language::Table& table, std::string_view key) {
    return std::find_if(table.begin(), table.end(), [&](const language::Text& entry) { return entry.key == key; })
        ->text;
}

TEST(LanguageTables, EveryTableHasOneTextPerKeyInKeyOrder) {
    for (const auto& [name, table] : all_tables) {
        for (std::size_t i = 0; i < kTextKeys.size(); ++i) {
            // Rows are compared by position, so a table holding the same pairs in another order
            // fails; row numbers in messages count from 1.
            EXPECT_EQ(table[i].key, kTextKeys[i]) << name << " row " << i + 1;
            EXPECT_FALSE(table[i].text.empty()) << name << " " << kTextKeys[i];
        }
    }
}

TEST(LanguageTables, GameNamesInBracketsStayInLatinLetters) {
    for (const auto& entry : language::english) {
        for (const std::string_view game : {" (TOS)", " (PAD)"}) {
            // For each English text ending in " (TOS)" or " (PAD)", every table's text for that
            // key must end the same way, as "Skip Obstacle (TOS)" does in Japanese.
            if (!entry.text.ends_with(game)) continue;
            for (const auto& [name, table] : all_tables) {
                EXPECT_TRUE(text_of(table, entry.key).ends_with(game)) << name << " " << entry.key;
            }
        }
    }
}

TEST(LanguageTables, TheRowsThatShowHowTheTranslationsDiffer) {
    struct Row {
        std::string_view key, traditional, simplified, japanese;
    };
    // Each row fixes one key's text in all three translations at once, so a change to any one
    // column shows up here.
    const Row rows[] = {
        {KeyAuto, "自動", "自动", "自動"},
        {KeyOnce, "單次", "单次", "一度"},
        {KeyCancel, "取消", "取消", "停止"},
        {KeyPersonate, "擬人化轉珠", "拟人化转珠", "擬人化"},
        {KeyAutoSkipObstacle, "忽略單排燃燒(雷射) (TOS)", "忽略单排燃烧(雷射) (TOS)", "Skip Obstacle (TOS)"},
        {KeyAvoidTrail, "燃燒(腐蝕)路徑 (TOS)", "燃烧(腐蚀)路径 (TOS)", "Burn path (TOS)"},
        {KeyStableCombo, "只計首消", "只计首消", "最初の除去を数える"},
        {KeyAllowExtendDir, "斜轉", "斜转", "8-dir"},
        {KeyExecutionTimes, "執行次數", "执行次数", "実行時間"},
        {KeyTypeDark, "暗", "暗", "闇"},
        {KeyRestore, "預設值", "预设值", "Default"},
        {KeyPatternSingle, "單體", "单体", "三連"},
        {KeyPatternFour, "四消", "四消", "四連"},
        {KeyPatternMultiple, "全體", "全体", "五連"},
        {KeyPattern6Row, "六消橫排", "六消橫排", "六連 列"},
        {KeyShortCombo, "二消", "二消", "2 aligned Runestones"},
        {KeyDCBB, "主角", "主角", "BB"},
        {KeyDCST, "破碎", "破碎", "ST"},
        {KeyMaskedBoard, "全盤問號 (TOS)", "全盘问号 (TOS)", "All Question Rune (TOS)"},
        {KeySimGo, "執行", "执行", "実行"},
        {KeyAutoReserved, "自動保留", "自动保留", "Auto reserved"},
        {KeyPADWEnbale, "PADW (PAD)", "PADW (PAD)", "PADW (PAD)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(text_of(language::traditional_chinese, row.key), row.traditional) << row.key;
        EXPECT_EQ(text_of(language::simplified_chinese, row.key), row.simplified) << row.key;
        EXPECT_EQ(text_of(language::japanese, row.key), row.japanese) << row.key;
    }
}

TEST(LanguageTables, JapaneseKeepsTheEnglishTextExactlyWhereItHasNoTranslation) {
    const std::set<std::string_view> kept_in_english{
        KeyPowerful, KeyKeepEnchantedRunes, KeyAutoSkipDialog, KeyAutoSkipObstacle, KeyPADWEnbale,
        KeyDynamicAnalysis, KeyFrozenRunes, KeyBoundaryRevolution, KeyMonochromeRunes, KeyBabylon,
        KeyAllowExtendDir, KeyStartCoordinate, KeyLeftBottom, KeyRightBottom, KeyRestore,
        KeySave, KeySettingInitialization, KeyShortCombo, KeyAmelioration, KeyDragonaryCraft,
        KeyDCBB, KeyDCPC, KeyDCSD, KeyDCST, KeyDCAM,
        KeyDCJS, KeyDCDissolvedRunes, KeyFirstDissolvedRunes, KeyQMenu, KeySimulate,
        KeyBoundaryBreaking, KeySmokeClean, KeyTouchTest, KeyGameExit, KeyGameSave,
        KeyGameRestore, KeyDonate, KeyPage, KeySimForbid, KeySimPuzzleFrame,
        KeySimPath, KeySimBackground, KeySimInvertedColor, KeySimRestore, KeySimClear,
        KeySimPlayback, KeySimPlanning, KeySimContinuePlanning, KeySimClose,
    };
    for (std::size_t i = 0; i < kTextKeys.size(); ++i) {
        // Compares by index, relying on the shared key order, and requires equality exactly for
        // the listed keys: a new Japanese text equal to the English, or a listed one that gets
        // translated, both fail.
        const bool same = language::japanese[i].text == language::english[i].text;
        EXPECT_EQ(same, kept_in_english.contains(kTextKeys[i])) << kTextKeys[i];
    }
}

TEST(LanguageTables, EnglishTextsAreExactlyTheDesignedOnes) {
    const language::Text samples[] = {
        {KeyAutoReserved, "Auto reserveds"},
        {KeyMonochromeRunes, "Mono Chrome Runes (TOS)"},
        {KeyPersonate, "Verisimilitude Move"},
        {KeyAllowExtendDir, "8-dir"},
        {KeyPADWEnbale, "PADW (PAD)"},
        {KeyTypeEmpty, "No"},
        {KeyRestore, "Default"},
        {KeyDCDissolvedRunes, "Dragonary Craft allow dissolved runes"},
    };
    // Compared exactly, spelling included, so any rewording of these texts must change this list
    // too.
    for (const auto& [key, text] : samples) EXPECT_EQ(text_of(language::english, key), text) << key;
}

} // namespace
