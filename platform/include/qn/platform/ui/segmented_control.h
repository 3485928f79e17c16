#pragma once

#include "qn/platform/ui/control.h"

#include <optional>
#include <string>
#include <vector>

namespace qn::platform::ui {

// Fonts and colours of segment titles, for one state.
struct TextAttributes {
    std::optional<graphics::Font> font;
    std::optional<Colour> colour;
};

// Segments side by side, at most one selected (-1: none). A touch lifted
// on a segment other than the selected one selects it and sends
// value_changed; lifting on the selected segment changes nothing. Setting
// the selected index from code sends nothing. A title wider than its
// segment is drawn smaller, down to 6.5 points, and cut short with an
// ellipsis only below that.
class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(std::vector<std::string> titles = {}, const Rect& frame = {});

    int segment_count() const { return static_cast<int>(titles_.size()); }
    // Clamped to the segments there are.
    void insert_segment(std::string title, int index);
    void remove_segment(int index);
    void remove_all_segments();
    // Empty for an index out of range.
    std::string segment_title(int index) const;
    void set_segment_title(std::string title, int index);

    int selected_index() const { return selected_; }
    // Any index out of range selects none.
    void set_selected_index(int index);

    // Only normal and selected are used.
    void set_title_attributes(const TextAttributes& attributes, ControlState state);
    const Colour& tint_colour() const { return tint_; }
    void set_tint_colour(const Colour& colour);

    // The segment under a point of the control; -1 when none.
    int segment_at(Point point) const;
    Rect segment_rect(int index) const;

    void touches_began(const TouchList& touches, const Event& event) override;
    void touches_moved(const TouchList& touches, const Event& event) override;
    void touches_ended(const TouchList& touches, const Event& event) override;
    void touches_cancelled(const TouchList& touches, const Event& event) override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    std::optional<Rect> title_rect(std::string_view text) const override;

private:
    graphics::Font title_font(bool selected) const;
    Colour title_colour(bool selected) const;
    void set_pressed(int index);

    std::vector<std::string> titles_;
    int selected_ = kNoSegment;
    int pressed_ = kNoSegment;
    TextAttributes normal_;
    TextAttributes selected_attributes_;
    Colour tint_ = kTintColour;
};

} // namespace qn::platform::ui
