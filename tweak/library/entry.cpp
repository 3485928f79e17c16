// The tweak library's image: its classes become known and its class-load
// hook runs as the dynamic loader maps it.
#include "tweak/interface/pages/setting-pages.h"
#include "tweak/runtime/qnvarnholt.h"

namespace {

[[gnu::constructor]] void load_classes() {
    registerSettingPages();
    QNVarnholt::load();
}

} // namespace
