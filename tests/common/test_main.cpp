// Test entry: an isolated home, the offscreen platform and one QApplication.

#include "core/FormatSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    // The time-zone state is set up before any thread exists; no test changes TZ.
    InitLocalTime();
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quarlo-test-XXXXXX"));
    const QByteArray h = home.path().toUtf8();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (h + "/Documents").constData(), 1);
    setenv("XDG_DOWNLOAD_DIR", (h + "/Downloads").constData(), 1);
    const QByteArray runtime = h + "/run";
    QDir().mkpath(QString::fromUtf8(runtime));
    QFile::setPermissions(QString::fromUtf8(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
#if defined(__SANITIZE_THREAD__)
    // Qt's own event loop instead of glib's: glib is not built for the
    // sanitizer, and its allocator's hand-overs between threads are reported.
    setenv("QT_NO_GLIB", "1", 1);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // As every program does after its application object: C numbers for the C library.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
