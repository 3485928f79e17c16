/*
 * Hands out a new ThreadSerialQueue for every request, ignoring the label it is given.
 */
#include "host_serial_queues.h"

#include "qn/platform/thread_serial_queue.h"

namespace qn::platform::linux_host {

std::unique_ptr<SerialQueue> HostSerialQueues::create(const std::string&) {
    return std::make_unique<ThreadSerialQueue>();
}

} // namespace qn::platform::linux_host
