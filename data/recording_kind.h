#pragma once
// What a recording's readings are. Every writer, export and level
// calculation asks here, so a recording that is not plain pressure keeps what
// it is on every way out; a format that cannot hold the kind refuses it.

#include "data/device_information.h"

#include <QString>

enum class T_Recording_Kind {
    Pressure,       // readings as the logger measured them
    Levels,         // an EJU file's state 1: the pressure channels hold water levels in metres
    AirCompensated, // an EJU file's state 2: pressure with the air pressure taken off
    Gsm,            // a GSM logger's recording: its channels carry the quantities of its GSM type
};

inline T_Recording_Kind recording_kind(const T_Device_Info& d)
{
    if (d.GSMTyp != -1)
        return T_Recording_Kind::Gsm;
    if (d.file_status == 1)
        return T_Recording_Kind::Levels;
    if (d.file_status == 2)
        return T_Recording_Kind::AirCompensated;
    return T_Recording_Kind::Pressure;
}

// The pressure a recording's level is taken from, by its logged channels:
// the difference channel P1-P2 when it is logged, else P1 minus P2 when
// both are, else P1 alone; none when only P2 (or no pressure) is logged.
enum class T_Level_Pressure {
    None,
    Difference, // channel 0
    P1MinusP2,  // channel 1 minus channel 2 of the same mark
    P1Alone,    // channel 1
};

// What a recording holds, and whether and from which channel its level is
// computed. The viewer's level list, the level window, the batch converter,
// the exports and the information report all ask here, so a recording of
// levels, of a GSM logger's quantities or without a pressure channel never
// gives a level computed from it.
struct T_Level_Source {
    T_Recording_Kind kind = T_Recording_Kind::Pressure;
    // The channel(s) the level comes from without a choice of the user's;
    // for a recording of levels, the channel(s) that hold them.
    T_Level_Pressure pressure = T_Level_Pressure::None;
    // Why no level may be computed from the readings at all; empty when one may.
    QString refusal;
    // Why no level comes from the recording without a choice of channel
    // (the refusal, or that no channel a level comes from is logged); empty
    // when `pressure` names one.
    QString no_level_channel;

    // A level set-up is stored and a channel gives the level: the viewer
    // computes the recording's levels without asking for channels.
    bool levels_from_setup = false;

    bool holds_levels() const { return kind == T_Recording_Kind::Levels; }
    bool level_computable() const { return refusal.isEmpty(); }
};

inline T_Level_Pressure level_pressure(std::uint16_t activeChannels)
{
    const auto logged = [activeChannels](int ch) { return (activeChannels >> ch & 1u) != 0; };
    if (logged(0))
        return T_Level_Pressure::Difference;
    if (logged(1) && logged(2))
        return T_Level_Pressure::P1MinusP2;
    if (logged(1))
        return T_Level_Pressure::P1Alone;
    return T_Level_Pressure::None;
}

// The channels of a recording's own level calculation: the master channel and
// the channel taken off it (the same channel: the master channel alone);
// -1 for both when the recording logs none that gives a level.
struct T_Level_Channels {
    int master = -1;
    int foreign = -1;
};

inline T_Level_Channels own_level_channels(T_Level_Pressure p)
{
    switch (p) {
    case T_Level_Pressure::Difference: return {0, 0};
    case T_Level_Pressure::P1MinusP2: return {1, 2};
    case T_Level_Pressure::P1Alone: return {1, 1};
    case T_Level_Pressure::None: break;
    }
    return {};
}

inline T_Level_Source level_source(const T_Device_Info& d)
{
    T_Level_Source s;
    s.kind = recording_kind(d);
    s.pressure = level_pressure(d.ActiveChannels);
    const auto logged = [&d](int ch) { return (d.ActiveChannels >> ch & 1u) != 0; };
    switch (s.kind) {
    case T_Recording_Kind::Levels:
        s.refusal =
            QStringLiteral("contains water level converted data already. No water level calculation required");
        break;
    case T_Recording_Kind::Gsm: s.refusal = QStringLiteral("is a GSM Logger file"); break;
    default:
        if (!logged(0) && !logged(1) && !logged(2))
            s.refusal = QStringLiteral("logs no pressure channel; no water level can be computed from it");
        break;
    }
    if (!s.refusal.isEmpty())
        s.no_level_channel = s.refusal;
    else if (s.pressure == T_Level_Pressure::None)
        s.no_level_channel = QStringLiteral("logs neither P1-P2 nor P1; no water level is computed from it");
    s.levels_from_setup = d.ConfigWaterLevel && s.no_level_channel.isEmpty();
    return s;
}

// Why a native (WZ5) file refuses the recording; empty when it holds its
// kind. The native header has no mark for levels: they would read back as
// pressure and be converted a second time.
inline QString native_file_refusal(const T_Device_Info& d)
{
    if (recording_kind(d) == T_Recording_Kind::Levels)
        return QStringLiteral("holds water levels already; a WZ5 file cannot mark them as levels, so it is not "
                              "written");
    return {};
}

// Why an EJU file refuses the recording; empty when it holds its kind. The
// EJU format has no place for a GSM type: the readings would read back as a
// pressure logger's.
inline QString eju_file_refusal(const T_Device_Info& d)
{
    if (recording_kind(d) == T_Recording_Kind::Gsm)
        return QStringLiteral("is a GSM Logger file; an EJU file cannot hold its GSM type, so it is not written");
    return {};
}

// Why a TNO file of the stored readings refuses the recording; empty when it
// holds levels. A TNO file holds groundwater levels, and the stored readings
// go there unconverted: a pressure would read as a level.
inline QString tno_plain_refusal(const T_Device_Info& d)
{
    if (recording_kind(d) == T_Recording_Kind::Levels)
        return {};
    return QStringLiteral("holds no water levels; a TNO file takes water levels only, so it is not written. The "
                          "Water Level Converter computes its levels and exports them as TNO");
}
