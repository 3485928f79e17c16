#pragma once

#include <string>
#include <string_view>

namespace qn {

// Why a game's save may not be copied over a good copy: a game that
// crashed while it wrote leaves it empty or torn. Empty when it looks
// whole. A property list (`property_list`) must end where its form ends,
// the XML form with "</plist>", the binary form with a trailer that fits
// the file; anything else is no property list. Other saves are opaque and
// only must not be empty. No value is read: the copy is the game's to read.
std::string why_not_whole(std::string_view save, bool property_list);

} // namespace qn
