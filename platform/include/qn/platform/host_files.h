#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::files {

// Files by host path, for data that others may have tampered with: a game's
// folder, a preference file, a tool's input. Each failure comes with a
// reason fit for a log line.

enum class Links { Follow, Refuse };

// The whole content of a regular file. Refuses a file that is missing, is
// no regular file (a folder, a device, a pipe), holds more than `max_bytes`
// or, with Links::Refuse, is a symbolic link.
std::optional<std::string> read_regular(const std::filesystem::path& path, std::size_t max_bytes, Links links,
                                        std::string& error);

// New content for `target`, written and synced under a fresh name created
// exclusively in the same folder, so no link placed there is followed.
// commit() renames it over the target in one step, inside the folder it was
// staged in: readers see the old or the new file, never a torn one, and
// nothing at the target is opened, followed or removed before. A write
// that fails leaves the target as it was. Dropped uncommitted, it is
// removed.
class StagedFile {
public:
    // The target's folder is reached by its path, links and all. A regular
    // file or a link at the target is replaced; a folder, a device, a pipe
    // or a socket there is refused before anything is written.
    static std::optional<StagedFile> create(const std::filesystem::path& target, std::string_view bytes,
                                            std::string& error);
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    ~StagedFile();

    bool commit(std::string& error);

private:
    friend class Folder;
    // Takes `folder`, a descriptor of the folder the two names are in.
    StagedFile(int folder, std::filesystem::path shown, std::string target, std::string temporary);

    int folder_;
    // The target's path, for messages.
    std::filesystem::path shown_;
    std::string target_;
    // Empty once committed or moved from.
    std::string temporary_;
};

// Stages and commits in one go, as StagedFile::create.
bool write_atomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// Renames `file` to the first free "<name>.corrupt", "<name>.corrupt-2", ...
// in its folder, never over an existing name; the new path.
std::optional<std::filesystem::path> put_aside(const std::filesystem::path& file, std::string& error);

} // namespace qn::platform::files
