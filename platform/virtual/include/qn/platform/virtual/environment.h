#pragma once

#include "qn/platform/services.h"
#include "qn/platform/virtual/recording_log.h"
#include "qn/platform/virtual/virtual_time.h"

namespace qn::platform::simulated {

// Virtual time, its main queue and a recording log, installed as the
// platform's services for as long as the environment lives.
struct Environment {
    VirtualTime time;
    RecordingLog log;
    ScopedServices installed{Services{&time, &time, &log}};
};

} // namespace qn::platform::simulated
