#pragma once
// The captions of the manual-readings table: its first row from "header.txt"
// and its first column from "rows.txt" in the data root. The readings dialog
// keeps them there; every window that shows manual readings reads them here.

#include "data/root_files.h"

#include <QString>
#include <QStringList>

namespace user_meas {

inline const QString& headerFile = root_files::measHeader;
inline const QString& rowsFile = root_files::measRows;

// One caption file: its lines, and whether it could be read. A missing file
// is readable and holds no captions.
struct CaptionFile {
    QStringList lines;
    bool readable = true;
};

struct Captions {
    CaptionFile header; // row 0 of the readings table, from column 0
    CaptionFile rows;   // column 0, from row 0 (its first line is the corner cell)
};

// Both caption files of `dataRoot`. Missing files leave their captions empty
// without a word; files that exist but cannot be read are named in one message.
Captions read_captions(const QString& dataRoot);

} // namespace user_meas
