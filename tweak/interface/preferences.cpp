#include "tweak/interface/preferences.h"

#include "qn/fundamental/debug.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_folder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

using qn::fundamental::Debug;
using qn::platform::plist::Dictionary;
using qn::platform::plist::Value;

namespace key {
constexpr const char* Gesture = "KeyGesture";
constexpr const char* MainloopTimer = "KeyMainloopTimer";
constexpr const char* MainloopDelay = "KeyMainloopDelay";
constexpr const char* MaxDepth = "KeyMaxDepth";
constexpr const char* AlgorithmComplexity = "KeyAlgorithmComplexity";
constexpr const char* DecodeTolerance = "KeyDecodeTolerance";
constexpr const char* MinCombo = "KeyMinCombo";
constexpr const char* MaxDuration = "KeyMaxDuration";
constexpr const char* MinMove = "KeyMinMove";
constexpr const char* MaxAvoidTrail = "KeyMaxAvoidTrail";
constexpr const char* PauseGame = "KeyPauseGame";
constexpr const char* StopPlanningCancel = "KeyStopPanningCancel";
constexpr const char* MenuZoomIn = "KeyMenuZoomIn";
constexpr const char* Language = "KeyLanguage";
constexpr const char* TouchMode = "KeyTouchMode";
constexpr const char* AllowReport = "KeyAllowGAReport";
constexpr const char* FixQMenu = "KeyFixQMenu";
constexpr const char* FillAD = "KeyFillAD";
constexpr const char* NormalSetting = "KeyNormalSetting";
constexpr const char* GameSetting = "KeyGameSetting";
constexpr const char* Strategy1Setting = "KeyStrategy1Setting";
constexpr const char* Strategy2Setting = "KeyStrategy2Setting";
constexpr const char* SpecialSetting = "KeySpecialSetting";
constexpr const char* DragonaryCraftSetting = "KeyDragonaryCraftSetting";
constexpr const char* BabylonSetting = "KeyBabylonSetting";
constexpr const char* FunctionSetting = "KeyFunctionSetting";
constexpr const char* GameInformation = "KeyGameInformation";
} // namespace key

struct Default {
    const char* key;
    Value value;
};

// In the order reset() fills them in.
const std::array<Default, 27>& defaults() {
    static const std::array<Default, 27> table{{
        {key::Gesture, 0},
        {key::MainloopTimer, 5},
        {key::MainloopDelay, 0},
        {key::MaxDepth, 32},
        {key::AlgorithmComplexity, 256},
        {key::DecodeTolerance, 2},
        {key::MinCombo, 0},
        {key::MaxDuration, 2000},
        {key::MinMove, 75},
        {key::MaxAvoidTrail, 255},
        {key::PauseGame, true},
        {key::StopPlanningCancel, true},
        {key::MenuZoomIn, true},
        {key::Language, "auto"},
        {key::TouchMode, 0},
        {key::AllowReport, false},
        {key::FixQMenu, false},
        {key::FillAD, false},
        {key::NormalSetting, true},
        {key::GameSetting, true},
        {key::Strategy1Setting, true},
        {key::Strategy2Setting, true},
        {key::SpecialSetting, true},
        {key::DragonaryCraftSetting, true},
        {key::BabylonSetting, true},
        {key::FunctionSetting, true},
        {key::GameInformation, true},
    }};
    return table;
}

// Asked only for the accessors' own keys.
const Value& default_of(std::string_view name) {
    return *QNPreferences::defaultValue(name);
}

// Numbers, booleans included, read as numbers; any other type has no reading.
// Not-a-number has none either: no clamp could tame it.
std::optional<double> real_reading(const Value& value) {
    if (const auto* integer = value.get_if<std::int64_t>()) return static_cast<double>(*integer);
    if (const auto* large = value.get_if<std::uint64_t>()) return static_cast<double>(*large);
    if (const auto* boolean = value.get_if<bool>()) return *boolean ? 1.0 : 0.0;
    if (const auto* real = value.get_if<double>(); real && !std::isnan(*real)) return *real;
    return std::nullopt;
}

std::optional<std::int64_t> integer_reading(const Value& value) {
    if (const auto* integer = value.get_if<std::int64_t>()) return *integer;
    const auto real = real_reading(value);
    if (!real) return std::nullopt;
    // Truncates, saturating where the integer range ends.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (*real >= limit) return std::numeric_limits<std::int64_t>::max();
    if (*real < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*real);
}

const Value* entry(const std::optional<Dictionary>& content, const char* name) {
    if (!content) return nullptr;
    const auto found = content->find(name);
    return found == content->end() ? nullptr : &found->second;
}

// A missing key reads as zero; a value of the wrong type as the key's default.
template <typename Reading>
auto read(const std::optional<Dictionary>& content, const char* name, Reading reading) {
    using Result = typename std::invoke_result_t<Reading, const Value&>::value_type;
    const Value* value = entry(content, name);
    if (!value) return Result{};
    if (auto result = reading(*value)) return *result;
    return *reading(default_of(name));
}

