#pragma once

#include "qn/platform/ui/geometry.h"

#include <opencv2/core/mat.hpp>

#include <memory>
#include <string_view>

namespace qn::platform::ui {

// A picture to show in views: pixels R G B A (CV_8UC4) and the points
// they cover. Immutable; shared by the views that show it.
class Image {
public:
    using Ref = std::shared_ptr<const Image>;

    // Null for an empty bitmap or one of another type. `scale`: pixels per point.
    static Ref from_bitmap(const cv::Mat& rgba, double scale = 1);
    // A picture file at a device path; null when missing or no picture.
    static Ref from_file(std::string_view device_path);
    // A resource of the main bundle, named with its extension and any
    // subfolder ("Resource/icon.png"); null when the bundle lacks it.
    static Ref named(std::string_view resource);

    Size size() const { return {pixels_.cols / scale_, pixels_.rows / scale_}; }
    double scale() const { return scale_; }
    const cv::Mat& pixels() const { return pixels_; }
    // The pixels premultiplied in this host's drawing order, made once.
    const cv::Mat& premultiplied() const;

    Image(cv::Mat rgba, double scale);

private:
    cv::Mat pixels_;
    double scale_;
    mutable cv::Mat premultiplied_;
};

} // namespace qn::platform::ui
