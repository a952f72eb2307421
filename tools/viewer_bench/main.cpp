// viewer_bench [files] [readings per file] [folder for the files]
// Writes `files` native files of `readings` readings each (three channels),
// then times, in a viewer shown offscreen: loading them, building the chart,
// its first paint into a pixmap, and one pan and one zoom redraw. Loading is
// also compared with numpy.fromfile over the same samples.

#include "viewer/new_viewer.h"

#include "core/IniHandler.h"
#include "data/wz5_header.h"
#include "data/YWEZ_file.h"
#include "device/Data_Handler.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

// Puts one viewer through load, build, paint, pan and zoom in that order, each stage working on
// what the one before left behind, with the setup between stages kept off the clock. While writing
// the recordings, main collects path and sample offset in two parallel lists, which numpy_ms hands
// to a Python process once the viewer figures are printed.
constexpr int kChannels = 3;
constexpr double kSecond = 1.0 / 86400.0;

T_MesuredData makeRecording(int sn, long readings)
{
    T_MesuredData r;
    r.device_info.Class = 5;
    r.device_info.Group = 7;
    r.device_info.SN = sn;
    r.device_info.AvailableChannels = 0x000E;
    r.device_info.ActiveChannels = 0x000E;
    r.record_number = QString::number(sn) + "_1_bench";
    r.start_time = 45000.0;
    long left = readings;
    // The countdown is in single values, not time marks, so the last mark may be partly filled:
    // 115000 readings give 38333 marks of three values and one holding channel 1 alone. Marks lie
    // one minute apart; zero or fewer readings give none.
    for (long i = 0; left > 0; ++i) {
        auto mark = std::make_unique<T_TimeMark>(r.start_time + double(i) * 60 * kSecond);
        for (int ch = 1; ch <= kChannels && left > 0; ++ch, --left)
            mark->add_ch_and_val({ch, std::sin(double(i) * 0.001 * ch) + ch});
        r.add_time_mark(std::move(mark));
    }
    return r;
}

double ms_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double numpy_ms(const QStringList& paths, const QList<qint64>& offsets)
{
    // Both lists must have the same length, since the script takes its arguments as pairs of path
    // and offset. The dtype is packed, 2 + 8 + 8 = 18 bytes a record. The result is the fastest of
    // three passes over all files, whereas the viewer loads them once.
    QString script = QStringLiteral("import sys, time, numpy as np\n"
                                    "dt = np.dtype([('key', '<u2'), ('t', '<f8'), ('v', '<f8')])\n"
                                    "args = sys.argv[1:]\n"
                                    "best = 1e9\n"
                                    "for _ in range(3):\n"
                                    "    t0 = time.perf_counter()\n"
                                    "    for i in range(0, len(args), 2):\n"
                                    "        np.fromfile(args[i], dtype=dt, offset=int(args[i + 1]))\n"
                                    "    best = min(best, time.perf_counter() - t0)\n"
                                    "print(best * 1000)\n");
    QStringList args{"-c", script};
    for (int i = 0; i < paths.size(); ++i)
        args << paths[i] << QString::number(offsets[i]);
    QProcess py;
    py.start(QStringLiteral("python3"), args);
    // Covers a python3 that does not start, runs past two minutes or exits with an error, such as
    // a missing numpy; main then leaves the comparison out.
    if (!py.waitForFinished(120000) || py.exitCode() != 0)
        return -1;
    return py.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // A configuration of its own, never the user's.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first; a
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10;
    const long readings = argc > 2 ? std::atol(argv[2]) : 115000;

    const QString out = argc > 3 ? QString::fromLocal8Bit(argv[3]) : home.path();
    T_Short_Names names;
    for (int i = 0; i < 15; ++i)
        names[std::size_t(i)] = "CH" + QString::number(i);
    QStringList paths;
    QList<qint64> offsets;
    for (int f = 0; f < files; ++f) {
        const QString path = QDir(out).filePath(QStringLiteral("rec%1.WZ5").arg(f));
        wz5::write_native_file(path, makeRecording(1000 + f, readings), names);
        // The file is opened again only to learn where its samples begin: start() is read after
        // the header and goes to numpy as the byte offset.
        T_YWEZFile file = T_YWEZFile::CreateLoad(path);
        file.ready_now();
        QStringList header;
        file.Read_XML_header(header);
        paths << path;
        offsets << file.start();
    }

    Tnew_viewer_form viewer;
    viewer.resize(1600, 1000);
    viewer.show();
    // Lets pending show and layout events run now, so that they do not count towards the load
    // time.
    QApplication::processEvents();

    auto t0 = std::chrono::steady_clock::now();
    for (const QString& p : paths)
        viewer.load_file(p);
    const double load = ms_since(t0);
    auto& list = T_Data_Handler::getInstance().measurement_list();
    for (int i = 0; i < list.count(); ++i)
        list.at(i)->selected = true;

    t0 = std::chrono::steady_clock::now();
    viewer.generate_graf(-1);
    const double build = ms_since(t0);

    viewer::TViewerChart& chart = *viewer.chart();
    const int w = chart.width(), h = chart.height();
    t0 = std::chrono::steady_clock::now();
    const QPixmap first = chart.toPixmap(w, h);
    const double paint = ms_since(t0);

    const QCPRange keys = chart.bottom()->range();
    // Shifts by a tenth of the visible span, so 0 to 100 becomes 10 to 110. This happens before
    // the clock starts, which leaves only the replot in the figure.
    chart.bottom()->moveRange(keys.size() * 0.1);
    t0 = std::chrono::steady_clock::now();
    // An immediate refresh repaints within the call; a queued one would return before the widget
    // is painted.
    chart.replot(QCustomPlot::rpImmediateRefresh);
    const double pan = ms_since(t0);
    // Halves the panned range around its middle: 10 to 110 becomes 35 to 85.
    chart.bottom()->scaleRange(0.5, chart.bottom()->range().center());
    t0 = std::chrono::steady_clock::now();
    chart.replot(QCustomPlot::rpImmediateRefresh);
    const double zoom = ms_since(t0);

    std::printf("recordings        %d x %ld readings\n", files, readings);
    std::printf("load              %.1f ms\n", load);
    std::printf("generate_graf     %.1f ms\n", build);
    std::printf("first paint       %.1f ms (%dx%d)\n", paint, w, h);
    std::printf("load+build+paint  %.1f ms\n", load + build + paint);
    std::printf("pan redraw        %.1f ms\n", pan);
    std::printf("zoom redraw       %.1f ms\n", zoom);
    const double np = numpy_ms(paths, offsets);
    if (np > 0)
        std::printf("numpy.fromfile    %.1f ms (load / numpy %.1f x)\n", np, load / np);
    return first.isNull() ? 1 : 0;
}
