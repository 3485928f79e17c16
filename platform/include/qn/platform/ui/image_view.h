#pragma once

#include "qn/platform/ui/image.h"
#include "qn/platform/ui/view.h"

namespace qn::platform::ui {

enum class ContentMode { scale_to_fill, aspect_fit, aspect_fill, center, top_left };

// Shows an image, scaled into its bounds by the content mode; the
// highlighted image instead while highlighted, when it has one. No touches
// by default.
class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    explicit ImageView(Image::Ref image);

    const Image::Ref& image() const { return image_; }
    void set_image(Image::Ref image);
    const Image::Ref& highlighted_image() const { return highlighted_image_; }
    void set_highlighted_image(Image::Ref image);
    bool highlighted() const { return highlighted_; }
    void set_highlighted(bool highlighted);
    ContentMode content_mode() const { return mode_; }
    void set_content_mode(ContentMode mode);

    void draw(GraphicsContext& context, const Rect& dirty) override;

    // Where an image of `size` lands in `bounds` with `mode`.
    static Rect placement(Size size, const Rect& bounds, ContentMode mode);

private:
    Image::Ref image_;
    Image::Ref highlighted_image_;
    bool highlighted_ = false;
    ContentMode mode_ = ContentMode::scale_to_fill;
};

} // namespace qn::platform::ui
