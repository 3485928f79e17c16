#pragma once

#include <atomic>
#include <cstdint>

namespace qn {

// Routes the search has evaluated, counted only in builds for benchmarks
// (QN_COUNT_ROUTES); elsewhere counting compiles to nothing.
#ifdef QN_COUNT_ROUTES
inline std::atomic<std::uint64_t> g_evaluated_routes{0};
inline void count_evaluated_routes(std::uint64_t routes) {
    g_evaluated_routes.fetch_add(routes, std::memory_order_relaxed);
}
#else
inline void count_evaluated_routes(std::uint64_t) {}
#endif

} // namespace qn
