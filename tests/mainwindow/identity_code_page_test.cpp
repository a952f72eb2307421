// A logger whose identity holds typographic characters of the 8-bit code page (as typed or pasted
// from a word processor) is read, stored, registered and opened with that identity, and the pages
// show it as the logger holds it, so a Write sends the same bytes back.

#include "logger_window.h"

#include "mainwindow/main_programming.h"
#include "mainwindow/main_wiring.h"
#include "programming/programming_pages.h"

#include "data/sqlite_catalogue.h"
#include "device/config_write.h"

#include <QLineEdit>
#include <QProcess>

namespace {

using namespace mwtest;
using namespace loggerwin;

struct IdentityCase {
    const char* name;
    const char* bytes; // as the logger's identity page holds them
    const char* text;  // as the program shows and stores them
};

class IdentityCodePage : public LoggerWindowTest, public ::testing::WithParamInterface<IdentityCase> {};

// The header of a stored file as UTF-8, for an outside XML reader.
QByteArray headerText(const QByteArray& file)
{
    const QByteArray mark("\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 8);
    const QByteArray body = file.mid(2, file.indexOf(mark) - 2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2).toUtf8();
}

TEST_P(IdentityCodePage, IsReadStoredRegisteredAndShownAsTheLoggerHoldsIt)
{
    const IdentityCase c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    ASSERT_NO_FATAL_FAILURE(start_with_only(ordinaryA, [&](quarlo_sim::SimLogger& s) { s.memory().setIdentity(c.bytes); }));

    const T_Device& dev = w->A_Device_Handler->device();
    EXPECT_EQ(dev.Identity(), text);
    EXPECT_EQ(windows->programming->pages().dev_id_ed->text(), text);
    // A Write of what the pages show sends the logger's own bytes.
    EXPECT_EQ(config_write::identity_bytes(dev.IdentityBytes()), QByteArray(c.bytes));

    const QString name = read_new_file();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(name.startsWith(text + QLatin1Char('_'))) << name.toStdString();
    const QString path = TIniHandler::getInstance().ExportDir() + QLatin1Char('/') + name;
    QProcess lint;
    lint.start("xmllint", {"--noout", "-"});
    lint.write(headerText(testenv::readFile(path)));
    lint.closeWriteChannel();
    ASSERT_TRUE(lint.waitForFinished(testenv::patienceMs));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    const auto rec = T_File_Handler::get_instance().read_file(path);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->device_info.Identity, text);
    // A file is written before its catalogue row: the row is waited for.
    const auto catalogueRow = [&name] {
        return T_SQLite::get_instance().run_query(
            QStringLiteral("select device_identity from devices where file_name = ?"), {name});
    };
    waitUntil([&] {
        const auto r = catalogueRow();
        return r && !r->eof();
    });
    auto row = catalogueRow();
    if (!row || row->eof()) {
        QStringList held;
        for (auto all = T_SQLite::get_instance().run_query(QStringLiteral("select file_name from devices"));
             all && !all->eof(); all->next())
            held << all->text_field(0);
        for (const platform::PromptRequest& r : prompts->requests)
            held << QStringLiteral("prompt: ") + r.text;
        FAIL() << "no catalogue row for " << path.toStdString() << " in " << T_SQLite::database_path().toStdString()
               << ", which holds: " << held.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_EQ(row->text_field(0), text);
    for (const platform::PromptRequest& r : prompts->requests)
        EXPECT_FALSE(r.text.contains(QStringLiteral("catalogue"))) << r.text.toStdString();
}

const IdentityCase identityCases[] = {
    {"Apostrophe", "M\xFCller\x92s Brunnen", "Müller’s Brunnen"},
    {"Dash", "Brunnen 3 \x96 Nord", "Brunnen 3 – Nord"},
    {"QuotesEllipsisEuro", "\x84Nord\x93 \x85 \x80 5", "„Nord“ … € 5"},
};
INSTANTIATE_TEST_SUITE_P(Identities, IdentityCodePage, ::testing::ValuesIn(identityCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
