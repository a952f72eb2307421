// Test entry: an isolated home, the offscreen platform and one QApplication.

#include "core/FormatSettings.h"
#include "core/enter_keys.h"
#include "core/paste_guard.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cstdlib>

int main(int argc, char** argv)
{
    // Before any thread: a thread would stay in the machine's mount namespace.
    testenv::takePrivateMounts();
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
    // QUARLO_TEST_LOCALE runs the tests under a desktop locale, as a user's session sets
    // it before any program starts; a locale the system does not have fails the run
    // instead of quietly running under "C".
    if (const char* wanted = getenv("QUARLO_TEST_LOCALE"); wanted && *wanted) {
        setenv("LANG", wanted, 1);
        setenv("LC_ALL", wanted, 1);
        const char* taken = std::setlocale(LC_ALL, "");
        if (!taken || std::strcmp(taken, wanted) != 0) {
            std::fprintf(stderr, "QUARLO_TEST_LOCALE: the locale %s is not installed (setlocale gave %s)\n", wanted,
                         taken ? taken : "nothing");
            return 2;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // As every program does after its application object: C numbers for the C library.
    std::setlocale(LC_NUMERIC, "C");
    // As every program does: Enter in a dialog presses only a button the dialog chose.
    enter_keys::settle_enter_in_every_dialog(app);
    // and a paste of a clipboard without text changes no text box.
    paste_guard::refuse_textless_paste_everywhere(app);
    // and, as the programs take them at start, the desktop's number and date formats.
    if (getenv("QUARLO_TEST_LOCALE"))
        SetFormatSettings(TFormatSettings::fromLocale(QLocale::system()));
    const int result = RUN_ALL_TESTS();
    // A locale run whose filter selects no test would pass without checking anything.
    if (getenv("QUARLO_TEST_LOCALE") && ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "QUARLO_TEST_LOCALE: the filter selects no test\n");
        return 3;
    }
    return result;
}
