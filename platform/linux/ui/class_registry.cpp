/*
 * Maps class names to factory functions so objects can be made by name. One process-wide registry
 * is reached through shared(), and lookups by string_view need no temporary std::string.
 */
#include "qn/platform/ui/class_registry.h"

#include <map>

namespace qn::platform::ui {

struct ClassRegistry::Classes {
    std::map<std::string, Factory, std::less<>> factories;
};

ClassRegistry::ClassRegistry() : classes_(new Classes) {}

ClassRegistry::~ClassRegistry() {
    delete classes_;
}

ClassRegistry& ClassRegistry::shared() {
    // Allocated once and never deleted, so the registry is still there for code that runs during
    // static destruction.
    static auto* registry = new ClassRegistry;
    return *registry;
}

void ClassRegistry::add(std::string name, Factory factory) {
    // Adding a name that is already present replaces its factory.
    classes_->factories[std::move(name)] = std::move(factory);
}

std::shared_ptr<Object> ClassRegistry::create(std::string_view name) const {
    const auto found = classes_->factories.find(name);
    // An unknown name gives nullptr, and the factory is not called.
    return found == classes_->factories.end() ? nullptr : found->second();
}

bool ClassRegistry::knows(std::string_view name) const {
    return classes_->factories.find(name) != classes_->factories.end();
}

} // namespace qn::platform::ui
