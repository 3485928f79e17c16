/*
 * Builds and drives the setting screen. initialize() adds, top to bottom, the title labels, the
 * paged scroll view with its indicator, the banner and the three-button bar. Keys are added next,
 * and layout() then gives the scroll content one frame-wide page per key. Scrolling and the
 * indicator both go through setIndex. It drops the shown page, letting it write back its controls
 * first, then creates the new key's page from the class registry, so at most one page object lives
 * at a time.
 */
#include "tweak/interface/setting-view-container.h"

#include "qn/platform/ui/class_registry.h"
#include "qn/platform/ui/font.h"
#include "qn/platform/ui/graphics_context.h"
#include "qn/platform/ui/label.h"
#include "tweak/interface/build-time.h"
#include "tweak/interface/language-manager.h"
#include "tweak/interface/layout-group.h"
#include "tweak/interface/preferences.h"

#include <algorithm>
#include <cmath>

namespace ui = qn::platform::ui;
using qn::platform::graphics::TextAlignment;

const std::string AppTitle = "QNVarnholt (2.9.31)";

namespace {

const ui::Colour kTitleGrey{0.3, 0.3, 0.3, 1};
const ui::Colour kBuildGrey{0.5, 0.5, 0.5, 1};
const ui::Colour kFrameLine{0.4, 0.4, 0.4, 0.5};

// A label with no background colour, for the title strip.
std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, const qn::platform::graphics::Font& font,
                                 const ui::Colour& colour, TextAlignment alignment) {
    auto made = std::make_shared<ui::Label>(frame);
    made->set_text(text);
    made->set_font(font);
    made->set_text_colour(colour);
    made->set_alignment(alignment);
    made->set_background_colour(std::nullopt);
    return made;
}

// The title is the key's text in the current language, read once when the button is made.
std::shared_ptr<QNButton> button(const char* key) {
    auto made = std::make_shared<QNButton>();
    made->setTitle(LanguageManager::instance().getLocalString(key));
    return made;
}

} // namespace

// Clipping keeps scroll content and pages inside the 260 x 440 panel.
SettingViewContainer::SettingViewContainer() : View(kFrame) {
    set_clips_to_bounds(true);
    set_background_colour(std::nullopt);
}

void SettingViewContainer::initialize(ADBannerViewController::Reporter report) {
    setContainer();
    setTitle();
    setADBanner(std::move(report));
    setMainFunction();
}

void SettingViewContainer::setContainer() {
    const double width = kFrame.width;
    // 440 - 37.5 - 40 - 30 - 20 = 312.5, so the scroll view spans y 30 to 342.5 and the indicator
    // 342.5 to 362.5, leaving 362.5 to 402.5 for the banner and 402.5 to 440 for the buttons.
    const double height = kFrame.height - SettingButtonHeight - kBannerHeight - kTitleHeight - kPageControlHeight;
    scroll_ = std::make_shared<ui::ScrollView>(ui::Rect{0, kTitleHeight, width, height});
    scroll_->set_paging_enabled(true);
    scroll_->set_shows_horizontal_indicator(false);
    scroll_->set_shows_vertical_indicator(false);
    scroll_->set_scrolls_to_top(false);
    // Makes did_scroll run on every offset change.
    scroll_->set_delegate(this);
    add_subview(scroll_);

    control_ = std::make_shared<ui::PageControl>(ui::Rect{0, kTitleHeight + height, width, kPageControlHeight});
    // Black on the white panel, the other pages' dots lighter: all of one
    // black, the page on view could not be told from the others.
    control_->set_page_indicator_colour({0, 0, 0, 0.35});
    control_->set_current_page_indicator_colour({0, 0, 0, 1});
    control_->set_current_page(0);
    control_->add_target(ui::ControlEvent::value_changed, [this](ui::Control&, const ui::Event*) { onControlChanged(); });
    add_subview(control_);
}

void SettingViewContainer::setTitle() {
    add_subview(label({0, 0, kFrame.width, kTitleHeight}, AppTitle, ui::bold_system_font(13), kTitleGrey,
                      TextAlignment::center));
    // The build time sits in the lower part of the 30-point title strip, 4 points in from the
    // right edge.
    add_subview(label({0, 22, kFrame.width - 4, 8}, QN_BUILD_TIME, ui::system_font(6), kBuildGrey,
                      TextAlignment::right));
}

// Above the button bar; the second network only with the fill preference on.
void SettingViewContainer::setADBanner(ADBannerViewController::Reporter report) {
    banner_ = std::make_unique<ADBannerViewController>(std::move(report));
    // y = 440 - 37.5 - 40 = 362.5, just above the button bar.
    banner_->scaleToSlot({0, kFrame.height - SettingButtonHeight - kBannerHeight, kFrame.width, kBannerHeight});
    add_subview(banner_->view());
    banner_->setIsSafety(true);
    banner_->setDisableVpon(!app_preference().fillAD());
    banner_->start();
}

