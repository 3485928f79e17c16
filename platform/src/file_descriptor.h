#pragma once

#include "qn/platform/descriptor.h"
#include "qn/platform/host_files.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::files {

// "path: what", fit for a log line.
std::string reason(const std::filesystem::path& path, const std::string& what);
// The same with errno's text.
std::string system_reason(const std::filesystem::path& path);

// "is larger than N bytes".
std::string too_large(std::size_t max_bytes);

// A file by path, opened for reading as read_regular opens it; closed
// (-1) when it cannot be, the reason then in `error`.
Descriptor open_to_read(const std::filesystem::path& path, Links links, std::string& error);

// The size of an open file, which must be a regular file of at most
// `max_bytes`; `path` names it in the error.
std::optional<std::size_t> regular_file_size(int fd, const std::filesystem::path& path, std::size_t max_bytes,
                                             std::string& error);

// The whole content of an open file, which must be a regular file of at
// most `max_bytes`; `path` names it in the error.
std::optional<std::string> read_open_file(int fd, const std::filesystem::path& path, std::size_t max_bytes,
                                          std::string& error);

// False with errno set when not every byte was written.
bool write_all(int fd, std::string_view bytes);

} // namespace qn::platform::files
