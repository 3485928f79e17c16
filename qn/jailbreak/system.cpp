/*
 * Answers questions about the device and its front-most application, asking platform::device()
 * afresh on every call, and stops, continues or kills that application through
 * platform::processes(). The lock, front-application and orientation queries run inside guarded,
 * so a platform::Exception is logged and turned into a fallback value instead of reaching the
 * caller. The signal senders, screenshot and keep_awake are not wrapped. System is a
 * function-local singleton whose PRIVATE holds no state. SuspendGuard pairs a suspend in its
 * constructor with a resume of the same pid in its destructor.
 */
#include "qn/jailbreak/system.h"

#include "qn/core/device.h"
#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/device.h"
#include "qn/platform/exception.h"
#include "qn/platform/process.h"
#include "qn/platform/services.h"

#include <optional>

namespace qn::jailbreak {
namespace {

using fundamental::Debug;

// Runs a query of the device's own objects; a platform exception is
// logged and answered with `fallback`.
template <typename Result, typename Query>
Result guarded(Query query, Result fallback) {
    // Only platform::Exception is caught here; any other exception passes on to the caller.
    try {
        return query();
    } catch (const platform::Exception& error) {
        Debug::instance().exception(&error);
        return fallback;
    }
}

using FrontText = std::string platform::FrontApplication::*;

// The front application's name or path, under the key of the system's
// generation.
std::string text_of(const platform::FrontApplication& app, FrontText since_8, FrontText before_8) {
    // The member pointers pick the field: for appliction_name, since_8 is bundle_identifier and
    // before_8 is display_identifier.
    return core::Device::is_os_8_or_later() ? app.*since_8 : app.*before_8;
}

// An absent front application and a thrown platform exception both give the empty string, so
// callers cannot tell them apart.
std::string front_text(FrontText since_8, FrontText before_8) {
    return guarded(
        [&] {
            const std::optional<platform::FrontApplication> app = platform::device().front_application();
            return app ? text_of(*app, since_8, before_8) : std::string();
        },
        std::string());
}

} // namespace

struct System::PRIVATE {};

System::System() : d(std::make_unique<PRIVATE>()) {}

System::~System() = default;

System& System::instance() {
    // A function-local static is built on the first call, with thread-safe initialisation, and
    // lives until program exit.
    static System system;
    return system;
}

bool System::is_locked() {
    return guarded(
        [] {
            const bool locked = platform::device().is_locked();
            Debug::instance().message(3, "device is locked %s", fundamental::string::bool2string(locked).c_str());
            return locked;
        },
        false);
}

int System::application_pid() {
    return guarded(
        [] {
            const auto app = platform::device().front_application();
            // 0 stands for no front application, the same value that guarded returns on an
            // exception.
            return app ? app->pid : 0;
        },
        0);
}

std::string System::appliction_name() {
    return front_text(&platform::FrontApplication::bundle_identifier, &platform::FrontApplication::display_identifier);
}

FrontApp System::front_app() {
    return guarded(
        [] {
            // One front_application() query fills both fields. Calling application_pid and
            // appliction_name separately asks twice and may see two different applications.
            const std::optional<platform::FrontApplication> app = platform::device().front_application();
            if (!app) return FrontApp{};
            return FrontApp{app->pid,
                            text_of(*app, &platform::FrontApplication::bundle_identifier,
                                    &platform::FrontApplication::display_identifier)};
        },
        FrontApp{});
}

std::string System::application_path() {
    return front_text(&platform::FrontApplication::data_container_path, &platform::FrontApplication::container_path);
}

void System::application_suspend(int pid) {
    // This skips the 0 that application_pid returns when nothing is in front or the query failed.
    if (pid < 1) return;
    Debug::instance().message(3, "application suspend %d", pid);
    platform::processes().send(pid, platform::ProcessSignal::stop);
}

void System::application_resume(int pid) {
    if (pid < 1) return;
    Debug::instance().message(3, "application resume %d", pid);
    platform::processes().send(pid, platform::ProcessSignal::resume);
}

void System::appliction_exit() {
    // The pid is read fresh here. With nothing in front it is 0, and nothing is sent.
    const int pid = application_pid();
    if (pid >= 1) platform::processes().send(pid, platform::ProcessSignal::kill);
}

cv::Mat System::screenshot() {
    return platform::device().screenshot();
}

void System::set_same_orientation() {
    Debug::instance().message(3, "%s", "set_same_orientation");
    // The bool only gives guarded a Result type; the value is discarded.
    guarded(
        [] {
            platform::Device& device = platform::device();
            // The orientation is read once, so the status bar and the device are given the same
            // value.
            const int orientation = device.front_application_orientation();
            device.set_status_bar_orientation(orientation);
            device.set_device_orientation(orientation);
            return true;
        },
        false);
}

void System::keep_awake() {
    platform::device().keep_awake();
}

SuspendGuard::SuspendGuard() {
    // If nothing is in front, pid_ is 0, and both this suspend and the destructor's resume do
    // nothing.
    pid_ = System::instance().application_pid();
    System::instance().application_suspend(pid_);
}

SuspendGuard::~SuspendGuard() {
    System::instance().application_resume(pid_);
}

} // namespace qn::jailbreak
