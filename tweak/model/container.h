#pragma once

#include <cstddef>
#include <cstdint>

namespace qn {

// A fixed-capacity sequence kept in place. It grows and shrinks at the end; a
// full container ignores further items. Reading past the end gives a zero item.
template <typename T, std::size_t N>
struct Container {
    std::uint64_t offset = 0; // first live item
    std::uint64_t index = 0;  // one past the last live item
    T data[N] = {};

    static constexpr std::size_t capacity() { return N; }
    std::size_t size() const { return static_cast<std::size_t>(index - offset); }
    bool empty() const { return index == offset; }
    bool full() const { return index >= N; }

    void push_back(const T& item) {
        if (index < N) data[index++] = item;
    }
    // Drops the last live item, if any.
    void pop_back() {
        if (index > offset) --index;
    }
    void clear() { offset = index = 0; }

    T operator[](std::size_t i) const { return offset + i < index ? data[offset + i] : T{}; }
    const T* begin() const { return data + offset; }
    const T* end() const { return data + index; }
};

} // namespace qn
