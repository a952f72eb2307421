#pragma once
// Whether the USB-serial driver of the interface converter is present: the
// ftdi_sio kernel module, loaded (below /sys/module), built into the kernel
// (modules.builtin) or installed as a loadable module (in the module tree of
// the running kernel). Only looks at files.

#include <QString>

#include <utility>
#include <vector>

// What is known of one driver file or loaded driver.
struct T_Driver_Info {
    QString CompanyName;
    QString ProductName;
    QString ProductVersion;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString Language;
    QString path;

    // Ten "name<TAB>=><TAB>value" lines joined by CR LF.
    QString ToString() const;
};

class T_FTDI_DETECT {
public:
    static constexpr const char* moduleName = "ftdi_sio";

    static T_FTDI_DETECT& getInstance();
    // Tests point the detector at a fixture tree and drop it afterwards.
    static void resetInstance();

    // Fills `detected` anew; true when the driver was found at least once.
    bool search_drivers();

    // The system tree of the kernel (normally /sys) and the module tree of the
    // running kernel (normally /lib/modules/<release>).
    QString _sysdir = QStringLiteral("/sys");
    QString _moduledir;
    // Each find under the module name, the loaded module first.
    std::vector<std::pair<QString, T_Driver_Info>> _detected;

private:
    T_FTDI_DETECT();
};
