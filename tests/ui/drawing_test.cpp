/*
 * Renders windows and views to a screen image with frame() and checks single pixels, addressed in
 * points, with colour_at. Tests cover window levels, transforms, per-state button images, corner
 * radius, borders, clipping and alpha, an image loaded from a temporary bundle, labels and draw
 * overrides. A final test checks that Pango finds a glyph for every character in the system fonts.
 * White marks any place where nothing was drawn.
 */
#include "ui_fixture.h"

#include "qn/platform/image.h"
#include "qn/platform/ui/button.h"
#include "qn/platform/ui/font.h"
#include "qn/platform/ui/graphics_context.h"
#include "qn/platform/ui/image.h"
#include "qn/platform/ui/image_view.h"
#include "qn/platform/ui/label.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <pango/pangocairo.h>

#include <filesystem>

// Fontconfig keeps its font caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    // The returned list tells LeakSanitizer to ignore leaks reported inside libfontconfig.so.
    return "leak:libfontconfig.so\n";
}

namespace qn::platform::ui::testing {
namespace {

const Colour kRed{1, 0, 0, 1};
const Colour kBlue{0, 0, 1, 1};
const Colour kGreen{0, 1, 0, 1};
// Expected pixels are red, green, blue in that order, matching the Colour constants above.
const cv::Vec3b kRedPixel{255, 0, 0}, kBluePixel{0, 0, 255}, kGreenPixel{0, 255, 0}, kWhitePixel{255, 255, 255};

using Drawing = UiTest;

TEST_F(Drawing, AWindowAboveAnotherCoversIt) {
    // low covers 0 to 200 and high covers 100 to 300, so they overlap from 100 to 200. status_bar
    // sits above normal, so the overlap shows high, and (350, 50) lies outside both windows.
    auto low = shown_window({0, 0, 200, 200}, window_level::normal);
    low->set_background_colour(kRed);
    auto high = shown_window({100, 100, 200, 200}, window_level::status_bar);
    high->set_background_colour(kBlue);
    const cv::Mat shown = frame();
    EXPECT_EQ(colour_at(shown, {50, 50}), kRedPixel);
    EXPECT_EQ(colour_at(shown, {150, 150}), kBluePixel);
    EXPECT_EQ(colour_at(shown, {250, 250}), kBluePixel);
    EXPECT_EQ(colour_at(shown, {350, 50}), kWhitePixel);

    // Levels order windows, not the order they were shown in.
    high->set_level(window_level::normal - 1);
    EXPECT_EQ(colour_at(frame(), {150, 150}), kRedPixel);
}

TEST_F(Drawing, ATransformedViewIsDrawnScaled) {
    auto window = shown_window();
    // The 20-point square is centred on (100, 100), so x 116 lies outside it.
    auto square = std::make_shared<View>(Rect{90, 90, 20, 20});
    square->set_background_colour(kGreen);
    window->add_subview(square);
    EXPECT_EQ(colour_at(frame(), {116, 100}), kWhitePixel);
    // Scaling by 2 about the centre makes the square span 80 to 120. x 116 and x 81 turn green,
    // and x 122 stays white.
    square->set_transform(Transform::scale(2, 2));
    const cv::Mat shown = frame();
    EXPECT_EQ(colour_at(shown, {116, 100}), kGreenPixel);
    EXPECT_EQ(colour_at(shown, {81, 81}), kGreenPixel);
    EXPECT_EQ(colour_at(shown, {122, 100}), kWhitePixel);
}

TEST_F(Drawing, APressedButtonShowsItsHighlightedImage) {
    auto window = shown_window();
    auto button = std::make_shared<Button>(Rect{100, 100, 40, 40});
    // The bitmaps read as RGBA: (255, 0, 0, 255) draws red and (0, 0, 255, 255) draws blue.
    button->set_image(Image::from_bitmap(cv::Mat(4, 4, CV_8UC4, cv::Scalar(255, 0, 0, 255))));
    button->set_image(Image::from_bitmap(cv::Mat(4, 4, CV_8UC4, cv::Scalar(0, 0, 255, 255))), ControlState::highlighted);
    window->add_subview(button);
    EXPECT_EQ(colour_at(frame(), {120, 120}), kRedPixel);
    // The highlighted image shows while the finger is down, and the normal image returns on lift.
    touch(TouchPhase::began, {120, 120});
    EXPECT_EQ(colour_at(frame(), {120, 120}), kBluePixel);
    touch(TouchPhase::ended, {120, 120});
    EXPECT_EQ(colour_at(frame(), {120, 120}), kRedPixel);
}

TEST_F(Drawing, AlphaBordersCornersAndClippingShowOnScreen) {
    auto window = shown_window();
    auto box = std::make_shared<View>(Rect{100, 100, 100, 100});
    box->set_background_colour(kRed);
    box->set_corner_radius(20);
    box->set_border_width(4);
    box->set_border_colour(kBlue);
    box->set_clips_to_bounds(true);
    auto child = std::make_shared<View>(Rect{50, 50, 100, 100});
    child->set_background_colour(kGreen);
    box->add_subview(child);
    window->add_subview(box);
    // box spans 100 to 200 and its child, at (50, 50), covers 150 to 250 on screen. So (170, 170)
    // is green and clipping cuts off (210, 210). (101, 101) falls outside the 20-point corner arc,
    // and (150, 101) lies inside the 4-point border.
    cv::Mat shown = frame();
    EXPECT_EQ(colour_at(shown, {101, 101}), kWhitePixel) << "rounded corner";
    EXPECT_EQ(colour_at(shown, {150, 101}), kBluePixel) << "border";
    EXPECT_EQ(colour_at(shown, {120, 120}), kRedPixel);
    EXPECT_EQ(colour_at(shown, {170, 170}), kGreenPixel);
    EXPECT_EQ(colour_at(shown, {210, 210}), kWhitePixel) << "clipped";

    // Half-transparent red over white gives about (255, 128, 128).
    box->set_alpha(0.5);
    const cv::Vec3b half = colour_at(frame(), {120, 120});
    EXPECT_EQ(half[0], 255);
    EXPECT_NEAR(half[1], 128, 1);
}

TEST_F(Drawing, AnImageFromTheBundleIsDrawnScaled) {
    // root.host gives the host path for a device path inside the main bundle, and Image::named
    // then finds the file by a bundle-relative name.
    simulated::TemporaryDeviceRoot root;
    const std::filesystem::path file = root.host(platform::device().main_bundle_path() + "/Resource/icon.png");
    std::filesystem::create_directories(file.parent_path());
    // Left half red, right half see-through.
    cv::Mat picture(2, 2, CV_8UC4, cv::Scalar(255, 0, 0, 255));
    picture.col(1).setTo(cv::Scalar(0, 0, 0, 0));
    std::string error;
    ASSERT_TRUE(platform::image::write_png(file, picture, platform::image::Alpha::kept, error)) << error;

    const Image::Ref image = Image::named("Resource/icon.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (Size{2, 2}));
    // A name with no file behind it gives nullptr.
    EXPECT_EQ(Image::named("Resource/missing.png"), nullptr);

    auto window = shown_window();
    auto view = std::make_shared<ImageView>(Rect{100, 100, 40, 40});
    view->set_image(image);
    window->add_subview(view);
    // The 2 x 2 image scaled into 40 points puts its red column over x 100 to 120. Its clear
    // column, showing white, covers 120 to 140.
    const cv::Mat shown = frame();
    EXPECT_EQ(colour_at(shown, {105, 120}), kRedPixel);
    EXPECT_EQ(colour_at(shown, {135, 120}), kWhitePixel);
}

TEST_F(Drawing, ALabelDrawsItsTextInItsColour) {
    auto window = shown_window();
    auto label = std::make_shared<Label>(Rect{0, 0, 375, 40});
    label->set_text("WWWWWWWW");
    label->set_font(bold_system_font(30));
    label->set_text_colour(kBlue);
    label->set_alignment(graphics::TextAlignment::center);
    window->add_subview(label);
    const cv::Mat shown = frame();
    int blue = 0;
    // Samples every half point across the row at y 20 and counts blue pixels, so thin glyph
    // strokes are not missed.
    for (double x = 0; x < 375; x += 0.5) blue += colour_at(shown, {x, 20}) == kBluePixel;
    EXPECT_GT(blue, 10);
    EXPECT_EQ(colour_at(shown, {5, 20}), kWhitePixel) << "centred text leaves the edges";
}

TEST_F(Drawing, ViewsDrawThemselvesInTheirOwnPoints) {
    struct Cross : View {
        using View::View;
        // Filling 10 points at the dirty rect's origin lands at the view's corner (200, 300), as
        // the red at (205, 305) shows.
        void draw(GraphicsContext& context, const Rect& dirty) override {
            context.set_fill_colour(kRed);
            context.fill_rect({dirty.x, dirty.y, 10, 10});
            // The drawing layer's own text functions draw into the view too.
            graphics::draw_text("\u2588", {dirty.x + 20, dirty.y, 30, 40}, bold_system_font(30), kBlue,
                                graphics::LineBreak::clip, graphics::TextAlignment::left);
        }
    };
    auto window = shown_window();
    auto cross = std::make_shared<Cross>(Rect{200, 300, 50, 50});
    window->add_subview(cross);
    const cv::Mat shown = frame();
    // The text box starts 20 points in, so (215, 305) falls between the shapes and (228, 320)
    // falls inside the full-block glyph.
    EXPECT_EQ(colour_at(shown, {205, 305}), kRedPixel);
    EXPECT_EQ(colour_at(shown, {215, 305}), kWhitePixel);
    EXPECT_EQ(colour_at(shown, {228, 320}), kBluePixel);
}

// Every character of these has a glyph in the system font and its bold face.
TEST(Fonts, TheSystemFontRendersLatinChineseAndJapanese) {
    // For each font and each string, lays the text out with Pango and expects no unknown glyphs.
    for (const graphics::Font& font : {system_font(17), bold_system_font(17)}) {
        for (const char* text : {"Auto Once Cancel", "自動 一次 取消 设置", "自動 キャンセル 設定 ひらがな"}) {
            // The default font map is shared and is not released here. The context, layout and
            // description made on each pass are freed after the check.
            PangoFontMap* map = pango_cairo_font_map_get_default();
            PangoContext* context = pango_font_map_create_context(map);
            PangoLayout* layout = pango_layout_new(context);
            PangoFontDescription* description = pango_font_description_new();
            pango_font_description_set_family(description, font.family.c_str());
            // Absolute size is given in Pango units, so the point size is multiplied by
            // PANGO_SCALE.
            pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
            pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_layout_set_font_description(layout, description);
            pango_layout_set_text(layout, text, -1);
            EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << text;
            pango_font_description_free(description);
            g_object_unref(layout);
            g_object_unref(context);
        }
    }
}

} // namespace
} // namespace qn::platform::ui::testing
