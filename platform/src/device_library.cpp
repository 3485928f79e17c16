#include "qn/platform/device_library.h"

#include "file_descriptor.h"
#include "qn/platform/device_files.h"
#include "qn/platform/library_load_seam.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <utility>

namespace qn::platform {
namespace {

// The loader knows a library by the path it was given, "/proc/self/fd/N",
// for as long as the library stays mapped, and hands that library out for
// the same path again. So each file loaded keeps one descriptor open for
// the life of the process: no other file ever gets its number, and a file
// loaded again is given by the same path.
class OpenLibraries {
public:
    // The path of the descriptor kept for the file `opened` is; `opened`
    // itself is kept when the file is new. Empty, errno set, when the file
    // cannot be told from others.
    std::string path_for(files::Descriptor opened) {
        struct stat status {};
        if (::fstat(opened.get(), &status) != 0) return {};
        std::lock_guard lock(mutex_);
        const auto kept = kept_.try_emplace({status.st_dev, status.st_ino}, std::move(opened)).first;
        return "/proc/self/fd/" + std::to_string(kept->second.get());
    }

private:
    std::mutex mutex_;
    std::map<std::pair<dev_t, ino_t>, files::Descriptor> kept_;
};

} // namespace

void* open_device_library(std::string_view device_path, int mode, std::string& error) {
    static auto* open_libraries = new OpenLibraries;
    const auto file = device_file(device_path, files::Folder::Missing::fail, error);
    if (!file) return nullptr;
    files::Descriptor opened = file->folder.open_regular(file->name, error);
    if (opened.get() < 0) return nullptr;
    ScopedLibraryLoadSeam::pass();
    const std::string path = open_libraries->path_for(std::move(opened));
    if (path.empty()) {
        error = files::system_reason(file->folder.path() / file->name);
        return nullptr;
    }
    void* handle = ::dlopen(path.c_str(), mode);
    if (!handle) {
        const char* why = ::dlerror();
        error = files::reason(file->folder.path() / file->name, why ? why : "not mapped");
    }
    return handle;
}

} // namespace qn::platform
