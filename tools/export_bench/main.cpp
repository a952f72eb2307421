// export_bench [marks]
// Times exporting a recording of `marks` instants with three channels to XL,
// CSV1 and XLS (building the lines and writing the file), in a temporary
// data root so nothing of the user's is touched.

#include "core/IniHandler.h"
#include "export/export_engine.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {
constexpr int kRuns = 3;
constexpr double kSecond = 1.0 / 86400.0;

T_MesuredData makeRecording(long marks, const QString& file)
{
    T_MesuredData r;
    r.device_info.Class = 5;
    r.device_info.SN = 4711;
    r.device_info.ActiveChannels = 0x001A; // P1, T, TOB1
    r.file_name = file;
    r.start_time = 45000.0;
    for (long i = 0; i < marks; ++i) {
        auto mark = std::make_unique<T_TimeMark>(r.start_time + double(i) * 60 * kSecond);
        mark->add_ch_and_val({1, 1.0 + double(i % 1000) * 0.001});
        mark->add_ch_and_val({3, 12.5 + double(i % 100) * 0.01});
        mark->add_ch_and_val({4, 11.0});
        r.add_time_mark(std::move(mark));
    }
    return r;
}
} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long marks = argc > 1 ? std::atol(argv[1]) : 115000;
    // A sheet holds 65536 rows: the XLS run takes as many marks as fit beside the nine heading lines.
    const long sheetMarks = std::min(marks, 65536L - 9);
    T_MesuredData rec = makeRecording(marks, home.path() + "/bench.WZ5");
    T_MesuredData sheet = makeRecording(sheetMarks, home.path() + "/sheet.WZ5");
    T_Export_Engine engine;
    engine._visual(true);
    engine._codec("/c=ASCII");
    std::printf("format  marks    wall s   cpu s   (best of %d, 3 channels)\n", kRuns);
    const struct {
        const char* format;
        T_MesuredData* rec;
        long marks;
        bool refused;
    } runs[] = {{"XL", &rec, marks, false},
                {"CSV1", &rec, marks, false},
                {"XLS", &sheet, sheetMarks, false},
                {"XLS", &rec, marks, marks > sheetMarks}};
    for (const auto& run : runs) {
        // The bench's recordings outlive the engine's use of them: hand them over without ownership.
        engine.messung1(std::shared_ptr<T_MesuredData>(std::shared_ptr<T_MesuredData>{}, run.rec));
        engine._format(QStringLiteral("/f=") + run.format);
        double wall = 1e9, cpu = 1e9;
        for (int i = 0; i < kRuns; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            const std::clock_t c0 = std::clock();
            const T_Export_Result r = engine.execute_and_save();
            cpu = std::min(cpu, double(std::clock() - c0) / CLOCKS_PER_SEC);
            wall = std::min(wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (r.written == run.refused) {
                std::fprintf(stderr, "%s: %s\n", run.format, qPrintable(r.message));
                return 1;
            }
        }
        std::printf("%-6s  %-7ld  %6.3f  %6.3f%s\n", run.format, run.marks, wall, cpu,
                    run.refused ? "   refused: more rows than a sheet holds" : "");
    }
    return 0;
}
