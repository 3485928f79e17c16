// libFuzzer target: the property-list reader, XML and binary.
#include "qn/platform/property_list.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace plist = qn::platform::plist;
    const auto value = plist::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    // What was read writes out as XML and reads back without fault. Equality
    // is not asked: a binary list may hold strings that are not UTF-8, which
    // XML cannot carry unchanged.
    plist::parse(plist::to_xml(*value));
    return 0;
}
