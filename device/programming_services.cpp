/*
 * Holds one process-wide pointer to the registered services in an atomic, null until set.
 */
#include "device/programming_services.h"

#include <atomic>

namespace {
std::atomic<T_Programming_Services*> registered{nullptr};
}

T_Programming_Services* programmingServices()
{
    return registered.load();
}

void setProgrammingServices(T_Programming_Services* services)
{
    registered.store(services);
}
