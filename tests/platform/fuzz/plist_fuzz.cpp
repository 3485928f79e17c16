// libFuzzer target: the property-list reader, XML and binary.
#include "qn/platform/property_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace plist = qn::platform::plist;
    const auto value = plist::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    // What was read writes out as XML that reads back equal.
    const auto again = plist::parse(plist::to_xml(*value));
    if (!again || !(*again == *value)) std::abort();
    return 0;
}
