#pragma once

#include "qn/platform/ui/object.h"
#include "qn/platform/ui/view.h"

#include <memory>

namespace qn::platform::ui {

// Owns a view and the logic behind it. The view is made on first use by
// load_view() (a plain view the size of the screen unless overridden),
// then view_did_load() runs.
class ViewController : public Object {
public:
    ViewController() = default;
    ~ViewController() override = default;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    const View::Ref& view();
    bool view_loaded() const { return view_ != nullptr; }
    void set_view(View::Ref view) { view_ = std::move(view); }

protected:
    virtual View::Ref load_view();
    virtual void view_did_load() {}

private:
    View::Ref view_;
};

} // namespace qn::platform::ui
