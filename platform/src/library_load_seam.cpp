#include "qn/platform/library_load_seam.h"

#include <mutex>
#include <utility>

namespace qn::platform {
namespace {

// Installed and removed by the tests' thread; read by any thread that loads.
std::mutex seam_mutex;
std::function<void()> installed_action;

} // namespace

ScopedLibraryLoadSeam::ScopedLibraryLoadSeam(std::function<void()> action) {
    std::lock_guard lock(seam_mutex);
    previous_ = std::exchange(installed_action, std::move(action));
}

ScopedLibraryLoadSeam::~ScopedLibraryLoadSeam() {
    std::lock_guard lock(seam_mutex);
    installed_action = std::move(previous_);
}

void ScopedLibraryLoadSeam::pass() {
    std::function<void()> action;
    {
        std::lock_guard lock(seam_mutex);
        action = installed_action;
    }
    if (action) action();
}

} // namespace qn::platform
