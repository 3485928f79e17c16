/*
 * Gives each attached window a surface whose present() discards the content, so views lay out and
 * draw but nothing reaches a screen.
 */
#include "host_window_server.h"

namespace qn::platform::linux_host {
namespace {

class OffscreenSurface final : public ui::WindowSurface {
public:
    void present(const ui::WindowContent&) override {}
};

} // namespace

std::unique_ptr<ui::WindowSurface> HostWindowServer::attach(ui::Window&) {
    return std::make_unique<OffscreenSurface>();
}

} // namespace qn::platform::linux_host