void SettingViewContainer::setMainFunction() {
    auto bar = std::make_shared<QNLayoutGroup>(
        ui::Rect{0, kFrame.height - SettingButtonHeight, kFrame.width, SettingButtonHeight});
    // Three columns, so the three buttons share one row.
    bar->setCols(3);
    bar->setMaxHeight(SettingButtonHeight);
    btnCancel_ = button("KeyCancel");
    btnStart_ = button("KeyOnce");
    btnStartContinue_ = button("KeyAuto");
    bar->addObject(btnCancel_);
    bar->addObject(btnStart_);
    bar->addObject(btnStartContinue_);
    bar->layout();
    add_subview(bar);
}

void SettingViewContainer::addSettingKey(const std::string& name) {
    // A linear search; a name already present is ignored and keeps its first position.
    if (std::find(keys_.begin(), keys_.end(), name) == keys_.end()) keys_.push_back(name);
}

void SettingViewContainer::layout() {
    const ui::Rect frame = scroll_->frame();
    // With no keys the indicator shows no pages, and initSettingViewForKey(0) returns at once.
    // With 4 keys and a 260-point frame the content is 1040 wide.
    control_->set_number_of_pages(static_cast<int>(keys_.size()));
    scroll_->set_content_size({frame.width * static_cast<double>(keys_.size()), frame.height});
    initSettingViewForKey(0);
}

void SettingViewContainer::initSettingViewForKey(std::int64_t index) {
    // An index outside the keys leaves the current page object as it is.
    if (index < 0 || index >= static_cast<std::int64_t>(keys_.size())) return;
    if (setting_) {
        // The leaving page writes its controls into the settings before it is released.
        setting_->onGetScreenSetting();
        setting_.reset();
    }
    // A name without a page class leaves its page empty.
    auto page = std::dynamic_pointer_cast<SettingView>(
        ui::ClassRegistry::shared().create(keys_[static_cast<std::size_t>(index)]));
    if (page) {
        const ui::Rect frame = scroll_->frame();
        // In content coordinates the page lies at index × width, e.g. index 2 of width 260 at x
        // 520.
        page->view()->set_frame({static_cast<double>(index) * frame.width, 0, frame.width, frame.height});
        page->layout();
        scroll_->add_subview(page->view());
        // Runs after layout(), once the controls it fills exist.
        page->onSetScreenSetting();
    }
    setting_ = std::move(page);
}

void SettingViewContainer::setIndex(std::int64_t index) {
    // did_scroll fires at every offset, so a repeat of the current index must do nothing.
    if (index == index_) return;
    index_ = index;
    // The old page's view goes before the new one is added.
    scroll_->remove_all_subviews();
    initSettingViewForKey(index);
}

void SettingViewContainer::save() {
    if (setting_) setting_->onGetScreenSetting();
}

std::int64_t SettingViewContainer::pageIndex(double offset_x, double page_width) {
    // With width 260: offset 129 gives trunc(0.996) = 0, offset 130 gives 1, and offset 390 gives
    // 2. Truncation toward zero also maps small negative offsets to 0.
    return static_cast<std::int64_t>(std::trunc((offset_x - 0.5 * page_width) / page_width + 1));
}

void SettingViewContainer::did_scroll(ui::ScrollView& scroll) {
    const std::int64_t index = pageIndex(scroll.content_offset().x, scroll.frame().width);
    setIndex(index);
    control_->set_current_page(static_cast<int>(index));
}

void SettingViewContainer::onControlChanged() {
    const int page = control_->current_page();
    setIndex(page);
    const ui::Rect frame = scroll_->frame();
    // Not animated. The did_scroll this may trigger finds the index already set, since
    // pageIndex(page × width) gives page.
    scroll_->scroll_rect_to_visible({page * frame.width, 0, frame.width, frame.height}, false);
}

void SettingViewContainer::draw(ui::GraphicsContext& context, const ui::Rect& dirty) {
    View::draw(context, dirty);
    context.set_line_width(0.5);
    context.set_stroke_colour(kFrameLine);
    // The dirty rect is outlined in thin, half-transparent grey, which is the panel border when
    // the whole view is redrawn. The line beneath separates the title strip.
    context.stroke_rect(dirty);
    context.begin_path();
    context.move_to({0, kTitleHeight});
    context.add_line_to({bounds().width, kTitleHeight});
    context.stroke_path();
}
