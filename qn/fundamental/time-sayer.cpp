#include "qn/fundamental/time-sayer.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/clock.h"
#include "qn/platform/services.h"

namespace qn::fundamental {

TimeSayer::TimeSayer() : TimeSayer(std::string()) {}

TimeSayer::TimeSayer(std::string label) : start_(platform::clock().ticks()), label_(std::move(label)) {}

TimeSayer::~TimeSayer() {
    Debug::instance().message(3, "%s : %.6fs", label_.c_str(), elapsed());
}

double TimeSayer::elapsed() const {
    return time::machtime2sec(platform::clock().ticks()) - time::machtime2sec(start_);
}

} // namespace qn::fundamental
