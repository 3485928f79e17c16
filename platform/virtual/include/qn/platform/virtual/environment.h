#pragma once

#include "qn/platform/services.h"
#include "qn/platform/virtual/recording_log.h"
#include "qn/platform/virtual/recording_processes.h"
#include "qn/platform/virtual/simulated_device.h"
#include "qn/platform/virtual/virtual_serial_queue.h"
#include "qn/platform/virtual/virtual_time.h"

namespace qn::platform::simulated {

// Virtual time with its main queue and serial queues, a recording log, a
// simulated device and recorded process signals, installed as the
// platform's services for as long as the environment lives.
struct Environment {
    VirtualTime time;
    RecordingLog log;
    SimulatedDevice device;
    RecordingProcesses processes;
    VirtualSerialQueues queues{time};
    ScopedServices installed{Services{&time, &time, &log, &device, &processes, &queues}};
};

} // namespace qn::platform::simulated
