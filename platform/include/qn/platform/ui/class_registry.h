#pragma once

#include "qn/platform/ui/object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qn::platform::ui {

// Objects made from their class name, as pages are made from the names in
// a list. Classes are added once, by name; main thread only.
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;

    static ClassRegistry& shared();

    // A second class under a name already taken replaces the first.
    void add(std::string name, Factory factory);
    template <typename T>
    void add(std::string name) {
        add(std::move(name), [] { return std::make_shared<T>(); });
    }
    // Null for a name no class was added under.
    std::shared_ptr<Object> create(std::string_view name) const;
    bool knows(std::string_view name) const;

private:
    struct Classes;
    ClassRegistry();
    ~ClassRegistry();
    Classes* classes_;
};

} // namespace qn::platform::ui
