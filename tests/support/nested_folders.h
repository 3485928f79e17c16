#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace qn::test {

// `depth` folders named `name`, each inside the one before, below `base`
// (made as needed), as a game may make them: deeper than any path the
// host takes whole. Whether all were made.
inline bool make_nested_folders(const std::filesystem::path& base, int depth, const std::string& name = "d") {
    std::filesystem::create_directories(base);
    int folder = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth && folder >= 0; ++level) {
        const int inner = ::mkdirat(folder, name.c_str(), 0755) == 0
                              ? ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : -1;
        ::close(folder);
        folder = inner;
    }
    if (folder < 0) return false;
    ::close(folder);
    return true;
}

// How many folders named `name` lie one inside the other below `base`.
inline int nested_depth(const std::filesystem::path& base, const std::string& name = "d") {
    int folder = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int depth = 0;
    while (folder >= 0) {
        const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        ::close(folder);
        folder = inner;
        if (folder >= 0) ++depth;
    }
    return depth;
}

} // namespace qn::test
