/*
 * Shows a preference pane from a bundle's row list. loadSpecifiersFromPlistName reads the list
 * file, within size and row limits, into PSSpecifier rows and records the controller whose named
 * getters, setters and actions the rows use. layout_rows turns each row into views by its cell
 * kind, stacking them down the list. A row's value comes from a registered getter, else from the
 * preference file its "defaults" names, else from its own "default". Changes go to a registered
 * setter, or rewrite that preference file with one key changed. value_for, set_preference_value
 * and perform all look their handlers up through target_.
 */
#include "qn/platform/preferences_pane/list_controller.h"

#include "qn/platform/device.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_folder.h"
#include "qn/platform/system_log.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/button.h"
#include "qn/platform/ui/font.h"
#include "qn/platform/ui/label.h"
#include "qn/platform/ui/segmented_control.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace qn::platform::preferences_pane {
namespace {

// A row list is a bundle's own short file: a larger one, or more rows, is
// not taken, so that a broken bundle cannot cost the Settings app its memory.
constexpr std::size_t kMaxRowListBytes = 256 * 1024;
constexpr std::size_t kMaxRows = 200;

// Heights of a row and of a group title; layout_rows moves y down by one of them for each row it
// places.
constexpr double kRowHeight = 44;
constexpr double kGroupHeight = 36;
constexpr double kInset = 15;
constexpr ui::Colour kListBackground{0.94, 0.94, 0.96, 1};
constexpr ui::Colour kCellBackground{1, 1, 1, 1};
constexpr ui::Colour kSecondaryText{0.43, 0.43, 0.45, 1};

// The preference file a row's "defaults" names.
std::string defaults_path(const PSSpecifier& specifier) {
    // For example, a "defaults" of "sample" gives /var/mobile/Library/Preferences/sample.plist; an
    // empty one gives "/var/mobile/Library/Preferences/.plist", which is why callers check it
    // first.
    return "/var/mobile/Library/Preferences/" + specifier.text("defaults") + ".plist";
}

// Gives the text a row shows for a value: strings as they are, numbers in decimal and booleans as
// ON or OFF. Dates, data, arrays and dictionaries show as empty text.
std::string shown_text(const plist::Value& value) {
    if (const auto* text = value.get_if<std::string>()) return *text;
    if (const auto* integer = value.get_if<std::int64_t>()) return std::to_string(*integer);
    if (const auto* large = value.get_if<std::uint64_t>()) return std::to_string(*large);
    if (const auto* real = value.get_if<double>()) {
        char buffer[32];
        // %g keeps it short, so 0.5 shows as "0.5" and 1e20 shows as "1e+20".
        std::snprintf(buffer, sizeof buffer, "%g", *real);
        return buffer;
    }
    if (const auto* flag = value.get_if<bool>()) return *flag ? "ON" : "OFF";
    return {};
}

// Booleans and numbers compare by their number, as the file may hold either.
bool same_value(const plist::Value& a, const plist::Value& b) {
    // The numeric reading of a value, if it has one; true counts as 1 and false as 0.
    const auto number = [](const plist::Value& v) -> std::optional<double> {
        if (const auto* i = v.get_if<std::int64_t>()) return static_cast<double>(*i);
        if (const auto* u = v.get_if<std::uint64_t>()) return static_cast<double>(*u);
        if (const auto* r = v.get_if<double>()) return *r;
        if (const auto* f = v.get_if<bool>()) return *f ? 1.0 : 0.0;
        return std::nullopt;
    };
    const auto x = number(a), y = number(b);
    // So integer 1, real 1.0 and true all match. When either side is not numeric, the values are
    // compared whole.
    return x && y ? *x == *y : a == b;
}

// Whether anything is at the device path, a link included, or a link is
// on the way to it.
bool present(const std::string& device_path) {
    return device_entry(device_path) != files::Folder::Entry::missing;
}

bool truth(const std::optional<plist::Value>& value) {
    // A switch is on for true, 1 or 1.0. It is off for anything else, and also when there is no
    // value.
    return value && same_value(*value, plist::Value(true));
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, std::string text, const ui::Colour& colour,
                                 graphics::TextAlignment alignment = graphics::TextAlignment::left) {
    auto view = std::make_shared<ui::Label>(frame);
    view->set_text(std::move(text));
    // Frames taller than 30 get the 17-point font, so 44-high row labels get it and 20-high group
    // titles get 13.
    view->set_font(ui::system_font(frame.height > 30 ? 17 : 13));
    view->set_text_colour(colour);
    view->set_alignment(alignment);
    return view;
}

} // namespace

PSListController::~PSListController() = default;

// Here this is one empty list shared by every call.
const std::vector<PSSpecifier>& PSListController::specifiers() {
    static const std::vector<PSSpecifier> none;
    return none;
}

