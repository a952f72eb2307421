// What a run may replace, and what its report tells: the program's own files
// and the inputs stay byte for byte, and every replaced output, every file not
// converted and every file skipped are named with their reason.

#include "converter/batch_conversion.h"
#include "converter_fixture.h"
#include "data/WezFileWriter.h"
#include "data/sqlite_catalogue.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>

namespace {

// Runs the batch conversion directly, without a window, over a table of small input sets, and
// compares the report and the bytes on disk with what each case expects. The program's files are
// set up once and shared by the cases, while the input and output folders are rebuilt for each
// one. Snapshots are taken before the run and compared after it. The snapshot of the program's
// files is never renewed, so damage done by one case also shows in the cases after it.
enum class Kind { Wz5, Eju, Junk };

// marks is also the number of lines expected in the output, since a mark gives one line; it has no
// effect on a junk file.
struct Input {
    const char* name;
    Kind kind;
    int marks = 2;
};

class RunReport : public convtest::ConverterTest {
protected:
    // The program's own files, each with a content of its own.
    QStringList programFiles()
    {
        TIniHandler& ini = TIniHandler::getInstance();
        // Storing a value creates the settings file, so the loop below does not put a placeholder
        // in its place.
        ini._filter_number("01"); // the settings file exists
        const QStringList files{ini.fileName(),
                                T_SQLite::database_path(),
                                T_SQLite::script_path(),
                                root + "/short_names.txt",
                                platform::programFolder() + "/languages/english.lang",
                                ini.TemplateDir() + "/ORVELT_DEMO_Template.XML"};
        // Files that exist keep their real content; the others get a placeholder holding their own
        // name, so two files exchanged by mistake would differ from the snapshot.
        for (const QString& f : files)
            if (!QFileInfo::exists(f)) {
                // The folder of a missing file may be missing too, and it has to exist before the
                // file can be written.
                QDir().mkpath(QFileInfo(f).path());
                testenv::writeFile(f, "kept: " + QFileInfo(f).fileName().toUtf8());
            }
        return files;
    }
    // Keeps the order of the paths, so two snapshots of the same list can be compared position by
    // position.
    static QList<QByteArray> contents(const QStringList& files)
    {
        QList<QByteArray> out;
        for (const QString& f : files)
            out << testenv::readFile(f);
        return out;
    }
};

TEST_F(RunReport, ProgramFilesAndInputsStayAndTheReportNamesEveryFileLeftOrMoved)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QString in = testenv::freshDir("in");
    const QString out = testenv::freshDir("out");
    const QString ro = out + "/RO.CSV";
    const struct Case {
        const char* what;
        std::vector<Input> inputs;
        QString folder;
        QString extension;
        int converted;
        // Compared by their beginning, so a case may leave out the rest of a line, such as a
        // system message.
        QStringList report; // lines the report starts with; %I the input folder, %O the output folder
        // Looked at only when the case writes into the output folder. "WELL_A.CSV 2" means a file
        // with two line ends.
        QStringList outputs; // files in the output folder afterwards, with their line count
    } cases[] = {
        {"same stems: the later output goes beside the earlier, and the report says so",
         {{"WELL_A.EJU", Kind::Eju, 2}, {"WELL_A.WZ5", Kind::Wz5, 3}},
         out,
         "CSV",
         2,
         {"2  Files successfully converted", "",
          "Output %O/WELL_A.CSV of %I/WELL_A.EJU kept; the output of %I/WELL_A.WZ5 is written to %O/WELL_A_2.CSV"},
         {"WELL_A.CSV 2", "WELL_A_2.CSV 3"}},
        {"the settings file",
         {{"quarlo5.WZ5", Kind::Wz5}},
         root,
         "ini",
         0,
         {"0  Files successfully converted", "",
          "File : %I/quarlo5.WZ5 not converted: its output would replace " + root +
              "/quarlo5.ini, a file of the program"},
         {}},
        // An output never begins with a dot: the lock stays, the output is seen.
        {"the settings' lock",
         {{".quarlo5.WZ5", Kind::Wz5}},
         root,
         ".ini.lock",
         1,
         {"Converting Files:", "", "1  Files successfully converted"},
         {}},
        {"the catalogue",
         {{"quarlo5.WZ5", Kind::Wz5}},
         ini.dbSQLitePath(),
         "db3",
         0,
         {"0  Files successfully converted", "",
          "File : %I/quarlo5.WZ5 not converted: its output would replace " + T_SQLite::database_path() +
              ", a file of the program"},
         {}},
        {"the catalogue's journal",
         {{"quarlo5.WZ5", Kind::Wz5}},
         ini.dbSQLitePath(),
         ".db3-journal",
         0,
         {"0  Files successfully converted", "", "File : %I/quarlo5.WZ5 not converted"},
         {}},
        {"the schema script",
         {{"QUARLO5.WZ5", Kind::Wz5}},
         root,
         "sql",
         0,
         {"0  Files successfully converted", "",
          "File : %I/QUARLO5.WZ5 not converted: its output would replace " + root +
              "/QUARLO5.sql, a file of the program"},
         {}},
        {"a caption file",
         {{"short_names.WZ5", Kind::Wz5}},
         root,
         "txt",
         0,
         {"0  Files successfully converted", "", "File : %I/short_names.WZ5 not converted"},
         {}},
        {"a language file",
         {{"english.WZ5", Kind::Wz5}},
         platform::programFolder() + "/languages",
         "lang",
         0,
         {"0  Files successfully converted", "", "File : %I/english.WZ5 not converted"},
         {}},
        {"a template",
         {{"ORVELT_DEMO_Template.WZ5", Kind::Wz5}},
         ini.TemplateDir(),
         "XML",
         0,
         {"0  Files successfully converted", "", "File : %I/ORVELT_DEMO_Template.WZ5 not converted"},
         {}},
        {"a read-only output",
         {{"RO.WZ5", Kind::Wz5}, {"next.WZ5", Kind::Wz5}},
         out,
         ".CSV",
         1,
         {"1  Files successfully converted", "",
          "File : %I/RO.WZ5 not converted: its output would replace %O/RO.CSV, which is read-only"},
         {"RO.CSV 1", "next.CSV 2"}},
        {"a damaged file in the middle is skipped",
         {{"first.WZ5", Kind::Wz5}, {"JUNK.WZ5", Kind::Junk}, {"last.WZ5", Kind::Wz5}},
         out,
         "CSV",
         2,
         {"2  Files successfully converted", "1  Files skipped", "", "File : %I/JUNK.WZ5 skipped: "},
         {"first.CSV 2", "last.CSV 2"}},
    };
    // Called before the first run, so that the files which the cases try to replace are really
    // there.
    const QStringList program = programFiles();
    const QList<QByteArray> programBefore = contents(program);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(in).removeRecursively();
        QDir().mkpath(in);
        // Undoes the write protection set by the previous case before the folder is cleared and
        // the file written anew. In the first case there is no such file and the call has no
        // effect.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        // One line, against the two that a conversion of RO.WZ5 would write, so a replaced file
        // would also show in the line count.
        testenv::writeFile(ro, "kept\r\n");
        // The protection comes after the writing, which it would otherwise prevent.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QStringList selection;
        for (const Input& i : c.inputs) {
            const QString path = in + "/" + i.name;
            if (i.kind == Kind::Junk)
                testenv::writeFile(path, "not a logger file");
            else if (i.kind == Kind::Eju)
                write_EJU_recording(convtest::recording(i.marks), path);
            else
                convtest::writeWz5(path, convtest::recording(i.marks));
            selection << path;
        }
        // Taken once the whole selection is written and before the run, so any difference
        // afterwards was made by the conversion.
        const QList<QByteArray> inputsBefore = contents(selection);
        // Starts from the stored settings and changes only the folder and the extension; together
        // with the stem of the input they decide which file the output would hit.
        T_Converter_Settings s = T_Converter_Settings::read(ini);
        s.output_dir = c.folder;
        s.file_extension = c.extension;
        const T_Run_Outcome o = T_Batch_Conversion(s, 9.80665, {1.0, 3}).run(selection);
        // A fixed time is passed in, so the report does not depend on the clock.
        const QStringList report = report_lines(o, convtest::kT0);
        EXPECT_EQ(o.converted, c.converted);
        // Stops here when the report is too short, because the loop reads it by index. Further
        // lines are allowed.
        ASSERT_GE(report.size(), c.report.size()) << report.join('\n').toStdString();
        for (int k = 0; k < c.report.size(); ++k) {
            QString want = c.report[k];
            want.replace("%I", in).replace("%O", out);
            // An empty wanted line needs its own test, since startsWith is true for an empty
            // string whatever the line holds.
            EXPECT_TRUE(want.isEmpty() ? report[k].isEmpty() : report[k].startsWith(want))
                << report[k].toStdString() << "\n  wanted " << want.toStdString();
        }
        EXPECT_EQ(contents(selection), inputsBefore) << "every input stays as it was";
        EXPECT_EQ(contents(program), programBefore) << "every file of the program stays as it was";
        // The other target folders hold the program's files, which the snapshot above covers.
        if (c.folder == out) {
            QStringList found;
            for (const QString& f : QDir(out).entryList(QDir::Files, QDir::Name))
                found << f + " " + QString::number(testenv::readFile(out + "/" + f).count("\r\n"));
            QStringList wanted = c.outputs;
            // The read-only file lies in the output folder in every case, so it is added here
            // unless the case lists it itself.
            if (!wanted.filter("RO.CSV").size())
                wanted << "RO.CSV 1";
            // The folder is read in name order, so the wanted list is sorted to match before the
            // two are compared.
            wanted.sort();
            EXPECT_EQ(found, wanted);
        }
    }
    // Leaves the file writable after the last case, so that a later run can clear the folder.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
