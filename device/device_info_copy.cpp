/*
 * Takes a one-way copy of the device model, member by member, into the description of a record.
 * The order of the assignments does not matter, since none reads what another wrote; only the
 * closing call depends on them and has to stay last. A member that is not assigned here is left as
 * the caller had it, so a new device field reaches the records only once it gets its own line.
 */
#include "device/device_info_copy.h"

void copy_device_to_info(const T_Device& d, T_Device_Info& info)
{
    info.Identity = d.Identity();
    info.SN = d.SN();
    info.Week = d.Week;
    info.Year = d.Year;
    info.Class = d.Class;
    info.Group = d.Group;
    info.BatteryCapacity = d.BatteryCapacity;
    info.Comment = d.Comment;
    info.Ringbuffer = d.Ringbuffer;
    info.ActiveChannels = d.ActiveChannels;
    info.AvailableChannels = d.AvailableChannels;
    info.P1Min = d.P1Min;
    info.P1Max = d.P1Max;
    info.P2Min = d.P2Min;
    info.P2Max = d.P2Max;
    info.TMin = d.TMin;
    info.TMax = d.TMax;
    info.TOB1Min = d.TOB1Min;
    info.TOB1Max = d.TOB1Max;
    info.TOB2Min = d.TOB2Min;
    info.TOB2Max = d.TOB2Max;
    info.UserValArr = d.UserValArr;
    info.ConfigWaterLevel = d.ConfigWaterLevel;
    info.conversion_index = d.conversion_index;
    info.length_A = d.length_A;
    info.length_B = d.length_B;
    info.offset = d.offset;
    info.density = d.density;
    info.RecFixCounter = d.RecFixCounter;
    info.last_physical_Page = d.last_physical_Page;
    info.first_physical_Page = d.first_physical_Page;
    info.text_physical_Page = d.text_physical_Page;
    info.Device_Time = d.Device_Time;
    info.LoadModusMessCounter = d.LoadModusMessCounter;
    info.LoadFastMessCounter = d.LoadFastMessCounter;
    info.LoadSaveCounter = d.LoadSaveCounter;
    info.RecModCounter = d.RecModCounter;
    info.RecFastModCounter = d.RecFastModCounter;
    info.RecSaveCounter = d.RecSaveCounter;
    info.RecModChannel = d.RecModChannel;
    info.RecordModus = d.RecordModus;
    info.RecVal1 = d.RecVal1;
    info.RecVal2 = d.RecVal2;
    info.babVersion0310 = d.babVersion0310;
    // The two types spell this member differently, with a small first letter in the device and a
    // capital in the description.
    info.SyncClock = d.syncClock;
    info.Overstort_Form = d.Overstort_Form;
    info.GSMTyp = d.GSMTyp;
    info.ConductivityMin = d.ConductivityMin;
    info.ConductivityMax = d.ConductivityMax;
    info.allows_conductivity_meas = d.allows_conductivity_meas_field();
    info.conductivity_meas_range = d.conductivity_meas_range;
    info.Conductivity_TemperatureCoeff_Media = d.Conductivity_TemperatureCoeff_Media;
    info.Conductivity_CellConstant = d.Conductivity_CellConstant;
    info.conductivity_corr_range1 = d.conductivity_corr_range1;
    info.conductivity_corr_range2 = d.conductivity_corr_range2;
    info.conductivity_corr_range3 = d.conductivity_corr_range3;
    info.conductivity_corr_range4 = d.conductivity_corr_range4;

    // This call gets no device, so it must follow the assignments above: run earlier, it would
    // find in `info` the values from before the copy.
    info.user_values_from_device();
}
