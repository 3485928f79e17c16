#include "qn/platform/device_files.h"

#include <gtest/gtest.h>

namespace {

using qn::platform::host_path;
using qn::platform::ScopedDeviceRoot;

TEST(DeviceFiles, DevicePathsMapUnderTheRoot) {
    const ScopedDeviceRoot root("/tmp/device");
    struct Case {
        const char* device;
        const char* host;
    };
    for (const Case& c : {
             Case{"/Library/Application Support/QNVarnholt.bundle", "/tmp/device/Library/Application Support/QNVarnholt.bundle"},
             Case{"/var/mobile/./Library//Preferences", "/tmp/device/var/mobile/Library/Preferences"},
             Case{"/var/mobile/../../../etc/passwd", "/tmp/device/etc/passwd"},
             Case{"/", "/tmp/device/"},
         }) {
        EXPECT_EQ(host_path(c.device), std::filesystem::path(c.host)) << c.device;
    }
    EXPECT_FALSE(host_path("var/mobile"));
    EXPECT_FALSE(host_path(""));
}

TEST(DeviceFiles, ScopedRootsNest) {
    const auto before = qn::platform::device_root();
    {
        const ScopedDeviceRoot outer("/outer");
        {
            const ScopedDeviceRoot inner("/inner");
            EXPECT_EQ(qn::platform::device_root(), "/inner");
        }
        EXPECT_EQ(qn::platform::device_root(), "/outer");
    }
    EXPECT_EQ(qn::platform::device_root(), before);
}

} // namespace
