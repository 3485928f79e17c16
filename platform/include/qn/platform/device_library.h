#pragma once

#include <string>
#include <string_view>

namespace qn::platform {

// Maps the library at an absolute device path into this host process, as
// the device's dynamic loader maps one into a process of its own. The way
// to it is walked as device_file walks it (device_files.h: no link, the
// file included), and the loader is handed what the walk opened, so
// nothing swapped in on the way after the walk is loaded. `mode` as dlopen
// takes it (RTLD_NOLOAD asks whether the file is mapped). The handle, for
// dlsym and dlclose; null, with the reason in `error`, otherwise.
void* open_device_library(std::string_view device_path, int mode, std::string& error);

} // namespace qn::platform
