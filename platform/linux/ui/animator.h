#pragma once

#include "qn/platform/main_queue.h"
#include "qn/platform/ui/animation.h"
#include "qn/platform/ui/view.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qn::platform::ui {

// Moves the presented geometry of views toward their model values over the
// animations that ui::animate() opened, ticking on the main queue.
class Animator {
public:
    enum class Property { center, bounds, transform, alpha };

    static Animator& shared();

    struct Group {
        std::function<void(bool)> completion;
        int remaining = 0;
        bool finished = true;
    };
    // What an animate() call inside another's changes puts back when it ends.
    struct Outer {
        std::optional<AnimationOptions> options;
        std::shared_ptr<Group> group;
        bool captured;
    };
    Outer begin(const AnimationOptions& options, std::function<void(bool)> completion);
    // Posts the completion when nothing was animated.
    void end(Outer outer);
    bool running() const { return !animations_.empty(); }

    // A model value of the view changed: animated inside animate(), else
    // presented at once.
    void changed(View& view, Property property);
    // The view is going away.
    void forget(const View& view);

private:
    using Values = std::array<double, 6>;
    struct Animation {
        std::weak_ptr<View> view;
        const View* key;
        Property property;
        Values from;
        Values to;
        double start;
        AnimationOptions options;
        std::shared_ptr<Group> group;
    };

    static Values model(const View& view, Property property);
    static Values presented(const View& view, Property property);
    static void present(View& view, Property property, const Values& values);
    void drop(std::size_t index, bool finished, std::vector<std::shared_ptr<Group>>& done);
    void schedule();
    void tick();

    std::optional<AnimationOptions> options_;
    std::shared_ptr<Group> group_;
    bool captured_ = false;
    std::vector<Animation> animations_;
    TaskId tick_ = 0;
    // The queue the tick waits on: a test may install another meanwhile.
    MainQueue* tick_queue_ = nullptr;
};

} // namespace qn::platform::ui
