#pragma once
// One channel of a header's channel list: its label in the file, its channel
// number and the key its samples carry.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct T_channel_spec {
    T_channel_spec(int no, QString label) : name(std::move(label)), ch_no(no) {}

    QString name;
    int ch_no;
    int key = 0;
};

// Short names of channels 0..14, as a file is written with them.
using T_Short_Names = std::array<QString, 15>;

// The active channels (bits 0..14) in ascending order, labelled with the
// serial number, ":" and the short name, keyed 0, 1, 2 ... in that order.
std::vector<T_channel_spec> build_channel_list(std::uint16_t active_mask, std::int32_t sn, const T_Short_Names& names);
