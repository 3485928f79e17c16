/*
 * Tests the container that keeps setting pages by class name and builds only the page on view.
 * NotingPage appends "layout", "set" and "get" to one shared log, so a test can check which page
 * was built, filled and read back, and in what order. Before each test the fixture registers that
 * class under its name, clears the log and initializes a fresh container. The tests cover repeated
 * names, switching and saving pages, the rule that turns a scroll offset into a page index, a drag
 * across the pages, and the titles the container shows.
 */
#include "controls_fixture.h"

#include "qn/platform/ui/class_registry.h"
#include "tweak/interface/setting-view-container.h"

#include <string>
#include <vector>

namespace qn::interface::testing {
namespace {

// A page that notes when it is built, filled and emptied.
class NotingPage : public SettingView {
public:
    NotingPage() { setName("NotingPage"); }
    void layout() override { log().push_back("layout"); }
    void onSetScreenSetting() override { log().push_back("set"); }
    void onGetScreenSetting() override { log().push_back("get"); }
    // The log is a function-local static, so it outlives every page and every test; the fixture
    // clears it, or entries from earlier tests would remain.
    static std::vector<std::string>& log() {
        static std::vector<std::string> seen;
        return seen;
    }
};

class Container : public ControlsTest {
protected:
    Container() {
        // With this registration, addSettingKey("NotingPage") can create a page, while
        // "NoSuchPage" has no class to build.
        ui::ClassRegistry::shared().add<NotingPage>("NotingPage");
        NotingPage::log().clear();
        container->initialize();
    }
    std::shared_ptr<SettingViewContainer> container = std::make_shared<SettingViewContainer>();
};

TEST_F(Container, KeepsEachPageNameOnce) {
    // The third name repeats the first; the expected keys keep first-seen order and drop the
    // repeat.
    for (const char* name : {"NotingPage", "AboutSettingView", "NotingPage"}) container->addSettingKey(name);
    EXPECT_EQ(container->keys(), (std::vector<std::string>{"NotingPage", "AboutSettingView"}));
}

TEST_F(Container, BuildsOnlyThePageOnViewAndSavesItWhenLeft) {
    container->addSettingKey("NotingPage");
    container->addSettingKey("NoSuchPage");
    container->layout();
    EXPECT_EQ(container->control()->number_of_pages(), 2) << "a name without a class still counts";
    // Two pages that are 260 wide each give a content width of 520.
    EXPECT_EQ(container->scroll()->content_size().width, 2 * 260);
    ASSERT_TRUE(container->setting());
    // Only the page at index 0 is built: it is laid out, then filled.
    EXPECT_EQ(NotingPage::log(), (std::vector<std::string>{"layout", "set"}));

    // Leaving page 0 reads its values back ("get") and removes it; page 1 has no class, so nothing
    // replaces it.
    container->setIndex(1);
    EXPECT_FALSE(container->setting()) << "its page stays empty";
    EXPECT_TRUE(container->scroll()->subviews().empty());
    EXPECT_EQ(NotingPage::log().back(), "get");

    container->setIndex(0);
    container->save();
    // Going back builds a fresh page (layout, set), and save reads it once more (get).
    EXPECT_EQ(NotingPage::log(), (std::vector<std::string>{"layout", "set", "get", "layout", "set", "get"}));
}

struct Offset {
    const char* name;
    double fraction;
    std::int64_t index;
};

class HalfPageRule : public ::testing::TestWithParam<Offset> {};

TEST_P(HalfPageRule, ThePageChangesOnceHalfTheNextShows) {
    // With pages 260 wide, 0.49 gives an offset of 127.4 and stays on page 0, 0.5 gives 130 and
    // moves to page 1, -0.4 clamps to 0, and 2.5 gives 650, which counts as page 3.
    EXPECT_EQ(SettingViewContainer::pageIndex(GetParam().fraction * 260, 260), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Offsets, HalfPageRule,
                         ::testing::Values(Offset{"at_rest", 0, 0}, Offset{"49_percent", 0.49, 0},
                                           Offset{"50_percent", 0.5, 1}, Offset{"bounce_before_first", -0.4, 0},
                                           Offset{"page_two_and_a_half", 2.5, 3}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Container, DraggingHalfAPageBuildsTheNextPageAndMovesTheIndicator) {
    window->add_subview(container);
    container->addSettingKey("AboutSettingView");
    container->addSettingKey("NotingPage");
    container->layout();
    // Page 0 is AboutSettingView, so NotingPage is not built by layout.
    EXPECT_TRUE(NotingPage::log().empty());
    // Right to left across the paged area: more than half a page.
    touch(ui::TouchPhase::began, {200, 150});
    // The finger moves from 200 to 30, which is 170 points and more than half of 260, so the index
    // changes while the finger is still down.
    for (int x = 190; x >= 30; x -= 10) {
        env.time.advance(1.0 / 60);
        touch(ui::TouchPhase::moved, {double(x), 150});
    }
    EXPECT_EQ(container->index(), 1);
    EXPECT_EQ(container->control()->current_page(), 1);
    EXPECT_EQ(NotingPage::log(), (std::vector<std::string>{"layout", "set"}));
    touch(ui::TouchPhase::ended, {30, 150});
    env.time.advance(1);
    // Once lifted and settled, the scroll rests exactly one page in.
    EXPECT_EQ(container->scroll()->content_offset().x, 260);
}

TEST_F(Container, ShowsTheTitleAndTheThreeButtons) {
    window->add_subview(container);
    for (const char* title : {"QNVarnholt (2.9.31)", "Cancel", "Once", "Auto"}) {
        EXPECT_TRUE(screen.locate_title(title)) << title;
    }
}

} // namespace
} // namespace qn::interface::testing
