/*
 * Builds a value history for each channel the device offers, and passes repaints and live values
 * on to the registered lists. _Device derives the histories from the device's two channel masks,
 * so it must run again when AvailableChannels changes. The lists are held by guarded pointers that
 * turn null when a list is destroyed, which is why the loops test each one before use.
 */
#include "Channel_List_Observer.h"

#include "A_DEVICE.h"
#include "channel_list.h"
#include "core/IniHandler.h"

#include <algorithm>

namespace {

constexpr int kChannelCount = 15;
constexpr int kKeptValues = 5;

std::unique_ptr<T_ChannelListObserver>& channelObserverHolder()
{
    static std::unique_ptr<T_ChannelListObserver> instance;
    return instance;
}

bool bit(unsigned mask, int ch)
{
    return (mask >> ch) & 1u;
}

} // namespace

T_ChannelListObserver& T_ChannelListObserver::getInstance()
{
    auto& h = channelObserverHolder();
    if (!h)
        h.reset(new T_ChannelListObserver());
    return *h;
}

void T_ChannelListObserver::resetInstance()
{
    channelObserverHolder().reset();
}

void T_ChannelListObserver::_Device(T_Device* device)
{
    f_Device = device;
    // Destroys the old histories, so pointers obtained earlier from werte are dead from here on,
    // also when device is null.
    f_temp_Liste.clear();
    if (!device)
        return;
    const int filter = TIniHandler::getInstance().filter();
    for (int ch = 0; ch < kChannelCount; ++ch) {
        if (!bit(device->AvailableChannels, ch))
            continue;
        auto werte = std::make_unique<T_Messwerte>(ch, kKeptValues);
        werte->_filter(filter);
        f_temp_Liste.push_back({ch, std::move(werte)});
    }
    for (const Entry& e : f_temp_Liste) {
        const bool active = bit(device->ActiveChannels, e.ch);
        e.werte->_activated_ch(active);
        f_conductivity_selected = active && isConductivityChannel(e.ch);
    }
}

T_Messwerte* T_ChannelListObserver::werte(int ch) const
{
    const auto it = std::find_if(f_temp_Liste.begin(), f_temp_Liste.end(), [ch](const Entry& e) { return e.ch == ch; });
    return it == f_temp_Liste.end() ? nullptr : it->werte.get();
}

void T_ChannelListObserver::register_channel_List(T_Channel_List* list)
{
    if (!list)
        return;
    // A list whose name is already registered is left out, so the first live holder of a name
    // stays until it is unregistered or destroyed.
    for (const auto& known : f_observed_channelLists)
        if (known && (known == list || known->_namen() == list->_namen()))
            return;
    f_observed_channelLists.emplace_back(list);
}

void T_ChannelListObserver::Unregister_channel_List(T_Channel_List* list)
{
    // Also sweeps out the entries of lists that have been destroyed meanwhile.
    std::erase_if(f_observed_channelLists, [list](const QPointer<T_Channel_List>& p) { return !p || p == list; });
}

void T_ChannelListObserver::paint_lists()
{
    // Null matches no live list, so none is skipped.
    inform_other_lists(nullptr);
}

void T_ChannelListObserver::inform_other_lists(const T_Channel_List* list)
{
    // A list may go while others are drawn: work on a copy of the guarded pointers.
    const auto lists = f_observed_channelLists;
    for (const auto& l : lists)
        if (l && l != list)
            l->paint_channel_list();
}

void T_ChannelListObserver::update_values(int ind, const QString& valu)
{
    for (const auto& l : f_observed_channelLists)
        if (l)
            l->update_meas(ind, valu);
}
