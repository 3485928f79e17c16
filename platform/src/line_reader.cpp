/*
 * Reads a descriptor line by line in 64 KiB chunks and fails once more than max_bytes have been
 * read. next() gathers the bytes up to each newline into one reused buffer and calls fill()
 * whenever the chunk runs out. fill() reads the next chunk within the byte cap and records any
 * failure in error_, after which every later fill fails. Lines longer than kMaxLineBytes come back
 * cut to that length and marked as cut. A reader made by open closes its descriptor; one given a
 * descriptor does not.
 */
#include "qn/platform/line_reader.h"

#include "file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace qn::platform::files {
namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} << 10;

} // namespace

std::optional<LineReader> LineReader::open(const std::filesystem::path& path, std::size_t max_bytes, Links links,
                                           std::string& error) {
    Descriptor file = open_to_read(path, links, error);
    // Either failure leaves its reason in error.
    if (file.get() < 0 || !regular_file_size(file.get(), path, max_bytes, error)) return std::nullopt;
    // The reader is marked as owner, so its destructor closes the descriptor.
    return LineReader(file.release(), true, path.string(), max_bytes);
}

LineReader::LineReader(int fd, std::string name, std::size_t max_bytes)
    : LineReader(fd, false, std::move(name), max_bytes) {}

LineReader::LineReader(int fd, bool owned, std::string name, std::size_t max_bytes)
    : fd_(fd), owned_(owned), name_(std::move(name)), max_bytes_(max_bytes), chunk_(kChunkBytes, '\0') {
    // Room for one byte past the line cap, the byte kept for a '\r' that next() may strip, so
    // appends up to that size need no reallocation.
    line_.reserve(kMaxLineBytes + 1);
}

// The moved-from reader gets fd_ -1, so its destructor closes nothing even if it owned the
// descriptor.
LineReader::LineReader(LineReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owned_(other.owned_), name_(std::move(other.name_)),
      max_bytes_(other.max_bytes_), total_(other.total_), chunk_(std::move(other.chunk_)), at_(other.at_),
      filled_(other.filled_), line_(std::move(other.line_)), error_(std::move(other.error_)) {}

LineReader::~LineReader() {
    if (owned_ && fd_ >= 0) ::close(fd_);
}

bool LineReader::fill() {
    // An earlier failure sticks: no further read is tried.
    if (!error_.empty()) return false;
    at_ = filled_ = 0;
    if (total_ > max_bytes_) {
        error_ = reason(name_, too_large(max_bytes_));
        return false;
    }
    // At most one byte past the cap, to tell a file of exactly the cap
    // from a larger one; that byte is never handed out.
    const std::size_t want = std::min(chunk_.size(), max_bytes_ + 1 - total_);
    ssize_t n = 0;
    // A read interrupted by a signal is retried.
    do n = ::read(fd_, chunk_.data(), want);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        error_ = system_reason(name_);
        return false;
    }
    total_ += static_cast<std::size_t>(n);
    // With max_bytes 100 and 90 already read, want is 11; if all 11 arrive, total_ becomes 101 and
    // filled_ 10, and the next fill reports the file too large.
    filled_ = static_cast<std::size_t>(n) - (total_ > max_bytes_ ? 1 : 0);
    if (filled_ > 0) return true;
    // Zero bytes read with no excess is end of file, which leaves error_ empty.
    if (total_ > max_bytes_) error_ = reason(name_, too_large(max_bytes_));
    return false;
}

std::optional<LineReader::Line> LineReader::next() {
    line_.clear();
    bool passed_over = false; // bytes of the line past those kept
    bool started = false;
    for (;;) {
        if (at_ == filled_ && !fill()) {
            // An error, or end of file before any byte of this line, ends the reading; end of file
            // after some bytes returns them as a last line.
            if (!error_.empty() || !started) return std::nullopt;
            break; // a last line without its end
        }
        started = true;
        const char* const begin = chunk_.data() + at_;
        const std::size_t left = filled_ - at_;
        const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', left));
        const std::size_t length = newline ? static_cast<std::size_t>(newline - begin) : left;
        // One byte more than a line keeps, for a '\r' before its end.
        const std::size_t kept = std::min(length, kMaxLineBytes + 1 - line_.size());
        line_.append(begin, kept);
        // Once set, passed_over marks the line as cut even if what was kept fits.
        passed_over = passed_over || kept < length;
        // The newline is consumed but not kept.
        at_ += newline ? length + 1 : length;
        if (newline) break;
    }
    if (!passed_over && line_.ends_with('\r')) line_.pop_back();
    const bool cut = passed_over || line_.size() > kMaxLineBytes;
    // Were the cap 4, "abcd\r\n" keeps five bytes, loses the '\r' and is not cut, while "abcdef\n"
    // keeps "abcde", passes over "f" and comes back as "abcd", cut.
    if (cut) line_.resize(kMaxLineBytes);
    return Line{line_, cut};
}

} // namespace qn::platform::files
