/*
 * Owns one POSIX file descriptor and closes it on destruction or when a move replaces it; a move
 * hands ownership over and leaves the source at -1, meaning none held.
 */
#pragma once

#include <utility>

#include <unistd.h>

namespace qn::platform::files {

// Closes on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    // The descriptor, no longer closed here.
    int release() { return std::exchange(fd_, -1); }
    // Empties the object before closing, so the destructor never closes that number again, even
    // when close fails.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

} // namespace qn::platform::files
