#pragma once

namespace qn::emulator::interruption {

// From now on SIGINT and SIGTERM only note that the person asked the run to
// end; the run then ends it as closing the window does.
void listen();
// Whether either signal came.
bool asked();

} // namespace qn::emulator::interruption
