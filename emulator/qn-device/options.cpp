/*
 * Turns the program's words into DeviceOptions and writes the help text. Small helpers parse a
 * number strictly, read a pair of fill rates, and type a `--pref` value by the type of that key's
 * default. `usage` lists every preference key with its default, written by `value_text` in a form
 * `--pref` reads back. `parse_options` reads the words in order, sets the fields of each option it
 * meets and stops at the first refusal. Only after all the words have been read does it check
 * which options rule each other out.
 */
#include "emulator/qn-device/options.h"

#include "command-line/arguments.h"
#include "command-line/game-option.h"
#include "command-line/wording.h"
#include "emulator/qn-device/device-window.h"
#include "tweak/interface/preferences.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace qn::emulator {
namespace {

// Succeeds only when `from_chars` takes the whole text without error, so "12x" is refused because
// `at` stops at the x. A value beyond the range of `Number` is refused too, since `from_chars`
// then reports `result_out_of_range`. A leading '+' or a blank is also refused, so "+5" fails.
template <typename Number>
bool parse_number(const std::string& text, Number& number) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && at == end;
}

// "A,B" with both from 0 to 1.
bool parse_fills(const std::string& text, double& first, double& second) {
    // Splits at the first comma, so "0.5,1,1" leaves "1,1" as the second part, which
    // `parse_number` refuses.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    if (!parse_number(text.substr(0, comma), first) || !parse_number(text.substr(comma + 1), second)) return false;
    // A NaN read from "nan" fails every comparison here, so it is refused like 1.5 or -0.1.
    return first >= 0 && first <= 1 && second >= 0 && second <= 1;
}

// The value of `--pref KEY=TEXT`, of the type of the key's default; empty
// `error` unless refused.
platform::plist::Value preference_value(const std::string& key, const std::string& text, std::string& error) {
    // The parse is chosen by the type of the key's default, so the same text can mean different
    // things for different keys. A key without a default yields an empty value and an error.
    const platform::plist::Value* fallback = QNPreferences::defaultValue(key);
    if (!fallback) {
        error = "unknown preference " + key;
        return {};
    }
    if (fallback->is<bool>()) {
        // Only the exact lowercase words count, so "True" or "1" are refused. The `false` returned
        // beside the error is dropped by the caller.
        if (text != "true" && text != "false") error = key + " takes true or false";
        return text == "true";
    }
    if (fallback->is<std::int64_t>()) {
        std::int64_t integer = 0;
        // "1.5" and "2e3" are refused here, since `from_chars` into an integer stops at the '.' or
        // the 'e'.
        if (!parse_number(text, integer)) error = key + " takes a whole number";
        return integer;
    }
    if (fallback->is<double>()) {
        double real = 0;
        // `from_chars` accepts "inf" and "nan", so `isfinite` is what refuses them.
        if (!parse_number(text, real) || !std::isfinite(real)) error = key + " takes a number";
        return real;
    }
    // A default of any other type takes the text as it stands, and it is never refused.
    return text;
}

// A default as --pref takes it.
std::string value_text(const platform::plist::Value& value) {
    if (const auto* boolean = value.get_if<bool>()) return *boolean ? "true" : "false";
    if (const auto* integer = value.get_if<std::int64_t>()) return std::to_string(*integer);
    if (const auto* real = value.get_if<double>()) {
        char text[32];
        // `%g` keeps six significant digits, so 0.25 gives "0.25" and 1e-7 gives "1e-07", a form
        // the double branch of `preference_value` accepts.
        std::snprintf(text, sizeof text, "%g", *real);
        return text;
    }
    if (const auto* text = value.get_if<std::string>()) return *text;
    // A default of any type not checked above is listed with empty text after its '='.
    return {};
}

// Every preference key with its default, as KEY=VALUE, a few to a line.
std::string preference_keys() {
    // A pair starts a new line when a blank and the pair would push the line past 79 columns. At
    // width 70, a 10-character pair gives 70+1+10=81, so it goes on a fresh line, and `width`
    // becomes 2+10=12.
    constexpr std::size_t kWidth = 79;
    std::string text;
    std::size_t width = 0; // of the line being filled, its indent of two included
    for (const std::string_view key : QNPreferences::defaultKeys()) {
        // Each key from `defaultKeys` is dereferenced through `defaultValue`, so every listed key
        // must have a default.
        const std::string pair = std::string(key) + "=" + value_text(*QNPreferences::defaultValue(key));
        // On an empty line `width` is 0, so a pair longer than the limit is still placed there
        // alone rather than wrapped forever.
        if (width > 0 && width + 1 + pair.size() > kWidth) {
            text += '\n';
            width = 0;
        }
        text += width == 0 ? "  " : " ";
        text += pair;
        width += (width == 0 ? 2 : 1) + pair.size();
    }
    return text + '\n';
}

