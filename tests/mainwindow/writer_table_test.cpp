// Every writer of the program against a disk that refuses the content (full,
// or mounted read-only): the earlier file stays byte for byte, nothing is
// left beside it, and the user (or the caller) is told the file and the cause.

#include "config_env.h"
#include "test_env.h"

#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "data/WEZ_DataFile.h"
#include "data/YWEZ_file.h"
#include "data/device_configuration.h"
#include "data/file_handler.h"
#include "data/measurement_list.h"
#include "device/talv2_data_table.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/print_engine.h"
#include "platform/prompt.h"
#include "printing/print_form.h"
#include "viewer/paper_chart.h"
#include "viewer/viewer_chart.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// A writer driven as its user drives it; gives what the user (or the caller) is told.
struct Writer {
    // Goes into the failure trace together with the cause, so a failed check names the writer and
    // the disk error at once.
    const char* name;
    // Joined to a fresh folder to make the path the writer gets; the same path is looked for in
    // the message.
    const char* file;
    // Runs four times in the test: for both causes, once against the refusing disk and once with
    // the disk back. It must therefore set up what it needs on each call and not count on being
    // the first.
    std::function<QString(const QString& path)> write;
    bool tells = true; // false: the caller gets a bare failure and names it
};

// Holds what the writers share: scripted prompts that answer for the user, the print engine loaded
// from the program's folder, and an empty recording list. The prompts, the list and the disk gate
// outlive a single test, so TearDown puts them back.
class WriterTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setPromptService(prompts);
        ASSERT_TRUE(platform::loadPrintEngine(testenv::binDir()));
        // The list is one instance for the whole process; without a reset here a recording left by
        // an earlier test would be part of the exported table.
        T_Mesured_Data_List::resetInstance();
    }
    void TearDown() override
    {
        // The loop lifts the gate itself, but an exception that escapes a writer would skip that
        // line and leave later tests with a refusing disk.
        platform::setDiskGate(nullptr);
        T_Mesured_Data_List::resetInstance();
        platform::setPromptService(nullptr);
    }
    // Text of the latest prompt, or empty when there was none. The test clears the requests before
    // each refused write, so a message from the writer before cannot pass for this one.
    QString told() const { return prompts->requests.isEmpty() ? QString() : prompts->requests.back().text; }
    // The exception's text, or nothing when the writer threw none.
    static QString thrown(const std::function<void()>& f)
    {
        // An empty result stands for success, so a writer that swallows the refusal fails the
        // message checks. Anything not derived from std::exception passes through.
        try {
            f();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    testenv::ScopedConfig config;
    // Shared with the prompt service; the fixture keeps its own handle to queue answers and to
    // read what was asked.
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
};

TEST_F(WriterTable, ARefusedWriteKeepsTheEarlierFileAndNamesTheCause)
{
    const std::vector<Writer> writers{
        {"print template", "t.XML",
         [this](const QString& path) {
             Tprinting_form form;
             QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("new_text_btn")), Qt::LeftButton);
             // The path is queued before the action is triggered, because the save asks for it
             // while trigger() runs.
             prompts->pushPath(path);
             form.findChild<QAction*>(QStringLiteral("save_item"))->trigger();
             return told();
         }},
        {"TALV2 table export", "rec.XL",
         [this](const QString& path) {
             auto r = std::make_unique<T_MesuredData>();
             r->record_number = QStringLiteral("7_1");
             r->file_name = QStringLiteral("/x/rec.WZ5");
             r->device_info.GSMTyp = 1;
             auto m = std::make_unique<T_TimeMark>(41060.5);
             m->add_ch_and_val({0, 1.5});
             r->add_time_mark(std::move(m));
             // The list takes ownership of the recording. It is reset between tests and not
             // between calls, so each call adds another one.
             T_Mesured_Data_List::getInstance().add_measured_data(std::move(r));
             Ttalv2_data_table window(T_Mesured_Data_List::getInstance());
             window.fill();
             prompts->pushPath(path);
             return window.ExportforExcel1Click() ? QString() : told();
         }},
        {"logger configuration", "c.CFG",
         [](const QString& path) {
             return thrown([&] { T_File_Handler::get_instance().write_config_file(path, T_Device_Configuration{}); });
         }},
        {"settings", "quarlo5.ini",
         [](const QString& path) {
             // The IniFile is a temporary that ends with the statement, so the second write starts
             // from a new object.
             return thrown([&] { platform::IniFile(path).writeString("general", "language", "english.lang"); });
         }},
        {"recording (WZ5)", "r.WZ5",
         [](const QString& path) {
             // All steps run inside one thrown() call, so the row does not depend on which of them
             // meets the refusal.
             return thrown([&] {
                 T_YWEZFile f = T_YWEZFile::CreateSave(path);
                 f.Write_Line(QStringLiteral("new"));
                 f.ok_now();
             });
         }},
        {"recording (EJU)", "r.EJU",
         [](const QString& path) {
             return thrown([&] {
                 TDataFile f = TDataFile::CreateSave(path);
                 f.NewBlock(2);
                 f.WriteString(QStringLiteral("new"));
                 f.WriteBlock();
                 f.WriteCrc16();
                 f.Commit();
             });
         }},
        {"text lines (exports, language, map page)", "l.txt",
         [](const QString& path) {
             return thrown([&] { TUnicodeFile::writeLines(path, {QStringLiteral("new")}, UTF16LE); });
         }},
        {"PDF (page layout, flow report, quick print)", "p.PDF",
         [](const QString& path) {
             auto engine = platform::createPrintEngine(nullptr);
             engine->OpenDoc();
             QString error;
             // The engine throws nothing here: it returns false and fills the error text. The row
             // adds the path itself, so for this writer only the cause is proved to come from the
             // engine.
             return engine->WriteDoc(path, &error) ? QString() : QStringLiteral("Cannot write %1: %2").arg(path, error);
         }},
        {"chart picture", "temp_1.svg",
         [](const QString& path) {
             viewer::TViewerChart chart;
             chart.resize(200, 100);
             // Turned round against the other rows: success gives a text and failure gives none.
             // With tells false the test expects an empty message, which here proves that the
             // refused save returned false.
             return viewer::save_paper_picture(chart, path, viewer::PictureFormat::Svg) ? QStringLiteral("written")
                                                                                        : QString();
         },
         false},
    };
    for (const int err : {ENOSPC, EROFS}) {
        // The expected cause is the system's own text for the error number, built at run time, so
        // the check does not depend on the language of the system messages.
        const QString cause = QString::fromLocal8Bit(std::strerror(err));
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.name) + " / " + cause.toStdString());
            // A new folder for each writer and cause keeps a leftover of one round from being
            // counted in the next.
            const QString dir = testenv::freshDir(QStringLiteral("writer"));
            const QString path = dir + QLatin1Char('/') + QLatin1String(w.file);
            const QByteArray earlier("earlier content, to be kept\r\n");
            ASSERT_TRUE(testenv::writeFile(path, earlier));
            prompts->requests.clear();
            auto disk = std::make_shared<platform::RefusingDisk>(err);
            platform::setDiskGate(disk);
            const QString message = w.write(path);
            // Lifted before the checks, so that only the writer has met the refusing disk.
            platform::setDiskGate(nullptr);
            // Guards against an empty pass: a writer that never asks the gate would leave the
            // count at 0.
            EXPECT_GT(disk->refused, 0);
            EXPECT_EQ(testenv::readFile(path), earlier);
            // Nothing half-written beside it (the settings' lock file may stay).
            EXPECT_TRUE(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty());
            EXPECT_TRUE(QFileInfo::exists(path));
            if (w.tells) {
                EXPECT_TRUE(message.contains(path)) << message.toStdString();
                EXPECT_TRUE(message.contains(cause)) << message.toStdString();
            } else {
                EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            }

            // With the disk back, the same write replaces the file.
            w.write(path);
            // Shows that the row really writes to this path; otherwise the unchanged file above
            // would prove nothing.
            EXPECT_NE(testenv::readFile(path), earlier);
        }
    }
}

} // namespace
