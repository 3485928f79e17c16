#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qn::bundle {

// The quick bar's images, drawn with Cairo: each button's icon in its
// normal and highlighted form, and the edge arrow. Written as PNG files
// into `folder` under the names the bar loads, each whole or not at all;
// the names written, or an empty list with `error` naming the file.
std::vector<std::string> write_icons(const std::filesystem::path& folder, std::string& error);

} // namespace qn::bundle
