/*
 * Gives a test a temporary device whose bundle the device singleton reads resources from, and can
 * fill that bundle with a template archive. install_archive writes each template as a PNG named by
 * key and index into a scratch folder. It then runs the QN_ARCHIVE_TOOL build through posix_spawn
 * to write the bundle's tos.json, and deletes the scratch folder. The constructor creates the
 * bundle folder and points the singleton at it. The destructor sets the singleton's path back to
 * empty, so a second live DeviceBundle would lose its path when the first one goes.
 */
#include "tests/recognition/support/device_bundle.h"

#include "qn/core/device.h"
#include "qn/platform/image.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace qn::test {

namespace {

// Runs a program without a shell and waits for it; its exit status.
int run(std::vector<std::string> arguments) {
    // The pointers point into `arguments`, which is taken by value so it can hand out writable
    // data; it lives until the function returns, which is past the end of the child's spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // posix_spawn needs the argument list ended by a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program path is used as given, with no PATH search, and the child inherits this
    // process's environment; a failed spawn gives -1.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal, or a failed wait, also gives -1, so only a normal exit yields
    // its status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

DeviceBundle::DeviceBundle() {
    // kPath is a path on the device; root_.host maps it to the real folder under the temporary
    // root.
    std::filesystem::create_directories(root_.host(kPath));
    core::Device::instance().set_bundle_path(kPath);
}

DeviceBundle::~DeviceBundle() { core::Device::instance().set_bundle_path(""); }

std::filesystem::path DeviceBundle::file(const std::string& name) const { return root_.host(kPath) / name; }

void DeviceBundle::install_archive(const std::vector<KeyTemplates>& templates) const {
    const std::filesystem::path pictures = root_.folder() / "pictures";
    std::filesystem::create_directories(pictures);
    for (const auto& [key, images] : templates) {
        for (std::size_t n = 0; n < images.size(); ++n) {
            const std::string name = key + "@" + std::to_string(n) + ".png";
            std::string error;
            ASSERT_TRUE(platform::image::write_png(pictures / name, images[n], platform::image::Alpha::dropped, error))
                << error;
        }
    }
    // The archive tool must exit with 0; the scratch pictures are removed only after it has read
    // them.
    ASSERT_EQ(run({QN_ARCHIVE_TOOL, "build", file("tos.json").string(), pictures.string()}), 0);
    std::filesystem::remove_all(pictures);
}

} // namespace qn::test
