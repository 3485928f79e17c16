/*
 * Answers the platform's device queries from a State that tests edit through change() and read
 * through state(). Every override goes through query(), which takes the mutex and throws when
 * `failing` is set. Setters and open_url therefore record into the same State under the same lock,
 * and record nothing while the device fails.
 */
#include "qn/platform/virtual/simulated_device.h"

#include "qn/platform/exception.h"

#include <algorithm>
#include <cstdlib>

namespace qn::platform::simulated {
namespace {

// atoi reads only the leading digits, so "9.3.2" gives 9, and text with no leading digits gives 0.
int major_version(const std::string& version) {
    return std::atoi(version.c_str());
}

// The scheme is the text before the first colon. With no colon, find gives npos and substr keeps
// the whole URL, so a bare "http" counts as scheme "http".
bool handles(const SimulatedDevice::State& state, const std::string& url) {
    const std::string scheme = url.substr(0, url.find(':'));
    return std::ranges::find(state.url_schemes, scheme) != state.url_schemes.end();
}

} // namespace

// The edit runs while the mutex is held, so it must not call back into this device.
void SimulatedDevice::change(const std::function<void(State&)>& edit) {
    std::lock_guard lock(mutex_);
    edit(state_);
}

SimulatedDevice::State SimulatedDevice::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

template <typename Result>
Result SimulatedDevice::query(const std::function<Result(State&)>& read) {
    std::lock_guard lock(mutex_);
    // Failure is checked before `read` runs, so a failing device neither answers nor records
    // anything.
    if (state_.failing) throw Exception("simulated device failure");
    return read(state_);
}

std::string SimulatedDevice::system_version() {
    return query<std::string>([](State& s) { return s.system_version; });
}

std::string SimulatedDevice::model() {
    return query<std::string>([](State& s) { return s.model; });
}

std::string SimulatedDevice::main_bundle_path() {
    return query<std::string>([](State& s) { return s.main_bundle_path; });
}

std::vector<std::string> SimulatedDevice::preferred_languages() {
    return query<std::vector<std::string>>([](State& s) { return s.preferred_languages; });
}

bool SimulatedDevice::is_locked() {
    return query<bool>([](State& s) { return s.locked; });
}

std::optional<FrontApplication> SimulatedDevice::front_application() {
    return query<std::optional<FrontApplication>>([](State& s) -> std::optional<FrontApplication> {
        if (!s.front) return std::nullopt;
        FrontApplication app;
        app.pid = s.front->pid;
        // On version 8 or later the app is reported through bundle_identifier and
        // data_container_path. Below that, through display_identifier and container_path; for
        // example, "7.1" gives 7 and takes the older fields.
        if (major_version(s.system_version) >= 8) {
            app.bundle_identifier = s.front->bundle_identifier;
            app.data_container_path = s.front->data_container_path;
        } else {
            app.display_identifier = s.front->bundle_identifier;
            app.container_path = s.front->data_container_path;
        }
        return app;
    });
}

int SimulatedDevice::front_application_orientation() {
    return query<int>([](State& s) { return s.front_orientation; });
}

void SimulatedDevice::set_status_bar_orientation(int orientation) {
    query<void>([&](State& s) { s.status_bar_orientation = orientation; });
}

void SimulatedDevice::set_device_orientation(int orientation) {
    query<void>([&](State& s) { s.device_orientation = orientation; });
}

void SimulatedDevice::keep_awake() {
    query<void>([](State& s) { ++s.keep_awake_count; });
}

Screen SimulatedDevice::screen() {
    return query<Screen>([](State& s) { return s.screen; });
}

cv::Mat SimulatedDevice::screenshot() {
    // clone() copies the pixels, so the caller's matrix shares no buffer with the stored screen
    // image.
    return query<cv::Mat>([](State& s) { return s.screen_image.clone(); });
}

bool SimulatedDevice::can_open_url(const std::string& url) {
    return query<bool>([&](State& s) { return handles(s, url); });
}

void SimulatedDevice::open_url(const std::string& url) {
    query<void>([&](State& s) {
        // Only URLs whose scheme is in url_schemes are recorded; others are dropped without any
        // error.
        if (handles(s, url)) s.opened_urls.push_back(url);
    });
}

} // namespace qn::platform::simulated
