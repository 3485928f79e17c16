/*
 * Draws one image, or its highlighted alternative, placed in the bounds by a content mode.
 * placement does the geometry, and every setter only marks the view for redraw.
 */
#include "qn/platform/ui/image_view.h"

#include "qn/platform/ui/graphics_context.h"

#include <algorithm>

namespace qn::platform::ui {

ImageView::ImageView(const Rect& frame) : View(frame) {
    // Touches are not delivered to an image view unless this is turned back on.
    set_user_interaction_enabled(false);
}

ImageView::ImageView(Image::Ref image)
    : ImageView(image ? Rect{0, 0, image->size().width, image->size().height} : Rect{}) {
    image_ = std::move(image);
}

void ImageView::set_image(Image::Ref image) {
    image_ = std::move(image);
    set_needs_display();
}

void ImageView::set_highlighted_image(Image::Ref image) {
    highlighted_image_ = std::move(image);
    set_needs_display();
}

void ImageView::set_highlighted(bool highlighted) {
    highlighted_ = highlighted;
    set_needs_display();
}

void ImageView::set_content_mode(ContentMode mode) {
    mode_ = mode;
    set_needs_display();
}

Rect ImageView::placement(Size size, const Rect& bounds, ContentMode mode) {
    // An image with no area fills the bounds, which also avoids dividing by zero.
    if (size.width <= 0 || size.height <= 0) return bounds;
    // fit is the smaller ratio, so the whole image shows, and fill is the larger, so the bounds
    // are covered; a 200 × 100 image in 100 × 100 bounds becomes 100 × 50 at y 25 when fitted and
    // 200 × 100 at x -50 when filled.
    const double fit = std::min(bounds.width / size.width, bounds.height / size.height);
    const double fill = std::max(bounds.width / size.width, bounds.height / size.height);
    double scale = 1;
    switch (mode) {
    case ContentMode::scale_to_fill: return bounds;
    case ContentMode::aspect_fit: scale = fit; break;
    case ContentMode::aspect_fill: scale = fill; break;
    case ContentMode::top_left: return {bounds.x, bounds.y, size.width, size.height};
    // center keeps a scale of 1 and only centres the image.
    case ContentMode::center: break;
    }
    const double w = size.width * scale;
    const double h = size.height * scale;
    return {bounds.x + (bounds.width - w) / 2, bounds.y + (bounds.height - h) / 2, w, h};
}

void ImageView::draw(GraphicsContext& context, const Rect&) {
    // The highlighted image is used only when one is set; otherwise the normal image shows while
    // highlighted.
    const Image::Ref& shown = highlighted_ && highlighted_image_ ? highlighted_image_ : image_;
    if (!shown) return;
    context.draw_image(*shown, placement(shown->size(), bounds(), mode_));
}

} // namespace qn::platform::ui
