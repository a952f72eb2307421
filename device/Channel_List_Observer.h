#pragma once
// The registry of the connected logger's channels: their on/off state and
// value history, and every channel list shown, which it keeps in step and
// passes live values to.

#include "mess_werte.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class T_Channel_List;
class T_Device;

class T_ChannelListObserver {
public:
    struct Entry {
        int ch;
        std::unique_ptr<T_Messwerte> werte;
    };

    static T_ChannelListObserver& getInstance();
    static void resetInstance();

    // Takes the logger: one history of 5 values per available channel, in
    // ascending channel order, switched on as the logger's active channels.
    void _Device(T_Device* device);
    T_Device* _Device() const { return f_Device; }
    const std::vector<Entry>& _Kanal_Liste() const { return f_temp_Liste; }
    // The history of a channel; null when the logger lacks it.
    T_Messwerte* werte(int ch) const;

    void register_channel_List(T_Channel_List* list);
    void Unregister_channel_List(T_Channel_List* list);
    void paint_lists();
    // Redraws every registered list but the given one.
    void inform_other_lists(const T_Channel_List* list);
    void update_values(int ind, const QString& valu);

    bool _conductivity_selected() const { return f_conductivity_selected; }
    void _conductivity_selected(bool v) { f_conductivity_selected = v; }

    T_ChannelListObserver(const T_ChannelListObserver&) = delete;
    T_ChannelListObserver& operator=(const T_ChannelListObserver&) = delete;

private:
    T_ChannelListObserver() = default;

    T_Device* f_Device = nullptr;
    std::vector<Entry> f_temp_Liste;
    std::vector<QPointer<T_Channel_List>> f_observed_channelLists;
    bool f_conductivity_selected = false;
};

// Conductivity is measured on channels 10 and 11.
inline bool isConductivityChannel(int ch)
{
    return ch == 10 || ch == 11;
}