// "normal, boundary, ... or dialog".
std::string scenario_names() {
    std::vector<std::string> names;
    // The names come in the order `all_scenarios` gives them.
    for (const Scenario scenario : all_scenarios()) names.emplace_back(scenario_name(scenario));
    return command_line::one_of(names);
}

} // namespace

// Built afresh on each call, so the scenario list and the preference keys always match the code's
// current lists.
std::string usage() {
    return "usage: qn-device [--game NAME] [--scenario NAME] [--rounds N] [--frames DIR] [--fast] [--seed N]\n"
           "                 [--pref KEY=VALUE]... [--script FILE | --direct] [--no-gesture-dispatch]\n"
           "                 [--no-notification-center] [--ads FILLA,FILLB]\n"
           "                 [--window [--pixel-exact]]\n"
           "\n"
           "Starts the emulated device with a game in front and loads the assistant into\n"
           "its home screen. Then does what a person does: the gesture-dispatch gesture\n"
           "opens the setting screen over the game, a tap on \"Auto\" starts the loop. It\n"
           "prints every status tip and each round's combo line, then one summary line.\n"
           "  --game NAME      TOS (default), PAD, PADW, PAD7x6, PAD5x4, SANGO, SANGOPUZZLE, MASM\n"
           "                   or KMA, in any case\n"
           "  --scenario NAME  the screen TOS starts on, with what the setting pages switch on\n"
           "                   for it: " + scenario_names() + " (default normal)\n"
           "  --rounds N       rounds to play in the run, however often \"Auto\" starts, 1 to 89\n"
           "                   (default 5)\n"
           "  --frames DIR     writes a PNG of the screen at each pass and after each replay\n"
           "  --fast           runs on a virtual clock instead of real time\n"
           "  --seed N         the seed of the game's boards (default 1)\n"
           "  --pref KEY=VALUE sets a preference (e.g. KeyMainloopTimer=1) in the preference\n"
           "                   file; the value must be of the type of the key's default\n"
           "                   (the keys and their defaults are listed at the end)\n"
           "  --script FILE    does a person's actions, one a line, instead of starting \"Auto\":\n"
           "                     wait S | tap X Y | tap-title TEXT | frame FILE.png\n"
           "                     wait-for TEXT [S] (until TEXT shows, at most S s, 30 unless given)\n"
           "                     drag X1 Y1 X2 Y2 [X Y ...] S (the finger turns at each further point)\n"
           "                     key home|volume-up|volume-down | three-finger X Y\n"
           "                     activator | activator-abort (the gesture, and giving it up)\n"
           "                     launch BUNDLE-ID | kill (the front app) | settings | back\n"
           "                   in screen points (the screen is 375 x 667) and seconds; a #\n"
           "                   at the start of a line or after a blank starts a comment; a\n"
           "                   frame's FILE lies in the --frames folder or the current one;\n"
           "                   the person answers alerts (tap-title OK), an unanswered one\n"
           "                   stays up; the run ends once the script is done and the loop,\n"
           "                   if it started, has stopped or played its one pass (\"Once\")\n"
           "  --direct         starts \"Auto\" without the setting screen, once the game's\n"
           "                   launch banner has gone\n"
           "  --window         shows the screen in a desktop window, scaled to fit, in real\n"
           "                   time until it is closed: the mouse is a finger, and the keys\n"
           "                   " + std::string(kWindowKeys) + "\n"
           "                   (T at the pointer; F writes window-N.png into the frames\n"
           "                   folder or the current one); --direct or --script run in it\n"
           "  --pixel-exact    with --window, one desktop pixel for each screen pixel\n"
           "  --no-gesture-dispatch  the device without the gesture-dispatch library\n"
           "  --no-notification-center\n"
           "                   the device has no system-wide notification centre\n"
           "  --ads FILLA,FILLB the share of banner requests the first and the second\n"
           "                   advertising network fill, each from 0 to 1 (default 1,1);\n"
           "                   the device serves plainly drawn sample ads and contacts nothing\n"
           "Without --script or --window the session answers each alert as the user would,\n"
           "once it has been on screen a second. Ctrl-C ends a run as closing the window does.\n"
           "The device lives under $QN_DEVICE_ROOT (default ~/.local/share/qnvarnholt/device)\n"
           "and keeps between runs what a phone keeps: the preferences (read from\n"
           "/var/mobile/Library/Preferences/com.norvel.QNVarnholt.plist under it, made with\n"
           "the defaults when missing), the games' saves and backups, the analytics record.\n"
           "Delete that folder to start from a fresh device.\n"
           "\n"
           "The preference keys --pref takes, each with its default:\n" + preference_keys();
}

