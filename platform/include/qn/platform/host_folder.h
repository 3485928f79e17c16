#pragma once

#include "qn/platform/descriptor.h"
#include "qn/platform/host_files.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::files {

// A host folder held open, for folders that others may have tampered with
// (a game's container, the device's own folders). Names are looked up in
// the folder itself, never through a path that may have changed since it
// was opened, and nothing inside is followed as a symbolic link: whatever a
// link placed there points at is never read, written or removed. A name is
// one component: no separator, not "." or "..". Each failure comes with a
// reason fit for a log line.
class Folder {
public:
    enum class Missing { fail, make };
    enum class Entry { missing, regular, folder, link, other };

    // `base` is trusted and may be reached through links (empty: the
    // current folder); below it each component of the relative path
    // `below` must be a folder and no link.
    // With Missing::make, missing folders (the base too) are made.
    static std::optional<Folder> open(const std::filesystem::path& base, const std::filesystem::path& below,
                                      Missing missing, std::string& error);

    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    ~Folder();

    // The host path it was opened by, for messages.
    const std::filesystem::path& path() const { return path_; }

    // What `name` is, a link not followed.
    Entry entry(std::string_view name) const;
    // The folder `name` inside this one, no link.
    std::optional<Folder> folder(std::string_view name, Missing missing, std::string& error) const;
    // As read_regular() with Links::Refuse.
    std::optional<std::string> read_regular(std::string_view name, std::size_t max_bytes, std::string& error) const;
    // The regular file `name` opened for reading, no link; closed (-1),
    // with the reason, otherwise.
    Descriptor open_regular(std::string_view name, std::string& error) const;
    // New content for the file `name`, staged under a fresh name made
    // exclusively here (see StagedFile). What is at `name` is never opened:
    // a regular file or a link there is replaced by the commit; a folder, a
    // device, a pipe or a socket is refused before anything is written.
    std::optional<StagedFile> stage(std::string_view name, std::string_view bytes, std::string& error) const;
    bool write_atomically(std::string_view name, std::string_view bytes, std::string& error) const;
    // Appends `bytes` to the regular file `name`, made when missing: all of
    // them or, when they do not fit (a full disk, a file-size limit), none,
    // the file cut back to its length before.
    bool append(std::string_view name, std::string_view bytes, std::string& error) const;
    // Removes `name` and, for a folder, all it holds; a link inside is
    // removed itself. Nothing to remove is no failure. However deep the
    // folder, one folder below this one is open at a time: what a folder
    // below holds is moved up until it is empty, so the walk neither
    // recurses nor keeps a path per level.
    bool remove_all(std::string_view name, std::string& error) const;
    // Renames `name` to the first free "<name>.corrupt", "<name>.corrupt-2",
    // ... here, never over an existing name; the new name.
    std::optional<std::string> put_aside(std::string_view name, std::string& error) const;
    // Removes the files stage() left here for `name`, by a writer that
    // ended before it committed: only regular files under the exact names
    // it makes for `name`, only in this folder. Only while no one else is
    // staging `name` here.
    bool remove_staged(std::string_view name, std::string& error) const;
    // Locks the folder for this process until the Folder is gone; false
    // when another holds the lock.
    bool lock() const;

private:
    Folder(int fd, std::filesystem::path path);
    // Whether `name` is one component; says why not in `error`.
    bool names_one(std::string_view name, std::string& error) const;
    // `name` opened for reading, no link, whatever kind of file it is;
    // closed (-1), with the reason, otherwise.
    Descriptor open_no_link(std::string_view name, std::string& error) const;
    // Calls `each` with every name in this folder but "." and "..", one at
    // a time as the listing gives them: memory does not grow with the
    // folder. Names added or removed meanwhile may or may not be seen.
    bool each_name(const std::function<void(const std::string&)>& each, std::string& error) const;
    // Empties this folder, as remove_all() describes.
    bool empty_out(std::string& error) const;
    // Removes `name` here when it is a file, a link or an empty folder;
    // otherwise moves what it holds up into this folder, to be removed on
    // the next pass.
    bool remove_or_lift(const std::string& name, std::string& error) const;

    // Owned; -1 once moved from.
    int fd_;
    std::filesystem::path path_;
};

} // namespace qn::platform::files
