/*
 * Holds an 8-bit, four-channel RGBA bitmap with a point scale, made from pixels, from a file or
 * from a bundle resource. A premultiplied copy, with blue and red swapped for cairo, is built on
 * first use. Each factory returns null for a missing bitmap or one of the wrong type.
 */
#include "qn/platform/ui/image.h"

#include "qn/platform/bundle.h"
#include "qn/platform/image.h"

namespace qn::platform::ui {

// A scale of zero or less is taken as 1.
Image::Image(cv::Mat rgba, double scale) : pixels_(std::move(rgba)), scale_(scale > 0 ? scale : 1) {}

Image::Ref Image::from_bitmap(const cv::Mat& rgba, double scale) {
    if (rgba.empty() || rgba.type() != CV_8UC4) return nullptr;
    // Cloned, so later changes to the caller's Mat cannot reach the image.
    return std::make_shared<const Image>(rgba.clone(), scale);
}

Image::Ref Image::from_file(std::string_view device_path) {
    return from_bitmap(image::load(device_path));
}

Image::Ref Image::named(std::string_view resource) {
    const auto path = Bundle::main().path_for_resource(resource);
    return path ? from_file(*path) : nullptr;
}

const cv::Mat& Image::premultiplied() const {
    // Built on first use and then cached; an empty bitmap gives an empty result, so it is rebuilt
    // on every call.
    if (!premultiplied_.empty()) return premultiplied_;
    cv::Mat out(pixels_.rows, pixels_.cols, CV_8UC4);
    for (int y = 0; y < pixels_.rows; ++y) {
        const auto* in = pixels_.ptr<cv::Vec4b>(y);
        auto* to = out.ptr<cv::Vec4b>(y);
        for (int x = 0; x < pixels_.cols; ++x) {
            const int a = in[x][3];
            // Rounds channel × alpha / 255 to the nearest value; for example, 200 at alpha 128
            // gives (25600 + 127) / 255 = 100.
            const auto times_alpha = [a](int channel) { return static_cast<unsigned char>((channel * a + 127) / 255); };
            to[x] = {times_alpha(in[x][2]), times_alpha(in[x][1]), times_alpha(in[x][0]), static_cast<unsigned char>(a)};
        }
    }
    premultiplied_ = out;
    return premultiplied_;
}

} // namespace qn::platform::ui
