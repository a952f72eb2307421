#include "site_info_view.h"

#include "core/FormatSettings.h"

#include <cmath>

namespace site_info_view {

namespace {
QString longDate(TDateTime d)
{
    return FormatDateTime(FormatSettings().LongDateFormat, d);
}
QString longTime(TDateTime t)
{
    return FormatDateTime(FormatSettings().LongTimeFormat, t);
}
double dayFraction(TDateTime t)
{
    return t - std::floor(t);
}
} // namespace

THistoryView history(const T_Read_Connect_History& history)
{
    THistoryView v;
    for (const auto& entry : history.f_connect_history) {
        const T_ReadConnect& r = entry.item;
        v.memo << longDate(r.f_Date) + QLatin1Char('\t') + longTime(r.f_Time) + QStringLiteral("\t: ") +
                      FloatToStr(r.f_Battery) + QStringLiteral(" %");
        const double x = std::trunc(r.f_Date) + dayFraction(r.f_Time);
        v.x << x;
        v.battery << r.f_Battery;
        v.labels << FormatDateTime(FormatSettings().ShortDateFormat, x) + QLatin1Char(' ') + longTime(x);
    }
    return v;
}

QStringList note_row(int i, const T_Site_Notes& note)
{
    return {QString::number(i), longDate(note.f_Datum), longTime(note.f_Zeit)};
}

QString delete_question(const T_Site_Notes& note)
{
    return QStringLiteral("Do you want to delete the entry of\n\r") + longDate(note.f_Datum) + QStringLiteral("\n\r") +
           longTime(note.f_Zeit) + QStringLiteral(" ?");
}

QString degree_mask()
{
    // Every position is required, as the fixed-width text the coordinate parser reads.
    return QStringLiteral("999\u00B0 99' 99") + FormatSettings().DecimalSeparator + QStringLiteral("999999\" N");
}

QString degree_initial(const QString& hemisphere)
{
    return QStringLiteral("000\u00B0 00' 00") + FormatSettings().DecimalSeparator + QStringLiteral("000000\" ") +
           hemisphere;
}

QString xml_hint(const QString& notAllowed, const QString& entityReference)
{
    return QStringLiteral("& < > '  \"  ") + notAllowed + QLatin1Char(' ') + entityReference +
           QStringLiteral(" &amp; &lt; &gt; &apos; &quot;");
}

bool xml_reserved(QChar c)
{
    const char16_t u = c.unicode();
    return u == 34 || u == 38 || u == 39 || u == 60 || u == 62;
}

} // namespace site_info_view
