#pragma once
// What the device layer asks of the programming pages, which sit above it:
// the main window registers its implementation at start, tests a fake.

class T_Device;

class T_Programming_Services {
public:
    virtual ~T_Programming_Services() = default;
    // Makes `device` the set-up to write: the programming pages' configuration,
    // packed. Runs on a copy of the device record before a configuration is written.
    virtual void pack_configuration(T_Device& device) = 0;
};

// The registered services, or null when none are (the batch converter).
T_Programming_Services* programmingServices();
void setProgrammingServices(T_Programming_Services* services);
