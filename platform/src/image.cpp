#include "qn/platform/image.h"

#include "picture_size.h"
#include "png_decode.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_files.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace qn::platform::image {

cv::Mat decode_file(const std::filesystem::path& path, int flags, std::string& error) {
    const auto bytes = files::read_regular(path, kMaxPictureFileBytes, files::Links::Follow, error);
    if (!bytes) return {};
    const auto size = picture_size(*bytes);
    if (!size) {
        error = path.string() + ": no PNG or JPEG picture";
        return {};
    }
    const std::uint32_t longer = std::max(size->width, size->height);
    const std::uint32_t shorter = std::min(size->width, size->height);
    if (longer > kMaxPictureSide || shorter > kMaxPictureShortSide) {
        error = path.string() + ": " + std::to_string(size->width) + "x" + std::to_string(size->height) +
                " is larger than any screen";
        return {};
    }
    cv::Mat picture;
    std::string problem;
    if (size->format == PictureFormat::png) {
        picture = decode_png(*bytes, flags != cv::IMREAD_COLOR, problem);
    } else {
        const cv::Mat encoded(1, static_cast<int>(bytes->size()), CV_8U, const_cast<char*>(bytes->data()));
        picture = cv::imdecode(encoded, flags);
    }
    if (picture.empty()) error = path.string() + ": the picture does not decode" + (problem.empty() ? "" : ": " + problem);
    return picture;
}

cv::Mat load(std::string_view device_path) {
    const auto path = host_path(device_path);
    if (!path) return {};
    std::string error;
    const cv::Mat read = decode_file(*path, cv::IMREAD_UNCHANGED, error);
    if (read.empty() || read.depth() != CV_8U) return {};
    cv::Mat rgba;
    switch (read.channels()) {
    case 1:
        cv::cvtColor(read, rgba, cv::COLOR_GRAY2RGBA);
        break;
    case 3:
        cv::cvtColor(read, rgba, cv::COLOR_BGR2RGBA);
        break;
    case 4:
        cv::cvtColor(read, rgba, cv::COLOR_BGRA2RGBA);
        break;
    default:
        return {};
    }
    return rgba;
}

cv::Mat load_cached(std::string_view device_path) {
    static std::mutex mutex;
    static auto* cache = new std::map<std::string, cv::Mat, std::less<>>;
    std::lock_guard lock(mutex);
    if (const auto found = cache->find(device_path); found != cache->end()) return found->second;
    cv::Mat loaded = load(device_path);
    if (!loaded.empty()) cache->emplace(std::string(device_path), loaded);
    return loaded;
}

} // namespace qn::platform::image
