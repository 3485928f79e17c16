#include "qn/platform/ui/font.h"

namespace qn::platform::ui {

// Fontconfig fills in the Chinese and Japanese characters the family lacks.
graphics::Font system_font(double size) {
    return {"Helvetica", size, false};
}

graphics::Font bold_system_font(double size) {
    return {"Helvetica", size, true};
}

} // namespace qn::platform::ui