// Options are read left to right. A repeated flag or value option overwrites the earlier one,
// while each `--pref` adds one more setting. `--help` only sets `help` and lets parsing go on, so
// a later error can be returned together with it. On a refusal `options` may already be partly
// filled.
std::string parse_options(const std::vector<std::string>& arguments, DeviceOptions& options, bool& help) {
    command_line::Arguments words(arguments);
    std::string refusal;
    while (!words.done()) {
        const std::string& argument = words.next();
        // The value of the option just read; nothing, said in `refusal`, when missing.
        const auto value = [&](std::string_view needs) { return words.value_of(argument, needs, refusal); };
        // Any word that `Arguments` does not treat as an option ends the parse at once.
        if (!words.option()) {
            return "takes options only, not " + argument;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--fast") {
            options.fast = true;
        } else if (argument == "--direct") {
            options.direct = true;
        } else if (argument == "--window") {
            options.window = true;
        } else if (argument == "--pixel-exact") {
            options.pixel_exact = true;
        } else if (argument == "--no-gesture-dispatch") {
            options.gesture_dispatch = false;
        } else if (argument == "--game") {
            // The same wording serves both a missing name and one that `game_type_named` does not
            // know.
            const std::string needs = command_line::game_option_needs();
            const auto name = value(needs);
            if (!name) return refusal;
            const auto game = game_type_named(*name);
            if (!game) return command_line::bad_value(argument, *name, needs);
            options.game = *game;
        } else if (argument == "--scenario") {
            const std::string needs = "a scenario (" + scenario_names() + ")";
            const auto name = value(needs);
            if (!name) return refusal;
            const auto scenario = scenario_named(*name);
            if (!scenario) return command_line::bad_value(argument, *name, needs);
            options.session.scenario = *scenario;
        } else if (argument == "--rounds") {
            const std::string needs = command_line::number_from(1, 89);
            const auto text = value(needs);
            if (!text) return refusal;
            int rounds = 0;
            // Parsed into an `int` and then bounded, so "0", "90" and "+5" are all refused with
            // the same wording.
            if (!parse_number(*text, rounds) || rounds < 1 || rounds > 89) return command_line::bad_value(argument, *text, needs);
            options.session.rounds = rounds;
        } else if (argument == "--frames") {
            const auto folder = value("a folder");
            if (!folder) return refusal;
            options.session.frames = *folder;
        } else if (argument == "--script") {
            const auto file = value("a file");
            if (!file) return refusal;
            options.script = *file;
        } else if (argument == "--no-notification-center") {
            options.notification_center = false;
        } else if (argument == "--ads") {
            constexpr std::string_view kFills = "two fill rates from 0 to 1, as 0.5,1";
            const auto fills = value(kFills);
            if (!fills) return refusal;
            // `parse_fills` writes straight into the two fill fields.
            if (!parse_fills(*fills, options.admob_fill, options.vpon_fill)) return command_line::bad_value(argument, *fills, kFills);
        } else if (argument == "--seed") {
            constexpr std::string_view kSeed = "a whole number";
            const auto seed = value(kSeed);
            if (!seed) return refusal;
            // Parsed into the unsigned seed field, so "-1" is refused and 0 up to the largest
            // `uint64_t` is taken.
            if (!parse_number(*seed, options.seed)) return command_line::bad_value(argument, *seed, kSeed);
        } else if (argument == "--pref") {
            constexpr std::string_view kPair = "KEY=VALUE";
            const auto pair = value(kPair);
            if (!pair) return refusal;
            const std::size_t equals = pair->find('=');
            // "=1" is refused for having no key. "Key=" passes here with empty value text, which a
            // string key takes and a bool or number key refuses.
            if (equals == std::string::npos || equals == 0) return command_line::bad_value(argument, *pair, kPair);
            std::string error;
            const std::string key = pair->substr(0, equals);
            platform::plist::Value setting = preference_value(key, pair->substr(equals + 1), error);
            // Names the whole pair given, so the person sees which of several `--pref` words
            // failed.
            if (!error.empty()) return "--pref " + *pair + ": " + error;
            // The same key given twice is kept twice, in the order given.
            options.session.preferences.emplace_back(key, std::move(setting));
        } else {
            return "unknown option " + argument;
        }
    }
    // These checks come after every word has been read, so the order of options on the line does
    // not matter. Only the first conflict found is reported.
    if (options.direct && options.script) return command_line::exclude_each_other("--direct", "--script");
    // The window only runs in real time, so it cannot be combined with the virtual clock of
    // `--fast`.
    if (options.window && options.fast) return command_line::exclude_each_other("--window", "--fast") + ": the window runs in real time";
    if (options.pixel_exact && !options.window) return "--pixel-exact needs --window";
    return {};
}

} // namespace qn::emulator
