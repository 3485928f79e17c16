/*
 * Lists the interface text keys once and expands the list twice: into one string_view constant per
 * key, spelled as its own name, and into kTextKeys, an array of every key in list order. Adding a
 * key to QN_TEXT_KEYS gives it both a constant and an array slot. Inserting one before others
 * shifts the positions of those after it in kTextKeys.
 */
#pragma once

#include <array>
#include <string_view>

// The keys of the interface texts, in table order. Each key's text is its
// own name, so a label can be looked up by the constant or by its spelling.
#define QN_TEXT_KEYS(X)                                                                                      \
    X(KeyAuto) X(KeyOnce) X(KeyCancel) X(KeyParallel) X(KeyPowerful) X(KeyWeatheredRunes) X(KeyPuzzleFrame)  \
    X(KeyPersonate) X(KeyKeepEnchantedRunes) X(KeyAutoSkipDialog) X(KeyAutoSkipObstacle) X(KeyPADWEnbale)   \
    X(KeyAvoidTrail) X(KeyStableCombo) X(KeyDynamicAnalysis) X(KeyFrozenRunes) X(KeyBoundaryRevolution)     \
    X(KeyMonochromeRunes) X(KeyBabylon) X(KeyPlanningMode) X(KeyDebugMode) X(KeyAllowExtendDir)             \
    X(KeyPriority) X(KeyReserve) X(KeyExecutionTimes) X(KeyStartCoordinate) X(KeyLeftBottom)                \
    X(KeyRightBottom) X(KeyTypeEmpty) X(KeyTypeHeart) X(KeyTypeWater) X(KeyTypeFire) X(KeyTypeForest)       \
    X(KeyTypeLight) X(KeyTypeDark) X(KeyRestore) X(KeySave) X(KeySettingInitialization) X(KeyAutoReserved) \
    X(KeyPatternType) X(KeyPatternAuto) X(KeyPatternSingle) X(KeyPatternFour) X(KeyPatternMultiple)         \
    X(KeyPattern6Row) X(KeyPattern8Row) X(KeyShortCombo) X(KeyAmelioration) X(KeyDragonaryCraft) X(KeyDCBB) \
    X(KeyDCPC) X(KeyDCSD) X(KeyDCST) X(KeyDCAM) X(KeyDCJS) X(KeyDCDissolvedRunes) X(KeyFirstDissolvedRunes) \
    X(KeyQMenu) X(KeySimulate) X(KeyBoundaryBreaking) X(KeyMaskedBoard) X(KeySmokeClean) X(KeyTouchTest)    \
    X(KeyGameExit) X(KeyGameSave) X(KeyGameRestore) X(KeyDonate) X(KeyPage) X(KeySimForbid)                 \
    X(KeySimPuzzleFrame) X(KeySimPath) X(KeySimBackground) X(KeySimInvertedColor) X(KeySimRestore)          \
    X(KeySimClear) X(KeySimPlayback) X(KeySimPlanning) X(KeySimContinuePlanning) X(KeySimGo) X(KeySimClose)

// #name turns the argument into a string literal, so KeyAuto becomes "KeyAuto".
#define QN_DECLARE_TEXT_KEY(name) inline constexpr std::string_view name = #name;
// One inline constexpr definition per key; inline lets every file that includes this one share a
// single definition.
QN_TEXT_KEYS(QN_DECLARE_TEXT_KEY)
#undef QN_DECLARE_TEXT_KEY

#define QN_LIST_TEXT_KEY(name) name,
inline constexpr std::array kTextKeys{QN_TEXT_KEYS(QN_LIST_TEXT_KEY)};
#undef QN_LIST_TEXT_KEY
