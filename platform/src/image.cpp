/*
 * Loads pictures from a host path, following links, or from a device path, refusing them. Each
 * picture is checked by its header size before it is decoded, so an oversized picture is refused
 * without decoding. load_cached keeps every picture that loads for the life of the process.
 */
#include "qn/platform/image.h"

#include "picture_reader.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_files.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace qn::platform::image {

namespace {

// `path` names the picture in the error.
cv::Mat decode(const std::string& bytes, const std::filesystem::path& path, std::string& error) {
    std::string problem;
    const auto reader = read_picture_header(bytes, problem);
    if (!reader) {
        error = path.string() + ": " + problem;
        return {};
    }
    // Orientation does not matter: a 3000x4000 picture is checked as 4000 by 3000.
    const std::uint32_t longer = std::max(reader->width(), reader->height());
    const std::uint32_t shorter = std::min(reader->width(), reader->height());
    if (longer > kMaxPictureSide || shorter > kMaxPictureShortSide) {
        error = path.string() + ": " + std::to_string(reader->width()) + "x" + std::to_string(reader->height()) +
                " is larger than any screen";
        return {};
    }
    cv::Mat picture = reader->decode(problem);
    if (picture.empty()) error = path.string() + ": the picture does not decode: " + problem;
    return picture;
}

} // namespace

cv::Mat decode_file(const std::filesystem::path& path, std::string& error) {
    const auto bytes = files::read_regular(path, kMaxPictureFileBytes, files::Links::Follow, error);
    return bytes ? decode(*bytes, path, error) : cv::Mat();
}

cv::Mat load(std::string_view device_path) {
    std::string error;
    const auto bytes = read_device_file(device_path, kMaxPictureFileBytes, error);
    // The error is dropped, so an empty Mat is the only sign of failure.
    return bytes ? decode(*bytes, std::string(device_path), error) : cv::Mat();
}

cv::Mat load_cached(std::string_view device_path) {
    static std::mutex mutex;
    // Never freed and never evicted, and failures are not stored, so a missing picture is tried
    // again on each call. The lock is held across load, so loads run one at a time.
    static auto* cache = new std::map<std::string, cv::Mat, std::less<>>;
    std::lock_guard lock(mutex);
    if (const auto found = cache->find(device_path); found != cache->end()) return found->second;
    cv::Mat loaded = load(device_path);
    if (!loaded.empty()) cache->emplace(std::string(device_path), loaded);
    return loaded;
}

} // namespace qn::platform::image
