// Every file the programs write goes through the one whole-file writer, so a
// full disk or a refused write can never leave a cut file behind. The source
// is read for every other way to open a file for writing; what must stream
// (the log, the move log) or is no file (a serial line, a socket, the lock
// beside the settings) is allowed by name, with its reason.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

namespace {

// The folders of the three programs and their libraries (tools/ and tests/ are no part of them).
const QStringList kProgramFolders{"platform", "core",    "data",    "device",    "mainwindow", "programming",
                                  "viewer",   "export",  "printing", "converter", "uninstaller", "programs"};

// Ways to open, copy or render into a file for writing.
const QRegularExpression kWriterPattern(
    QStringLiteral(R"((QIODevice|QFile|QFileDevice)::(WriteOnly|ReadWrite|Append|NewOnly|Truncate))"
                   R"(|\bQSaveFile\b|QFile::copy|\bO_(WRONLY|RDWR|CREAT|APPEND|TRUNC)\b|\bf?open\s*\([^)]*"[wa])"
                   R"(|std::o?fstream|\bcreat\s*\(|\bsave(Bmp|Png|Jpg|Pdf|Rastered)\s*\(|setOutputFileName)"
                   R"(|QSvgGenerator[^;]*;[^;]*setFileName|svg\.setFileName|\.save\s*\(\s*[a-zA-Z_]*[pP]ath)"));

// File → what may stay there, and why.
const std::map<QString, std::set<QString>> kAllowed{
    // The writer itself.
    {"platform/atomic_file.cpp", {"O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC"}},
    // The log grows line by line and must survive a crash.
    {"core/logFile.cpp", {"QIODevice::WriteOnly | QIODevice::Append"}},
    // The move log is a new file written as each file moves.
    {"data/stored_recording_move.cpp", {"QIODevice::NewOnly | QIODevice::WriteOnly"}},
    // The side file that carries the settings lock; it holds no content.
    {"platform/ini_file.cpp", {"O_RDWR | O_CREAT | O_CLOEXEC"}},
    // A serial line, no file.
    {"platform/serial_port.cpp", {"O_RDWR | O_NOCTTY"}},
    // A local socket, no file.
    {"mainwindow/single_instance.cpp", {"QIODevice::ReadWrite"}},
};

QString sourceDir()
{
    return QStringLiteral(QUARLO_SOURCE_DIR);
}

TEST(OneWriter, NoFileIsOpenedForWritingOutsideTheOneWriter)
{
    QStringList found;
    int files = 0;
    for (const QString& folder : kProgramFolders) {
        QDirIterator it(sourceDir() + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = path.mid(sourceDir().size() + 1);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
            ++files;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            const auto allowed = kAllowed.find(rel);
            for (int i = 0; i < lines.size(); ++i) {
                const QString line = lines[i].trimmed();
                if (line.startsWith(QLatin1String("//")) || !kWriterPattern.match(line).hasMatch())
                    continue;
                const bool ok = allowed != kAllowed.end() &&
                                std::any_of(allowed->second.begin(), allowed->second.end(),
                                            [&](const QString& part) { return line.contains(part); });
                if (!ok)
                    found << QStringLiteral("%1:%2: %3").arg(rel).arg(i + 1).arg(line);
            }
        }
    }
    EXPECT_GT(files, 100); // the tree was found
    EXPECT_TRUE(found.isEmpty()) << "write through platform::writeFileAtomic instead:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
