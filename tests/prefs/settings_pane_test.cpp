/*
 * Drives the preference pane controller inside the emulated Settings app, on a temporary device
 * root so device paths map to a host folder. The fixture installs the pane bundle, opens the pane,
 * and taps rows by the title drawn on screen. The tests then check the preference plist that the
 * pane reads and writes, the rows it keeps from an oversized row list and what it logs about it,
 * the URLs it opens, and when a banner view appears. They also cover how dictionary file names
 * become plist paths, and how leaving the pane tears it down.
 */
#include "emulator/settings-app.h"
#include "prefs/qnvarnholt-controller.h"
#include "qn/platform/property_list.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tests/support/file_bytes.h"
#include "tests/support/shared_references.h"
#include "tests/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>

namespace {

namespace plist = qn::platform::plist;
using qn::emulator::SettingsApp;
using qn::platform::preferences_pane::PSSpecifier;
using qn::platform::preferences_pane::UIViewControllerWrapperView;
using qn::platform::simulated::TemporaryDeviceRoot;

constexpr const char* kPreferenceFile = "/var/mobile/Library/Preferences/com.norvel.QNVarnholt.plist";

// Returns an empty dictionary when the file is missing, cannot be read, or has no dictionary at
// its top level.
plist::Dictionary preference_file() {
    const auto content = plist::read_file(kPreferenceFile);
    const auto* dictionary = content ? content->get_if<plist::Dictionary>() : nullptr;
    return dictionary ? *dictionary : plist::Dictionary();
}

class SettingsPaneTest : public qn::platform::ui::testing::UiTest {
protected:
    // The pane bundle is installed on every fixture construction, so each test starts with it
    // available.
    SettingsPaneTest() { SettingsApp::install_pane(QN_PREFS_BUNDLE_DIR); }

    void open() {
        ASSERT_TRUE(settings.open_pane());
        settle();
    }
    // Windows are drawn first so that locate_title finds current text; a missing title fails with
    // the title in the message.
    void tap_title(const std::string& text) {
        qn::platform::ui::Window::display_all();
        const auto point = screen.locate_title(text);
        ASSERT_TRUE(point) << text;
        tap(*point);
        settle();
    }
    bool shows(const std::string& text) {
        qn::platform::ui::Window::display_all();
        return screen.locate_title(text).has_value();
    }

