#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qn::platform::image {

// The pixel size a PNG or JPEG file announces in its header, read without
// decoding; nothing for other or torn bytes.
enum class PictureFormat { png, jpeg };

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PictureFormat format = PictureFormat::png;
};

std::optional<PictureSize> picture_size(std::string_view bytes);

} // namespace qn::platform::image
