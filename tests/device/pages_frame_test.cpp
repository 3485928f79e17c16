#include "setting_pages_fixture.h"

#include "qn/platform/ui/label.h"
#include "tools/qn-pages-frame/pages-frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qn::test {
namespace {

class PagesFrame : public SettingPagesTest {};

// The pictures in docs/: the page on view, every character drawn.
TEST_F(PagesFrame, DrawsTheChinesePageWithAGlyphForEveryCharacter) {
    start(GameType::TOS, Dictionary{{"KeyLanguage", std::string("zh-Hant")}});
    const cv::Mat frame = tools::draw_setting_page(shell(), "NormalSettingView");
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(on_screen("強力搜尋"));
    EXPECT_EQ(tools::missing_glyphs(*page_view()), 0);
    // The white panel inside its top left corner.
    EXPECT_EQ(frame.at<cv::Vec4b>(30, 30)[0], 255);
}

TEST_F(PagesFrame, CountsACharacterNoFontHas) {
    ui::Label label;
    label.set_text("\xEE\x80\x80 \xF4\x8F\xBF\xBD"); // private-use characters
    EXPECT_GT(tools::missing_glyphs(label), 0);
    label.set_text("權利聲明");
    EXPECT_EQ(tools::missing_glyphs(label), 0);
}

TEST_F(PagesFrame, HasNoPictureOfAPageTheScreenLacks) {
    start();
    EXPECT_TRUE(tools::draw_setting_page(shell(), "NoSuchView").empty());
}

} // namespace
} // namespace qn::test
