#pragma once
// What a recording's readings are. Every writer, export and level
// calculation asks here, so a recording that is not plain pressure keeps what
// it is on every way out; a format that cannot hold the kind refuses it.

#include "device/device_information.h"

#include <QFileInfo>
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

// Why a level calculation refuses a recording; empty when it takes its pressure.
inline QString level_calculation_refusal(const T_Device_Info& d)
{
    switch (recording_kind(d)) {
    case T_Recording_Kind::Levels:
        return QStringLiteral("contains water level converted data already. No water level calculation required");
    case T_Recording_Kind::Gsm: return QStringLiteral("is a GSM Logger file");
    default: return {};
    }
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

// A logger's recording (WZ5 or EJU, in any letter case) is only ever read by
// the exports and converters: none of their outputs may replace one.
inline bool is_recording_file(const QFileInfo& file)
{
    const QString ext = file.suffix().toUpper();
    return ext == QLatin1String("WZ5") || ext == QLatin1String("EJU");
}
