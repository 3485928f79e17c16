#pragma once

#include "qn/platform/host_files.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::files {

// The lines of a file or of standard input, read a chunk at a time and
// handed out one by one. Of a line it keeps at most kMaxLineBytes, passing
// over the rest, so that a long line costs time, not memory. Past
// `max_bytes` in all it stops with an error, a bound on the work.
class LineReader {
public:
    static constexpr std::size_t kMaxLineBytes = 4096;

    struct Line {
        std::string_view text; // without its "\n" or "\r\n"; valid until the next line
        bool cut = false;      // longer than kMaxLineBytes: `text` is its start
    };

    // A regular file, opened and refused as read_regular does, one larger
    // than `max_bytes` included.
    static std::optional<LineReader> open(const std::filesystem::path& path, std::size_t max_bytes, Links links,
                                          std::string& error);
    // An open descriptor such as standard input's, left open; `name` names
    // it in the error.
    LineReader(int fd, std::string name, std::size_t max_bytes);
    LineReader(LineReader&& other) noexcept;
    LineReader& operator=(LineReader&&) = delete;
    ~LineReader();

    // The next line; nothing at the end or once reading failed.
    std::optional<Line> next();
    // Why reading failed ("NAME: is larger than N bytes", the system's
    // reason); empty when it did not.
    const std::string& error() const { return error_; }

private:
    LineReader(int fd, bool owned, std::string name, std::size_t max_bytes);
    // More bytes into the chunk; false at the end or on an error.
    bool fill();

    int fd_;
    bool owned_;
    std::string name_;
    std::size_t max_bytes_;
    std::size_t total_ = 0; // bytes read so far
    std::string chunk_;
    std::size_t at_ = 0;     // the first byte of the chunk not handed out
    std::size_t filled_ = 0; // the bytes of the chunk read
    std::string line_;
    std::string error_;
};

} // namespace qn::platform::files
