#pragma once

#include <string>

namespace qn::platform {

// An exception object raised by the platform itself (distinct from the
// standard exceptions of C++ code). Only its description is of interest.
class Exception {
public:
    explicit Exception(std::string description) : description_(std::move(description)) {}
    const std::string& description() const { return description_; }

private:
    std::string description_;
};

} // namespace qn::platform