    // root is declared before settings, so the device root exists before the app is built and
    // outlives it.
    TemporaryDeviceRoot root;
    SettingsApp settings{screen.server_for(400)};
};

// The two version keys map to fixed version strings; any other key, and a row with no key at all,
// shows "EMPTY".
TEST_F(SettingsPaneTest, RowValuesComeFromTheKey) {
    const struct {
        plist::Dictionary row;
        std::string shown;
    } cases[] = {
        {{{"key", "KeyVersion"}}, "2.9.31"},
        {{{"key", "KeyPreferenceVersion"}}, "1.0.5"},
        {{{"key", "KeyGesture"}}, "EMPTY"},
        {{}, "EMPTY"},
    };
    QNVarnholtController pane;
    for (const auto& c : cases) EXPECT_EQ(pane.getValueForSpecifier(PSSpecifier(c.row)), c.shown);
}

TEST_F(SettingsPaneTest, ThePaneShowsBothVersionsInTheWrapperView) {
    open();
    EXPECT_TRUE(shows("2.9.31"));
    EXPECT_TRUE(shows("1.0.5"));
    EXPECT_FALSE(shows("EMPTY"));
    // The pane's view must sit directly inside a UIViewControllerWrapperView.
    EXPECT_EQ(typeid(*settings.pane()->view()->superview()), typeid(UIViewControllerWrapperView));
}

// With no file on disk, opening the pane writes one holding the default values.
TEST_F(SettingsPaneTest, ShowingThePaneWritesAMissingFileWithTheDefaults) {
    open();
    const plist::Dictionary file = preference_file();
    EXPECT_EQ(file.at("KeyMainloopTimer"), plist::Value(5));
    EXPECT_EQ(file.at("KeyLanguage"), plist::Value("auto"));
    EXPECT_EQ(file.at("KeyGameInformation"), plist::Value(true));
}

TEST_F(SettingsPaneTest, ShowingThePaneCompletesAPartialFileAndKeepsItsValues) {
    ASSERT_TRUE(plist::write_file(kPreferenceFile, plist::Dictionary{{"KeyMainloopTimer", 12}}));
    open();
    const plist::Dictionary file = preference_file();
    EXPECT_EQ(file.at("KeyMainloopTimer"), plist::Value(12));
    // The value already present (12) survives, and the missing KeyMaxDepth is filled with its
    // default of 32.
    EXPECT_EQ(file.at("KeyMaxDepth"), plist::Value(32));
}

// Restore writes every default, so 12 becomes 5 and 3 becomes 0, and the key the pane does not
// know is removed.
TEST_F(SettingsPaneTest, RestoreReplacesEveryValueAndDropsOtherKeys) {
    ASSERT_TRUE(plist::write_file(kPreferenceFile,
                                  plist::Dictionary{{"KeyMainloopTimer", 12}, {"KeyGesture", 3}, {"Other", "x"}}));
    open();
    tap_title("Restore defaults");
    const plist::Dictionary file = preference_file();
    EXPECT_EQ(file.at("KeyMainloopTimer"), plist::Value(5));
    EXPECT_EQ(file.at("KeyGesture"), plist::Value(0));
    EXPECT_FALSE(file.contains("Other"));
}

TEST_F(SettingsPaneTest, TheTriggerSegmentWritesTheGestureKey) {
    open();
    tap_title("Vol +");
    EXPECT_EQ(preference_file().at("KeyGesture"), plist::Value(2));
}

TEST_F(SettingsPaneTest, ASwitchRowTurnsItsKeyOnAndOff) {
    open();
    // "Banner while open" is the only switch that starts off.
    tap_title("OFF");
    // Tapping the only OFF switch stores true for KeyFillAD, and the row then no longer reads OFF.
    EXPECT_EQ(preference_file().at("KeyFillAD"), plist::Value(true));
    EXPECT_FALSE(shows("OFF"));
}

// The file holds a truncated plist. Every name the pane might move it to, ".corrupt" and
// ".corrupt-2" through ".corrupt-100", is already taken, so no tap may touch its bytes.
TEST_F(SettingsPaneTest, AnUnreadableFileThatCannotBePutAsideIsNeverWritten) {
    const auto host = root.host(kPreferenceFile);
    std::filesystem::create_directories(host.parent_path());
    const std::string garbage = "<plist><dict><key>KeyGesture";
    std::ofstream(host) << garbage;
    for (int n = 1; n <= 100; ++n) std::ofstream(host.string() + (n == 1 ? ".corrupt" : ".corrupt-" + std::to_string(n)));

    open();
    for (const char* title : {"OFF", "Vol +", "Restore defaults"}) {
        SCOPED_TRACE(title);
        tap_title(title);
        EXPECT_EQ(qn::test::read_all(host), garbage);
    }
}

// A row list past a bound costs the pane nothing, and the pane says why
// it shows fewer rows, or none.
TEST_F(SettingsPaneTest, AnOversizedRowListCostsThePaneNothing) {
    // Builds a row list whose items array holds count group cells.
    const auto rows = [](int count) {
        plist::Array items;
        for (int i = 0; i < count; ++i) items.emplace_back(plist::Dictionary{{"cell", "PSGroupCell"}});
        return plist::Dictionary{{"items", items}};
    };
    const std::string list = std::string(SettingsApp::kPaneBundle) + "/settings.plist";
    const struct {
        std::string name;
        std::string bytes;
        std::size_t kept;
        std::string said; // empty: nothing
    } cases[] = {
        {"200 rows", plist::to_xml(rows(200)), 200, ""},
        {"201 rows", plist::to_xml(rows(201)), 200, "holds more than 200 rows; the rest are left out"},
        {"more rows than the file may hold", plist::to_xml(rows(60000)), 0, "not read: "},
        {"more values than a reader takes", qn::test::shared_references(3, 100), 0,
         "not read: more than 200000 values once read"},
        {"no list of items", plist::to_xml(plist::Dictionary{{"items", 1}}), 0, "not read: it holds no list of items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bundle's row list is replaced, binary and truncated, before each open, so every case
        // starts from its own bytes.
        std::ofstream(root.host(list), std::ios::binary | std::ios::trunc) << c.bytes;
        // The log is cleared so that only messages from this open are counted.
        env.log.clear();
        open();
        EXPECT_EQ(settings.pane()->specifiers().size(), c.kept);
        std::size_t said = 0;
        // With an empty said, the search is for "row list <path> " alone, so no row-list line at
        // all may appear.
        for (const std::string& line : env.log.lines()) said += line.find("row list " + list + " " + c.said) != std::string::npos;
        EXPECT_EQ(said, c.said.empty() ? 0u : 1u);
        // Going back closes the pane so the next case opens it afresh.
        settings.back();
    }
}

TEST_F(SettingsPaneTest, LinksOpenTheirPagesAndTheAppLinkFallsBackToTheWeb) {
    open();
    tap_title("Follow on Facebook");
    tap_title("Visit web site");
    env.device.change([](auto& state) { state.url_schemes.push_back("fb"); });
    // Without its app scheme, the first link opens a web page; once the scheme is registered, the
    // same tap opens the app URL, so three URLs are opened in this order.
    tap_title("Follow on Facebook");
    const auto opened = env.device.state().opened_urls;
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].rfind("https://www.facebook.com/", 0), 0u);
    EXPECT_EQ(opened[1].rfind("https://", 0), 0u);
    EXPECT_EQ(opened[2].rfind("fb://profile/", 0), 0u);
}

