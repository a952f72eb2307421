#pragma once
// Walks the blocks of an EJU file and fills the file model (device, record
// list, unit list) that the caller owns.

#include "WEZ_DataFile.h"
#include "WEZ_Device.h"

#include <QString>

#include <cstdint>

class TWezFileReader {
public:
    enum class Outcome {
        Read,    // every block up to the end was taken
        Missing, // no such file: the model is untouched
        BadCrc,  // the closing CRC does not match: nothing was read
        Refused, // block 0 holds another mark or a version not above 2.0
    };

    TWezFileReader(TEjuDevice& pParam1, TRecList& pParam2, TUnitList& pParam3, const QString& strVersion,
                   const QString& sPath);

    // Throws EDataFileError for a file of 2 bytes or less and for a block
    // that runs past the end or is shorter than its reader takes.
    Outcome Run();

    // Bit n: a block of type n was read whole.
    std::uint32_t blocksRead() const { return m_blocksRead; }
    static bool versionAccepted(const QString& block0Text);

private:
    // False when reading must stop here.
    bool readBlock(TDataFile& f);
    TRecord& firstRecord();

    TEjuDevice& t_DD;
    TRecList& t_RecList;
    TUnitList& t_UnitList;
    QString t_Version;
    QString sFilePath;
    std::int16_t iSelect = 0;
    std::uint32_t m_blocksRead = 0;
};
