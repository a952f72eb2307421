/*
 * Supplies the inputs and outside checks that native-file tests share: fixed channel names, a
 * recording whose values follow from channel and instant, and wrappers that run xmllint as a
 * separate process. A test picks channels with a bit mask, has the recording written, and passes
 * the result to a wrapper, which returns exit code and error text together.
 */
#pragma once
// Recordings, names and an XML checker shared by the native-file tests.

#include "data/channel_spec.h"
#include "data/measured_Data.h"
#include "test_env.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <cmath>
#include <limits>

namespace wz5test {

inline T_Short_Names shortNames()
{
    T_Short_Names n{"P1-P2", "P1", "P2", "T", "TOB1", "TOB2"};
    for (int i = 6; i < 15; ++i)
        n[static_cast<std::size_t>(i)] = "CH" + QString::number(i);
    return n;
}

// A class-5 recording over the channels of `active`, three instants.
inline T_MesuredData recording(std::uint16_t active)
{
    T_MesuredData r;
    T_Device_Info& d = r.device_info;
    d.Class = 5, d.Group = 7, d.SN = 12345, d.Year = 9, d.Week = 20;
    d.Identity = QString::fromUtf8("Well 7");
    d.Comment = "line one\r\nline two\r\n";
    d.Ringbuffer = true;
    d.AvailableChannels = 0x003E;
    d.ActiveChannels = active;
    d.P1Min = -1.0f, d.P1Max = 2.5f, d.TMin = -10.0f, d.TMax = 40.0f;
    d.UserValArr[0] = std::numeric_limits<float>::quiet_NaN();
    d.UserValArr[5] = 998.2f;
    d.RecFixCounter = 60;
    d.RecVal1 = 0.25f;
    r.record_number = "12345_1_2012_05_31_14_05_00";
    r.start_time = 41060.5868055556;
    r.size = 12.5;
    for (int i = 0; i < 3; ++i) {
        auto m = std::make_unique<T_TimeMark>(r.start_time + i / 1440.0);
        // Bit ch of the mask switches channel ch on, so 0x000A gives channels 1 and 3. Channel 3
        // at the third instant holds 3 * 10 + 2 + 0.125 = 32.125, which binary floating point
        // stores exactly, so tests can compare for equality.
        for (int ch = 0; ch < 15; ++ch)
            if (active & (1u << ch))
                m->add_ch_and_val({ch, ch * 10.0 + i + 0.125});
        r.add_time_mark(std::move(m));
    }
    return r;
}

struct ToolResult {
    int exitCode = -1;
    QString output;
};

// xmllint --noout over a document given as UTF-8 bytes.
inline ToolResult xmllint(const QByteArray& utf8)
{
    QProcess p;
    p.start("xmllint", {"--noout", "-"});
    p.write(utf8);
    // xmllint reads standard input to its end; with the channel left open it would wait for more
    // until the timeout.
    p.closeWriteChannel();
    p.waitForFinished(testenv::patienceMs);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// iconv -f UTF-16 -t UTF-8 <file> | xmllint --noout -
inline ToolResult iconvXmllint(const QString& path)
{
    QProcess iconv;
    QProcess lint;
    // The pipe must be set before the processes start.
    iconv.setStandardOutputProcess(&lint);
    iconv.start("iconv", {"-f", "UTF-16", "-t", "UTF-8", path});
    lint.start("xmllint", {"--noout", "-"});
    iconv.waitForFinished(testenv::patienceMs);
    lint.waitForFinished(testenv::patienceMs);
    // A failed conversion outranks xmllint's verdict, which then rests on incomplete input.
    return {iconv.exitCode() != 0 ? iconv.exitCode() : lint.exitCode(),
            QString::fromUtf8(iconv.readAllStandardError() + lint.readAllStandardError())};
}

} // namespace wz5test
