#pragma once

namespace qn::platform::ui {

// The toolkit's base object: what the class registry makes and what a
// caller may test for a more derived class with dynamic_cast.
class Object {
public:
    virtual ~Object() = default;
};

} // namespace qn::platform::ui
