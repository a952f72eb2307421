/*
 * Turns the raw comment bytes into text lines and the channel mask into a filtered list of ranges,
 * both without changing their input.
 */
#include "device_report_lines.h"

QStringList comment_report_lines(const QByteArray& comment)
{
    QStringList lines;
    QString text;
    for (const char ch : comment) {
        // Where char is signed, byte 255 would read as -1 and miss the end test, hence the cast.
        const auto b = static_cast<unsigned char>(ch);
        if (b == 255)
            break;
        if (b > 31) {
            text += QChar(b);
        } else if (b == 13) {
            lines << text;
            text.clear();
        }
    }
    lines << text;
    return lines;
}

std::vector<T_Report_Range_Row> available_range_rows(const T_Device_Info& d)
{
    const QString bar = QStringLiteral(" bar"), celsius = QStringLiteral(" °C");
    const T_Report_Range_Row all[] = {{QStringLiteral("P1 min / P1 max"), d.P1Min, d.P1Max, bar},
                               {QStringLiteral("P2 min / P2 max"), d.P2Min, d.P2Max, bar},
                               {QStringLiteral("T min / T max"), d.TMin, d.TMax, celsius},
                               {QStringLiteral("TOB1 min / TOB1 max"), d.TOB1Min, d.TOB1Max, celsius},
                               {QStringLiteral("TOB2 min / TOB2 max"), d.TOB2Min, d.TOB2Max, celsius}};
    std::vector<T_Report_Range_Row> rows;
    // Row i belongs to bit i + 1, so bit 0 selects nothing: a mask of 0x0A has bits 1 and 3 set
    // and gives the P1 and T rows.
    for (int i = 0; i < 5; ++i)
        if (d.AvailableChannels & (1u << (i + 1)))
            rows.push_back(all[i]);
    return rows;
}
