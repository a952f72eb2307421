#pragma once
// Writing one recording as an EJU file for software of the previous edition.

#include "measured_Data.h"

#include <QString>

namespace eju {
inline constexpr char kWriteVersion[] = "4.11";
inline constexpr char kReaderMark[] = "Reader_ST";
} // namespace eju

class TWezFileWriter {
public:
    TWezFileWriter(const T_MesuredData& pParam, const QString& strVersion, const QString& sPath);

    // Writes blocks 0, 1, 3, 2, 4, 5, 8 and the CRC. The old file is replaced
    // only when the new one is complete; throws EDataFileError when the file
    // cannot be created or written.
    void Run();

private:
    const T_MesuredData& t_DD;
    QString t_Version;
    QString sFilePath;
};

// The one call the file handler and the viewer's export make.
void write_EJU_recording(const T_MesuredData& rec, const QString& path,
                         const QString& version = QString::fromLatin1(eju::kWriteVersion));
