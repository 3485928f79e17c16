#pragma once

namespace qn::emulator::interruption {

// From now on SIGINT and SIGTERM only note that the person asked the run to
// end; the run then ends it as closing the window does.
void listen();
// From now on either signal ends the process again, as by default: once
// the run is over, what is left of the process's end cannot hang on.
void stop_listening();
// Whether either signal came.
bool asked();
// Whether one came again after the first: the person will not wait for
// the run to end.
bool insisted();
// The status a program ends with after the first of them, as a shell
// reports a process that signal ended: 130 after SIGINT, 143 after SIGTERM.
int exit_status();

} // namespace qn::emulator::interruption
