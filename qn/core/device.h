#pragma once

#include <opencv2/core/mat.hpp>

#include <memory>
#include <string>

namespace qn::core {

// The device and its resource bundle. Only set_bundle_path and init_bundle
// need the object; the rest reach the singleton themselves.
class Device {
public:
    static Device& instance();
    ~Device();

    // Loads the bundle at a device path; the main bundle serves when none is there.
    void set_bundle_path(const std::string& path);
    void init_bundle();

    static bool is_os_9_or_later();
    static bool is_os_8_or_later();
    static bool is_os_7_or_later();
    // The hardware model identifier, such as "iPhone7,2" or "iPad2,5".
    static std::string platfrom();
    static bool is_pad();
    static bool is_phone_4();

    // A picture of the bundle by its name there ("Resource/icon.png"),
    // R G B A; empty when the bundle lacks it.
    static cv::Mat load_image_resource(const std::string& name, bool cached);
    // The device path of the bundle's resource folder.
    static std::string resource();
    static bool can_open_url(const std::string& url);
    static void open_url(const std::string& url);

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

private:
    Device();
    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

} // namespace qn::core
