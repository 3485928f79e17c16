#pragma once

#include <cstdint>
#include <string>

namespace qn::fundamental {

// Logs "label : seconds" at level 3 when it goes out of scope.
class TimeSayer {
public:
    TimeSayer();
    explicit TimeSayer(std::string label);
    virtual ~TimeSayer();

    double elapsed() const;

    TimeSayer(const TimeSayer&) = delete;
    TimeSayer& operator=(const TimeSayer&) = delete;

private:
    std::uint64_t start_;
    std::string label_;
};

} // namespace qn::fundamental
