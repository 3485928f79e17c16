// libFuzzer target: the property-list reader, XML and binary, and the
// writer on what it read.
#include "qn/platform/property_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace plist = qn::platform::plist;
    const auto value = plist::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    // What was read is written back, as it was: written, read and written
    // again, it comes out the same (compared as written, since a NaN is
    // equal to nothing).
    std::string error;
    const auto written = plist::to_bytes(*value, error);
    if (!written) __builtin_trap();
    const auto again = plist::parse(*written);
    if (!again || plist::to_bytes(*again, error) != written) __builtin_trap();
    return 0;
}
