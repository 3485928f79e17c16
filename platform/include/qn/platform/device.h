#pragma once

#include <opencv2/core/mat.hpp>

#include <optional>
#include <string>
#include <vector>

namespace qn::platform {

// The front-most application as the home screen describes it. Systems
// before 8.0 name it only by display identifier and container path, later
// ones only by bundle identifier and data-container path; the names a
// system does not know are empty.
struct FrontApplication {
    int pid = 0;
    std::string bundle_identifier;
    std::string data_container_path;
    std::string display_identifier;
    std::string container_path;
};

// Screen bounds in points (portrait), points to pixels, and the height of
// the panel in pixels.
struct Screen {
    double width = 320;
    double height = 480;
    double scale = 1;
    double native_height = 480;

    bool operator==(const Screen&) const = default;
};

// The device the system runs on: its description, the home screen's view
// of the front application, the screen and the URL handlers. Queries may
// raise qn::platform::Exception as the device's own objects do.
class Device {
public:
    virtual ~Device() = default;

    // As the device reports them: "9.3.2", "iPhone7,2".
    virtual std::string system_version() = 0;
    virtual std::string model() = 0;
    // Device path of the running program's own bundle.
    virtual std::string main_bundle_path() = 0;
    // The user's languages, most preferred first, as the device names them:
    // "en", "zh-Hant", "ja-JP".
    virtual std::vector<std::string> preferred_languages() = 0;

    virtual bool is_locked() = 0;
    // Nothing while the home screen itself is in front.
    virtual std::optional<FrontApplication> front_application() = 0;
    // Orientations use the device's numbering: 1 portrait, 2 upside down,
    // 3 landscape right, 4 landscape left.
    virtual int front_application_orientation() = 0;
    virtual void set_status_bar_orientation(int orientation) = 0;
    virtual void set_device_orientation(int orientation) = 0;
    // Resets the idle timer and lights the screen up again.
    virtual void keep_awake() = 0;

    virtual Screen screen() = 0;
    // The whole screen as shown, in pixels: CV_8UC4 with bytes R, G, B, X.
    virtual cv::Mat screenshot() = 0;

    // `url` is a URL already checked for syntax.
    virtual bool can_open_url(const std::string& url) = 0;
    virtual void open_url(const std::string& url) = 0;
};

} // namespace qn::platform
