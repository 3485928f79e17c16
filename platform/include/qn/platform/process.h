#pragma once

namespace qn::platform {

enum class ProcessSignal { stop, resume, kill };

// Signals to other processes of the device.
class Processes {
public:
    virtual ~Processes() = default;
    // Does nothing for a pid below 1; a process that has gone is ignored.
    virtual void send(int pid, ProcessSignal signal) = 0;
};

} // namespace qn::platform
