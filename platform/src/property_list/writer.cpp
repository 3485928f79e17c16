#include "reader.h"
#include "writers.h"

namespace qn::platform::plist {

std::optional<std::string> write(const Value& value, const Bounds& bounds, std::string& error) {
    // Only what the readers take back: a file they refuse would be lost.
    if (const std::string problem = bounds_problem(value, bounds); !problem.empty()) {
        error = "a reader would refuse it: " + problem;
        return std::nullopt;
    }
    // Room for the binary form of anything within the bounds, so that every
    // list read is written back.
    const std::uint64_t max_bytes = largest_binary_form(bounds.values, bounds.bytes);
    std::string bytes;
    std::string why;
    // The binary form for what XML cannot carry, and for what would be too
    // large a file as XML; whatever the form, a file the readers take.
    Written written = write_xml(value, max_bytes, bytes, why);
    if (written != Written::whole) written = write_binary(value, max_bytes, bytes, why);
    if (written == Written::whole) return bytes;
    error = written == Written::too_large
                ? "would be larger than the " + std::to_string(max_bytes) + " bytes a reader takes"
                : "holds " + why + ", which no property list can keep";
    return std::nullopt;
}

} // namespace qn::platform::plist
