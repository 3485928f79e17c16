#pragma once

#include <string_view>

namespace qn::platform {

// Whether the text is a URL the device accepts: a scheme, then only the
// characters URLs allow, with "%" followed by two hex digits.
bool is_url(std::string_view text);

} // namespace qn::platform
