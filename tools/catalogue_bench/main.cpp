// Writes a tree of native files, then scans it into an empty catalogue the
// way a catalogue scan does (find, read each header, register the file's
// entries) in one transaction, and prints files per second.

#include "core/IniHandler.h"
#include "data/overview.h"
#include "data/sqlite_catalogue.h"
#include "data/wz5_header.h"
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kFiles = 2000;
constexpr int kFolders = 20;
constexpr int kInstants = 500;

T_MesuredData recording(int n)
{
    T_MesuredData r;
    T_Device_Info& d = r.device_info;
    d.Class = 5, d.Group = 7, d.SN = 1000 + n % 50, d.Year = 9, d.Week = 20;
    d.Identity = QStringLiteral("Well %1").arg(n);
    d.AvailableChannels = 0x003E;
    d.ActiveChannels = 0x000E;
    r.start_time = 41000.0 + n * 0.37;
    r.size = 12.5;
    for (int i = 0; i < kInstants; ++i) {
        auto m = std::make_unique<T_TimeMark>(r.start_time + i / 1440.0);
        for (int ch = 1; ch <= 3; ++ch)
            m->add_ch_and_val({ch, ch * 10.0 + i});
        r.add_time_mark(std::move(m));
    }
    return r;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", (tmp.path() + "/local").toUtf8());
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/roaming").toUtf8());
    const QString tree = tmp.path() + "/tree";

    T_Short_Names names;
    for (int i = 0; i < 15; ++i)
        names[static_cast<std::size_t>(i)] = QStringLiteral("CH%1").arg(i);
    for (int n = 0; n < kFiles; ++n) {
        const QString folder = QStringLiteral("%1/f%2").arg(tree).arg(n % kFolders);
        QDir().mkpath(folder);
        wz5::write_native_file(QStringLiteral("%1/r%2.WZ5").arg(folder).arg(n), recording(n), names);
    }

    T_SQLite& db = T_SQLite::get_instance();
    db.Create_new_database();

    QElapsedTimer timer;
    timer.start();
    int rows = 0, skipped = 0;
    {
        T_SQLite::Batch batch(db);
        for (const T_File_Info& f : find_files(tree, QStringLiteral("*.WZ5"), true)) {
            try {
                rows += db.register_file_entries(f.pfad + f.name, read_overview_entries(f));
            } catch (const std::exception&) {
                ++skipped;
            }
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("scanned %d files (%d rows, %d skipped) in %.3f s: %.0f files/s (goal >= 500)\n", kFiles, rows, skipped,
                seconds, kFiles / seconds);
    T_SQLite::resetInstance();
    return rows == kFiles ? 0 : 1;
}