std::int64_t integer_at(const std::optional<Dictionary>& content, const char* name) {
    return read(content, name, integer_reading);
}

bool boolean_at(const std::optional<Dictionary>& content, const char* name) {
    return read(content, name, real_reading) != 0.0;
}

std::int64_t clamped_integer(const std::optional<Dictionary>& content, const char* name, std::int64_t low,
                             std::int64_t high) {
    return std::clamp(integer_at(content, name), low, high);
}

// `scale` turns the stored unit into the returned one. Compared before the
// narrowing so that huge values cannot overflow the float.
float clamped_real(const std::optional<Dictionary>& content, const char* name, double scale, float low, float high) {
    const double value = read(content, name, real_reading) * scale;
    if (value <= low) return low;
    if (value >= high) return high;
    return static_cast<float>(value);
}

using qn::platform::files::Folder;

// Whether anything is at the file's name, reached as it is read: a folder
// on the way that is a link or no folder holds no file of the model's.
bool file_exists() {
    std::string error;
    const auto file = qn::platform::device_file(QNPreferences::kPath, Folder::Missing::fail, error);
    return file && file->folder.entry(file->name) != Folder::Entry::missing;
}

void fill_in_defaults(Dictionary& content) {
    for (const auto& [name, value] : defaults()) content.try_emplace(name, value);
}

// The file's dictionary, refused at once when the defaults filled in would
// take it past what the readers take, so that every write of it would
// fail; any other list read is written back.
std::optional<Dictionary> read_dictionary(std::string& error) {
    auto value = qn::platform::plist::read_file(QNPreferences::kPath, error);
    if (!value) return std::nullopt;
    auto* dictionary = value->get_if<Dictionary>();
    if (!dictionary) {
        error = "it holds no dictionary";
        return std::nullopt;
    }
    Value filled = *dictionary;
    fill_in_defaults(*filled.get_if<Dictionary>());
    if (const std::string problem = qn::platform::plist::bounds_problem(filled); !problem.empty()) {
        error = "with the defaults added, a reader would refuse it: " + problem;
        return std::nullopt;
    }
    return std::move(*dictionary);
}

} // namespace

struct QNPreferences::PRIVATE {
    std::optional<Dictionary> content;
    // Why the file could not be read, while it could not be put aside
    // either: the person was told it is left alone, so nothing writes it
    // until it is put aside.
    std::optional<std::string> left_alone;
    // Problems told since the file was last written: each is told once,
    // however often the file is loaded or written meanwhile.
    std::set<std::string> reported;

    void report_once(const std::string& problem) {
        if (reported.insert(problem).second) Debug::instance().report("%s", problem.c_str());
    }

    // Renames the unreadable file aside, so that writing the defaults keeps
    // the user's copy; else it is left alone. Tells the person either way.
    bool put_aside_unreadable_file(const std::string& why) {
        std::string error;
        const auto place = qn::platform::device_file(kPath, Folder::Missing::fail, error);
        const auto aside = place ? place->folder.put_aside(place->name, error) : std::nullopt;
        const std::string file = std::string("preference file ") + kPath + " is unreadable (" + why + ")";
        if (aside) {
            left_alone.reset();
            report_once(file + "; kept it as " + *aside + " and starting from the defaults");
            return true;
        }
        left_alone = why;
        report_once(file + " and could not be put aside (" + error +
                    "); using the defaults and leaving the file alone");
        return false;
    }

    // Whether the file may be written: a file left alone must first be put
    // aside, which may have become possible since.
    bool may_write() {
        if (!left_alone || !file_exists() || put_aside_unreadable_file(*left_alone)) return true;
        report_once(std::string("preference file ") + kPath +
                    " is left alone; the preferences were not written to it");
        return false;
    }
};

QNPreferences& QNPreferences::instance() {
    // Never destroyed: used until the process ends.
    static auto* preferences = new QNPreferences;
    return *preferences;
}

QNPreferences& app_preference() { return QNPreferences::instance(); }

QNPreferences::QNPreferences() : d(std::make_unique<PRIVATE>()) { initUserDefault(); }

QNPreferences::~QNPreferences() = default;

const std::optional<QNPreferences::Dictionary>& QNPreferences::content() const { return d->content; }

void QNPreferences::setContent(std::optional<Dictionary> content) { d->content = std::move(content); }

bool QNPreferences::initUserDefault() {
    d->content.reset();
    std::string error;
    if (!file_exists()) {
        d->left_alone.reset();
        d->content.emplace();
    } else if (auto dictionary = read_dictionary(error)) {
        d->left_alone.reset();
        d->content = std::move(dictionary);
    } else if (d->put_aside_unreadable_file(error)) {
        d->content.emplace();
    } else {
        // The defaults apply, in memory only: writing them would destroy
        // the only copy of the user's file.
        d->content.emplace();
        fill_in_defaults(*d->content);
        return false;
    }
    return reset(false);
}