TEST_F(SettingsPaneTest, ThePackageSourceLinkNamesTheSourceHost) {
    env.device.change([](auto& state) { state.url_schemes.push_back("cydia"); });
    open();
    tap_title("Add package source");
    const auto opened = env.device.state().opened_urls;
    ASSERT_EQ(opened.size(), 1u);
    // With the package-source scheme registered, the link opens a sources URL under that scheme.
    EXPECT_EQ(opened[0].rfind("cydia://sources/", 0), 0u);
}

TEST_F(SettingsPaneTest, DictionaryFileNamesBecomePlistPaths) {
    ASSERT_TRUE(plist::write_file("/var/mobile/Library/Preferences/present.plist", plist::Dictionary{{"a", 1}}));
    const struct {
        std::string name;
        std::string path;
        plist::Dictionary content;
    } cases[] = {
        {"missing", "/var/mobile/Library/Preferences/missing.plist", {}},
        {"present", "/var/mobile/Library/Preferences/present.plist", {{"a", 1}}},
        {"/var/mobile/Library/Preferences/present", "/var/mobile/Library/Preferences/present.plist", {{"a", 1}}},
        {"/tmp/elsewhere", "/tmp/elsewhere.plist", {}},
    };
    for (const auto& c : cases) {
        std::string file = c.name;
        // The name is passed by reference and rewritten to the full plist path. A bare name goes
        // under the preferences folder, and any path gets ".plist" added. A file that does not
        // exist reads as an empty dictionary.
        EXPECT_EQ(QNVarnholtController::initDictionaryWithFile(file, true), c.content) << c.name;
        EXPECT_EQ(file, c.path);
    }
}

TEST_F(SettingsPaneTest, TheBannerShowsOnlyInTheSettingsAppsWrapperView) {
    QNVarnholtController elsewhere;
    const auto host = shown_window();
    host->add_subview(elsewhere.view());
    elsewhere.viewDidAppear(true);
    // A controller shown outside the Settings app's wrapper view gets no banner.
    EXPECT_FALSE(elsewhere.AdmobBanner());

    open();
    const auto& pane = static_cast<QNVarnholtController&>(*settings.pane());
    ASSERT_TRUE(pane.AdmobBanner());
    const auto banner = pane.AdmobBanner();
    // The banner is added beside the pane's view, inside the wrapper; viewWillDisappear removes it
    // from there and clears the controller's reference.
    EXPECT_EQ(banner->superview(), settings.pane()->view()->superview()) << "at the wrapper's foot";
    settings.pane()->viewWillDisappear(true);
    EXPECT_FALSE(pane.AdmobBanner());
    EXPECT_FALSE(banner->superview());
}

TEST_F(SettingsPaneTest, ARowSetThroughThePaneStoresNothing) {
    const PSSpecifier row(plist::Dictionary{{"key", "KeyGesture"},
                                            {"defaults", "com.norvel.QNVarnholt"},
                                            {"set", "setValue:forSpecifier:"}});
    QNVarnholtController pane;
    // Setting a value through a row that names setValue:forSpecifier: as its setter must leave the
    // file without that key.
    pane.set_preference_value(plist::Value(std::int64_t{2}), row);
    EXPECT_FALSE(preference_file().contains("KeyGesture"));
}

TEST_F(SettingsPaneTest, LeavingThePaneTakesItsWindowAway) {
    open();
    settings.back();
    EXPECT_FALSE(shows("2.9.31"));
    // After going back, the pane's rows are no longer drawn and the app holds no pane.
    EXPECT_EQ(settings.pane(), nullptr);
}

} // namespace