std::vector<PSSpecifier> PSListController::loadSpecifiersFromPlistName(const std::string& name,
                                                                       PSListController& target) {
    // Recorded before anything can fail, so the handlers come from this target even when no rows
    // load.
    target_ = &target;
    std::vector<PSSpecifier> rows;
    const std::string path = bundle_path_ + "/" + name + ".plist";
    // A pane left without rows, or with fewer, says why: the person sees a
    // blank pane otherwise.
    const auto say = [&path](const std::string& what) { system_log().report("preferences: row list " + path + " " + what); };
    std::string error;
    const auto bytes = read_device_file(path, kMaxRowListBytes, error);
    if (!bytes) {
        say("not read: " + error);
        return rows;
    }
    const auto list = plist::parse(*bytes, error);
    const auto* dictionary = list ? list->get_if<plist::Dictionary>() : nullptr;
    // The default iterator is only built when there is no dictionary, and then it is never
    // compared or read.
    const auto items = dictionary ? dictionary->find("items") : plist::Dictionary::const_iterator();
    const auto* array = dictionary && items != dictionary->end() ? items->second.get_if<plist::Array>() : nullptr;
    if (!array) {
        say(list ? "not read: it holds no list of items" : "not read: " + error);
        return rows;
    }
    for (const plist::Value& item : *array) {
        // The check runs before each item is taken, so with 250 dictionary items the first 200 are
        // kept and one report is made.
        if (rows.size() == kMaxRows) {
            say("holds more than " + std::to_string(kMaxRows) + " rows; the rest are left out");
            break;
        }
        // Items that are not dictionaries are skipped without a report, and they do not count
        // toward the limit.
        if (const auto* properties = item.get_if<plist::Dictionary>()) rows.emplace_back(*properties);
    }
    return rows;
}

void PSListController::viewDidAppear(bool) {}
void PSListController::viewWillDisappear(bool) {}

// A "get" name wins outright. Without one, the key in the preference file is used, and the row's
// "default" is the last resort.
std::optional<plist::Value> PSListController::value_for(const PSSpecifier& specifier) {
    const std::string getter = specifier.text("get");
    if (!getter.empty()) {
        const auto found = target_->getters_.find(getter);
        // A getter that is named but not registered gives nothing; the file and the "default" are
        // not consulted.
        return found == target_->getters_.end() ? std::nullopt : found->second(specifier);
    }
    const std::string key = specifier.text("key");
    if (!key.empty() && !specifier.text("defaults").empty()) {
        const auto file = plist::read_file(defaults_path(specifier));
        const auto* dictionary = file ? file->get_if<plist::Dictionary>() : nullptr;
        const auto found = dictionary ? dictionary->find(key) : plist::Dictionary::const_iterator();
        // A file that is missing, unreadable or not a dictionary, or that lacks the key, falls
        // through to "default".
        if (dictionary && found != dictionary->end()) return found->second;
    }
    const plist::Value* fallback = specifier.property("default");
    return fallback ? std::optional<plist::Value>(*fallback) : std::nullopt;
}

void PSListController::set_preference_value(const plist::Value& value, const PSSpecifier& specifier) {
    const std::string setter = specifier.text("set");
    if (!setter.empty()) {
        const auto found = target_->setters_.find(setter);
        // A named setter that is not registered stores nothing anywhere.
        if (found != target_->setters_.end()) found->second(value, specifier);
        return;
    }
    const std::string key = specifier.text("key");
    // Without both a key and a file name there is nowhere to store, so the change is dropped.
    if (key.empty() || specifier.text("defaults").empty()) return;
    // The framework rewrites the whole file with the one key changed; a file
    // it cannot read as a dictionary is left alone rather than replaced by
    // the one key.
    const std::string path = defaults_path(specifier);
    std::string error;
    const auto file = plist::read_file(path, error);
    plist::Dictionary dictionary;
    if (const auto* existing = file ? file->get_if<plist::Dictionary>() : nullptr) {
        dictionary = *existing;
    } else if (file || present(path)) {
        system_log().write("preferences: " + key + " not stored; " + path + " is left alone: " +
                           (file ? "it holds no dictionary" : error));
        return;
    }
    // Reaching here with no file gives a new file holding just this key.
    dictionary[key] = value;
    plist::write_file(path, dictionary);
}

bool PSListController::perform(const std::string& name, const PSSpecifier& specifier) {
    // An unknown action name returns false, and nothing runs.
    const auto found = target_->actions_.find(name);
    if (found == target_->actions_.end()) return false;
    // The action may reload the rows, and with them `specifier`.
    const PSSpecifier row = specifier;
    // The handler gets the copy, which stays valid even if the rows it came from are replaced
    // during the call.
    found->second(row);
    return true;
}

void PSListController::add_getter(std::string name, Getter getter) {
    // Registering a name again replaces the earlier getter; the setter and action lists below work
    // the same way.
    getters_[std::move(name)] = std::move(getter);
}

void PSListController::add_setter(std::string name, Setter setter) {
    setters_[std::move(name)] = std::move(setter);
}

void PSListController::add_action(std::string name, Action action) {
    actions_[std::move(name)] = std::move(action);
}

