/*
 * Looks up a channel's unit by linear search, refusing channel numbers outside 0 to 14.
 */
#include "WEZ_Device.h"

namespace {
constexpr int kHighestChannel = 14;
}

const TUnits* TUnitList::GetUnitOfChannel(int Ch) const
{
    if (Ch < 0 || Ch > kHighestChannel)
        return nullptr;
    for (const TUnits& u : m_units)
        if (u.Channel == Ch)
            return &u;
    return nullptr;
}
