#include "qn/platform/image.h"

#include "qn/platform/device_files.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <map>
#include <mutex>
#include <string>

namespace qn::platform::image {

cv::Mat load(std::string_view device_path) {
    const auto path = host_path(device_path);
    if (!path) return {};
    const cv::Mat read = cv::imread(path->string(), cv::IMREAD_UNCHANGED);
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