ui::View::Ref PSListController::load_view() {
    const Screen screen = device().screen();
    // The list view fills the whole screen, and row widths are taken from its bounds.
    auto list = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    list->set_background_colour(kListBackground);
    return list;
}

void PSListController::reload_specifiers() {
    // Old row views are removed first so the fresh layout, which starts again at y = 0, does not
    // stack on top of them.
    view()->remove_all_subviews();
    layout_rows();
}

void PSListController::layout_rows() {
    const ui::View::Ref& list = view();
    const double width = list->bounds().width;
    double y = 0;
    for (const PSSpecifier& row : specifiers()) {
        const std::string cell = row.cell();
        if (cell == "PSGroupCell") {
            std::string title = row.label();
            // Only single bytes are upper-cased, so ASCII letters change and multi-byte UTF-8
            // sequences are left as they are.
            std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
            // The title sits 14 below the group's top and is 20 high, within the 36 the group
            // takes.
            list->add_subview(label({kInset, y + 14, width - 2 * kInset, 20}, title, kSecondaryText));
            y += kGroupHeight;
            continue;
        }
        auto background = std::make_shared<ui::View>(ui::Rect{0, y, width, kRowHeight});
        background->set_background_colour(kCellBackground);
        list->add_subview(background);
        const ui::Rect half{kInset, 0, width / 2 - kInset, kRowHeight};
        // With width 320, half spans x 15 to 160 and right spans x 160 to 305; their y is 0
        // because they lie inside the row's background view.
        const ui::Rect right{width / 2, 0, width / 2 - kInset, kRowHeight};
        if (cell == "PSButtonCell" || cell == "PSLinkCell") {
            auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, kRowHeight});
            button->set_title(row.label());
            button->set_title_colour(ui::kTintColour);
            // The row is captured by copy, so the handler keeps working after the rows are
            // reloaded.
            button->add_target(ui::ControlEvent::touch_up_inside, [this, row](ui::Control&, const ui::Event*) {
                perform(row.text("action"), row);
            });
            background->add_subview(button);
        } else if (cell == "PSSwitchCell") {
            background->add_subview(label(half, row.label(), {0, 0, 0, 1}));
            // With width 320 the toggle sits at x 245, ending 15 from the right edge, and is
            // vertically centred in the 44-high row.
            auto toggle = std::make_shared<ui::Button>(ui::Rect{width - kInset - 60, 6, 60, 32});
            toggle->set_title(truth(value_for(row)) ? "ON" : "OFF");
            toggle->set_title_colour(ui::kTintColour);
            toggle->add_target(ui::ControlEvent::touch_up_inside, [this, row](ui::Control& sender, const ui::Event*) {
                // The handler reads the stored value again on each tap instead of trusting its own
                // title, then stores the opposite value and retitles itself.
                const bool on = !truth(value_for(row));
                set_preference_value(on, row);
                static_cast<ui::Button&>(sender).set_title(on ? "ON" : "OFF");
            });
            background->add_subview(toggle);
        } else if (cell == "PSSegmentCell") {
            background->add_subview(label(half, row.label(), {0, 0, 0, 1}));
            const auto* values = row.property("validValues") ? row.property("validValues")->get_if<plist::Array>() : nullptr;
            const auto* titles = row.property("validTitles") ? row.property("validTitles")->get_if<plist::Array>() : nullptr;
            // Titles and values are paired by position, so segments are only made when both lists
            // exist and have the same length.
            if (!values || !titles || values->size() != titles->size()) continue;
            std::vector<std::string> names;
            for (const plist::Value& title : *titles) names.push_back(shown_text(title));
            // This starts a quarter of the width in and ends kInset from the right edge: with
            // width 320 it runs from x 80 to 305.
            auto segments = std::make_shared<ui::SegmentedControl>(names, ui::Rect{right.x - width / 4, 7, right.width + width / 4, 30});
            const auto current = value_for(row);
            for (std::size_t i = 0; current && i < values->size(); ++i) {
                // If several values match the current one, the last match ends up selected; if
                // none match, nothing is selected.
                if (same_value((*values)[i], *current)) segments->set_selected_index(static_cast<int>(i));
            }
            // The values are copied into the handler so that it does not point into the row's
            // properties.
            segments->add_target(ui::ControlEvent::value_changed, [this, row, values = *values](ui::Control& sender, const ui::Event*) {
                const int index = static_cast<ui::SegmentedControl&>(sender).selected_index();
                // An index of -1 (no segment selected) stores nothing.
                if (index >= 0) set_preference_value(values[static_cast<std::size_t>(index)], row);
            });
            background->add_subview(segments);
        } else {
            background->add_subview(label(half, row.label(), {0, 0, 0, 1}));
            const auto value = value_for(row);
            // Any other cell kind shows its label on the left and its current value,
            // right-aligned, on the right.
            background->add_subview(label(right, value ? shown_text(*value) : std::string(), kSecondaryText,
                                          graphics::TextAlignment::right));
        }
        y += kRowHeight;
    }
}

} // namespace qn::platform::preferences_pane
