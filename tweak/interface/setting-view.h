#pragma once

#include "qn/platform/graphics.h"
#include "qn/platform/ui/object.h"
#include "qn/platform/ui/view.h"

#include <cstdint>
#include <optional>
#include <string>

// Row heights the setting pages share, in points.
inline constexpr double SettingButtonHeight = 37.5;
inline constexpr double SettingSelectHeight = 30;
inline constexpr double SettingTextHeight = 27.5;

// The base of every setting page. A page keeps no settings of its own: it
// copies the shared settings into its controls when it comes into view and
// back when it leaves. Not itself a view: `view` holds its controls.
class SettingView : public qn::platform::ui::Object {
public:
    SettingView();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const qn::platform::ui::View::Ref& view() const { return view_; }

    // Builds the controls inside `view`.
    virtual void layout() {}
    // Settings to controls.
    virtual void onSetScreenSetting() {}
    // Controls to settings.
    virtual void onGetScreenSetting() {}
    bool isEqual(const SettingView& other) const { return name_ == other.name_; }

    // The font pages give the titles of their segmented controls.
    static qn::platform::graphics::Font SegmentedControlAttributes();

private:
    std::string name_;
    qn::platform::ui::View::Ref view_;
};

// Adds a caption label to `view`: accent blue, system font 12, centred.
void QuickAddText(qn::platform::ui::View& view, const std::string& text, const qn::platform::ui::Rect& frame);

// The rune name of types 4 to 9 (heart, water, fire, forest, light, dark)
// in the current language; nothing for any other type.
std::optional<std::string> KeyForBallType(std::uint8_t type);
