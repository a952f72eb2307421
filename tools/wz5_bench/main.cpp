// wz5_bench [samples] [folder]
// Times writing and reading a three-channel recording as a native file, and
// reading the same file's samples with numpy.fromfile and a structured dtype.

#include "data/logger_file.h"
#include "data/wz5_header.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Builds one recording in memory, writes it to disk, reads it back into a new model and compares
// the number of values before any figure is printed. bestSeconds times both directions and keeps
// the fastest run. The file left by the last write serves the read and then numpySeconds, which
// needs the sample offset main takes from the reopened file.
constexpr int kChannels = 3;
constexpr int kRuns = 3;
constexpr double kSecond = 1.0 / 86400.0;

T_MesuredData makeRecording(long samples)
{
    T_MesuredData r;
    r.device_info.Class = 5;
    r.device_info.Group = 7;
    r.device_info.SN = 4711;
    r.device_info.AvailableChannels = 0x000E;
    r.device_info.ActiveChannels = 0x000E;
    r.record_number = "4711_1_bench";
    r.start_time = 45000.0;
    long left = samples;
    // The countdown is in single values: 1000000 samples make 333333 full marks and a last one
    // with channel 1 alone, the marks one second apart.
    for (long i = 0; left > 0; ++i) {
        auto mark = std::make_unique<T_TimeMark>(r.start_time + double(i) * kSecond);
        for (int ch = 1; ch <= kChannels && left > 0; ++ch, --left)
            mark->add_ch_and_val({ch, double(i) * 0.001 + ch});
        r.add_time_mark(std::move(mark));
    }
    return r;
}

// The callable runs kRuns times, so it must bear repeating; the caller goes on with what the last
// run leaves, such as the model read back. The minimum is the figure least disturbed by other load
// on the machine.
template <typename F> double bestSeconds(F&& f)
{
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Best time of numpy.fromfile over the samples, or a negative value.
double numpySeconds(const QString& path, qint64 offset, long samples)
{
    // Makes five passes, independent of kRuns. The assert ends the script with an error when the
    // record count differs from samples, so no time is reported for a read of the wrong length.
    const QString script = QStringLiteral("import sys, time, numpy as np\n"
                                          "dt = np.dtype([('key', '<u2'), ('t', '<f8'), ('v', '<f8')])\n"
                                          "best = 1e9\n"
                                          "for _ in range(5):\n"
                                          "    t0 = time.perf_counter()\n"
                                          "    a = np.fromfile(sys.argv[1], dtype=dt, offset=int(sys.argv[2]))\n"
                                          "    best = min(best, time.perf_counter() - t0)\n"
                                          "assert len(a) == int(sys.argv[3]), len(a)\n"
                                          "print(best)\n");
    // The system interpreter carries the distribution's numpy.
    const QString python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : "python3";
    QProcess py;
    py.start(python, {"-c", script, path, QString::number(offset), QString::number(samples)});
    if (!py.waitForFinished(120000) || py.exitCode() != 0) {
        std::fprintf(stderr, "numpy reference failed: %s\n", py.readAllStandardError().constData());
        return -1;
    }
    return py.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long samples = argc > 1 ? std::atol(argv[1]) : 1000000;
    QTemporaryDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    const QString path = QDir(folder).filePath("bench.WZ5");
    T_Short_Names names;
    for (int i = 0; i < 15; ++i)
        names[std::size_t(i)] = "CH" + QString::number(i);

    const T_MesuredData rec = makeRecording(samples);
    const double write = bestSeconds([&] { wz5::write_native_file(path, rec, names); });
    std::unique_ptr<T_MesuredData> back;
    // From the second run on, the assignment also frees the previous run's model inside the timed
    // call.
    const double read = bestSeconds([&] { back = wz5::read_native_file(path, 998.2); });
    long count = 0;
    // A mark can hold fewer than three values, so they are summed mark by mark; a mismatch ends
    // the program before any rate is printed.
    for (int i = 0; i < back->time_list().count(); ++i)
        count += long(back->time_list().at(i).ch_list().size());
    if (count != samples) {
        std::fprintf(stderr, "read back %ld samples of %ld\n", count, samples);
        return 1;
    }
    T_YWEZFile f = T_YWEZFile::CreateLoad(path);
    f.ready_now();
    QStringList header;
    f.Read_XML_header(header);

    std::printf("samples           %ld (%d channels)\n", samples, kChannels);
    std::printf("write             %.3f s  %.0f samples/s\n", write, samples / write);
    std::printf("read into model   %.3f s  %.0f samples/s\n", read, samples / read);
    // Flushed so that redirected output shows these figures before the wait for Python, which can
    // last two minutes.
    std::fflush(stdout);
    const double np = numpySeconds(path, f.start(), samples);
    if (np > 0) {
        std::printf("numpy.fromfile    %.3f s  %.0f samples/s\n", np, samples / np);
        std::printf("read / numpy      %.2f x\n", read / np);
    }
    return 0;
}
