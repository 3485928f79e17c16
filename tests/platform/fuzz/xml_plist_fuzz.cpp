// libFuzzer target: the XML property-list reader on what a <plist> element
// holds, with a dictionary of its tags, references and markup
// (xml_plist_fuzz.dict), so that inputs reach values, comments, CDATA and
// processing instructions rather than stopping at the prolog.
#include "qn/platform/property_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace plist = qn::platform::plist;
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" +
                            std::string(reinterpret_cast<const char*>(data), size) + "</plist>\n";
    const auto value = plist::parse(xml);
    if (!value) return 0;
    // Every value read from XML is written back: as XML, unless it holds a
    // character XML 1.0 cannot carry (which the reader takes, as files of
    // older writers hold them), then in the binary form; either reads back
    // the same (as written: a NaN is equal to nothing).
    std::string error;
    const auto written = plist::to_bytes(*value, error);
    if (!written || written->starts_with("<?xml") != !plist::to_xml(*value).empty()) __builtin_trap();
    const auto again = plist::parse(*written);
    if (!again || plist::to_bytes(*again, error) != written) __builtin_trap();
    return 0;
}