bool QNPreferences::reload() { return initUserDefault(); }

void QNPreferences::qreload() {
    if (!file_exists()) return;
    std::string error;
    auto dictionary = read_dictionary(error);
    // An unreadable file keeps the values in use; the next reload puts it aside.
    if (!dictionary) {
        Debug::instance().message(5, "preference file %s is unreadable: %s", kPath, error.c_str());
        return;
    }
    d->content = std::move(dictionary);
    d->left_alone.reset();
}

bool QNPreferences::reset(bool clear) {
    if (clear) d->content.emplace();
    if (!d->content) return false;
    fill_in_defaults(*d->content);
    if (!d->may_write()) return false;
    std::string error;
    if (qn::platform::plist::write_file(kPath, Value(*d->content), error)) {
        d->left_alone.reset();
        d->reported.clear();
        return true;
    }
    d->report_once(std::string("preference file ") + kPath + " could not be written: " + error);
    return false;
}

void QNPreferences::setDefaultValue(const Value& value, const std::string& name) {
    if (d->content) d->content->try_emplace(name, value);
}

const QNPreferences::Value* QNPreferences::defaultValue(std::string_view key) {
    const auto& table = defaults();
    const auto found = std::find_if(table.begin(), table.end(), [&](const Default& entry) { return entry.key == key; });
    return found == table.end() ? nullptr : &found->value;
}

std::vector<std::string_view> QNPreferences::defaultKeys() {
    std::vector<std::string_view> keys;
    for (const Default& entry : defaults()) keys.emplace_back(entry.key);
    return keys;
}

std::int64_t QNPreferences::gesture() const { return integer_at(d->content, key::Gesture); }
float QNPreferences::mainloopTimer() const { return clamped_real(d->content, key::MainloopTimer, 1, 1.0f, 20.0f); }
float QNPreferences::mainloopDelay() const { return clamped_real(d->content, key::MainloopDelay, 1, 0.0f, 10.0f); }
std::int64_t QNPreferences::maxDepth() const { return clamped_integer(d->content, key::MaxDepth, 16, 64); }
std::int64_t QNPreferences::algorithmComplexity() const {
    return clamped_integer(d->content, key::AlgorithmComplexity, 64, 512);
}
std::int64_t QNPreferences::decodeTolerance() const { return clamped_integer(d->content, key::DecodeTolerance, 0, 10); }
std::int64_t QNPreferences::minCombo() const { return clamped_integer(d->content, key::MinCombo, 0, 6); }
// Stored in milliseconds, returned in seconds.
float QNPreferences::maxDuration() const { return clamped_real(d->content, key::MaxDuration, 0.001, 0.9f, 4.0f); }
float QNPreferences::minMove() const { return clamped_real(d->content, key::MinMove, 0.001, 0.03f, 0.18f); }
std::int64_t QNPreferences::maxAvoidTrail() const { return clamped_integer(d->content, key::MaxAvoidTrail, 6, 255); }
bool QNPreferences::pauseGame() const { return boolean_at(d->content, key::PauseGame); }
bool QNPreferences::stopPlanningCancel() const { return boolean_at(d->content, key::StopPlanningCancel); }
bool QNPreferences::menuZoomIn() const { return boolean_at(d->content, key::MenuZoomIn); }
bool QNPreferences::allowReport() const { return boolean_at(d->content, key::AllowReport); }
bool QNPreferences::fixQMenu() const { return boolean_at(d->content, key::FixQMenu); }
bool QNPreferences::fillAD() const { return boolean_at(d->content, key::FillAD); }
bool QNPreferences::showNormalSetting() const { return boolean_at(d->content, key::NormalSetting); }
bool QNPreferences::showGameSetting() const { return boolean_at(d->content, key::GameSetting); }
bool QNPreferences::showStrategy1Setting() const { return boolean_at(d->content, key::Strategy1Setting); }
bool QNPreferences::showStrategy2Setting() const { return boolean_at(d->content, key::Strategy2Setting); }
bool QNPreferences::showSpecialSetting() const { return boolean_at(d->content, key::SpecialSetting); }
bool QNPreferences::showDragonaryCraftSetting() const { return boolean_at(d->content, key::DragonaryCraftSetting); }
bool QNPreferences::showBabylonSetting() const { return boolean_at(d->content, key::BabylonSetting); }
bool QNPreferences::showFunctionSetting() const { return boolean_at(d->content, key::FunctionSetting); }
bool QNPreferences::showGameInformation() const { return boolean_at(d->content, key::GameInformation); }

std::optional<std::string> QNPreferences::language() const {
    const Value* value = entry(d->content, key::Language);
    if (!value) return std::nullopt;
    if (const auto* text = value->get_if<std::string>()) return *text;
    return std::get<std::string>(default_of(key::Language).storage());
}
