#pragma once

#include "qn/platform/property_list.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user's preferences, kept in one property-list file that the tweak
// library and the settings pane both read and write whole. Every accessor
// reads the in-memory dictionary at the moment of the call; values outside
// an accessor's range stay as they are in the file and only the result is
// clamped. Main thread only.
class QNPreferences {
public:
    using Dictionary = qn::platform::plist::Dictionary;
    using Value = qn::platform::plist::Value;

    // The file, as a device path.
    static constexpr const char* kPath = "/var/mobile/Library/Preferences/com.norvel.QNVarnholt.plist";

    static QNPreferences& instance();
    ~QNPreferences();

    // Nothing only when set so.
    const std::optional<Dictionary>& content() const;
    void setContent(std::optional<Dictionary> content);

    // Reads the file (a new dictionary when there is none), then reset(false).
    // A file that is no property-list dictionary, or one that could not be
    // written back with the defaults filled in, is renamed aside first, so
    // the defaults that replace it do not destroy the user's copy; when it
    // cannot be, the defaults apply in memory and the file is left alone:
    // nothing writes it until it can be put aside. Either is reported, each
    // problem once. False when the file was not written.
    bool initUserDefault();
    bool reload();
    // Re-reads the file without filling in or writing; keeps the current
    // dictionary when the file is gone or one initUserDefault() would put
    // aside.
    void qreload();
    // Fills in every missing key with its default (after emptying the
    // dictionary when `clear`) and writes the file, always, unless it is left
    // alone and still cannot be put aside, or its folder is reached through a
    // link, or the dictionary has grown since it was read past what the
    // readers take: then the file stays as it was. False when there is no
    // dictionary or nothing was written; a refused or failing write is
    // reported once.
    bool reset(bool clear);
    // Sets `key` only when the dictionary has no entry for it.
    void setDefaultValue(const Value& value, const std::string& key);
    // The default of a key reset() fills in; null for a key it knows not.
    static const Value* defaultValue(std::string_view key);
    // The keys reset() fills in, in its order.
    static std::vector<std::string_view> defaultKeys();

    std::int64_t gesture() const;
    float mainloopTimer() const;
    float mainloopDelay() const;
    std::int64_t maxDepth() const;
    std::int64_t algorithmComplexity() const;
    std::int64_t decodeTolerance() const;
    std::int64_t minCombo() const;
    float maxDuration() const;
    float minMove() const;
    std::int64_t maxAvoidTrail() const;
    bool pauseGame() const;
    bool stopPlanningCancel() const;
    bool menuZoomIn() const;
    std::optional<std::string> language() const;
    bool allowReport() const;
    bool fixQMenu() const;
    bool fillAD() const;
    bool showNormalSetting() const;
    bool showGameSetting() const;
    bool showStrategy1Setting() const;
    bool showStrategy2Setting() const;
    bool showSpecialSetting() const;
    bool showDragonaryCraftSetting() const;
    bool showBabylonSetting() const;
    bool showFunctionSetting() const;
    bool showGameInformation() const;

    QNPreferences(const QNPreferences&) = delete;
    QNPreferences& operator=(const QNPreferences&) = delete;

private:
    QNPreferences();
    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

// The process-wide preference model; every user reaches it through here.
QNPreferences& app_preference();
