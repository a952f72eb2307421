#pragma once
// The description a record read from the device carries: a copy of the
// device model at read time.

#include "device/A_DEVICE.h"
#include "data/device_information.h"

// Fills `info` from the device. The bus address, the bus-like flag, the status
// flags, the active and ID page, the battery voltage, the logging-table flag,
// the read and active-record flags, the user's calculation value and the file
// status keep the values they had; the user's water-level fields start as the
// device's.
void copy_device_to_info(const T_Device& device, T_Device_Info& info);
