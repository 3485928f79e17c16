// qn-device: the assistant playing a game on the emulated device, from
// start-up through "Auto" to the last round.
//
// The program proper is a library loaded here: the hundred libraries it
// uses take a tenth of a second or more to load, and a Ctrl-C in that time
// must end the run as at any other moment, with its summary. So the
// interruption handlers are in place before any of them loads.
#include "command-line/exit-status.h"
#include "emulator/qn-device/interruption.h"

#include <dlfcn.h>

#include <iostream>

int main(int argc, char** argv) {
    qn::emulator::interruption::listen();
    void* program = ::dlopen(QN_DEVICE_PROGRAM, RTLD_NOW | RTLD_LOCAL);
    void* entry = program ? ::dlsym(program, "qn_device_main") : nullptr;
    if (!entry) {
        std::cerr << "qn-device: cannot load the program: " << ::dlerror() << "\n";
        return qn::command_line::kBadInput;
    }
    const int status = reinterpret_cast<int (*)(int, char**)>(entry)(argc, argv);
    qn::emulator::interruption::stop_listening();
    return status;
}
