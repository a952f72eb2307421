/*
 * Keeps one process-wide provider in a function-local static; every lookup calls it afresh, giving
 * nullptr when none is installed.
 */
#include "recordings_source.h"

#include <utility>

namespace {
T_Recordings_Source_Provider& provider()
{
    static T_Recordings_Source_Provider p;
    return p;
}
} // namespace

void set_recordings_source_provider(T_Recordings_Source_Provider p)
{
    provider() = std::move(p);
}

T_Recordings_Source* current_recordings_source()
{
    return provider() ? provider()() : nullptr;
}
