#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace qn::jailbreak {

// The front-most application's process and name, as one reading.
struct FrontApp {
    int pid = 0;
    std::string name;
};

// The home screen's view of the device: lock state, the front-most
// application and control over it, the screen. Every query asks the
// device on the spot. A platform exception in the lock, front-application
// and orientation queries is logged and answered with false, 0 or "".
class System {
public:
    static System& instance();
    ~System();

    bool is_locked();
    // 0, "" and "" while no application is in front.
    int application_pid();
    std::string appliction_name();
    // Both of the above from one query, so they always name the same app.
    FrontApp front_app();
    std::string application_path();

    // Stop, continue; nothing for a pid below 1.
    void application_suspend(int pid);
    void application_resume(int pid);
    // Kills the front-most application.
    void appliction_exit();

    // The whole screen as shown, CV_8UC4 with bytes R, G, B, X.
    cv::Mat screenshot();
    // Turns the status bar and the device to the front application's orientation.
    void set_same_orientation();
    // Resets the idle timer and lights the screen up.
    void keep_awake();

    System(const System&) = delete;
    System& operator=(const System&) = delete;

private:
    System();
    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

// Holds the front-most application stopped while it lives, and continues
// exactly that process at its end, whatever is in front by then. Guards do
// not count: the first to end continues the process.
class SuspendGuard {
public:
    SuspendGuard();
    ~SuspendGuard();
    SuspendGuard(const SuspendGuard&) = delete;
    SuspendGuard& operator=(const SuspendGuard&) = delete;

private:
    std::int32_t pid_ = 0;
};

} // namespace qn::jailbreak
