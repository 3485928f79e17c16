#pragma once

#include <functional>

namespace qn::platform {

// Tests only: while an instance lives, each load of a device library
// (device_library.h) runs its action after the walk has opened the file and
// before the loader is handed it. What a test changes on the way there (a
// folder swapped for a link) thus lands between the two for certain.
// Installs nest.
class ScopedLibraryLoadSeam {
public:
    explicit ScopedLibraryLoadSeam(std::function<void()> action);
    ~ScopedLibraryLoadSeam();
    ScopedLibraryLoadSeam(const ScopedLibraryLoadSeam&) = delete;
    ScopedLibraryLoadSeam& operator=(const ScopedLibraryLoadSeam&) = delete;

    // The loader's side: runs the action installed, if any.
    static void pass();

private:
    std::function<void()> previous_;
};

} // namespace qn::platform
