/*
 * Turns a recording into the cell texts of two tables, one of readings and one of water levels.
 * table_layout gathers the selected channels, units, decimals and name lookups, and the header and
 * cell functions work from that one layout so that labels and converted values agree. Header rows
 * count from 0 to 4; data rows start again at 0 and are labelled from 5. The row label, number,
 * date and time come first, then one column per selected channel or the single level column.
 */
#include "table_cells.h"

#include "core/FormatSettings.h"
#include "core/Translator.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "data/recording_kind.h"
#include "data/wl_calculation.h"

namespace viewer {

namespace {

// Columns before the first channel: row label, number, date and time. Channel column col belongs
// to channels[col - kFixed].
constexpr int kFixed = 4;
constexpr int kTalv2Decimals = 5;

QString tr(const TableLayout& l, const char* key, const char* def)
{
    return l.translate ? l.translate(QLatin1String(key), QLatin1String(def)) : QLatin1String(def);
}

// When the layout holds levels, channels 0 to 2 count as lengths, so unit_of and decimals_of must
// ask this before their own channel rules.
bool level_channel(const TableLayout& l, int ch)
{
    return l.levels && ch >= 0 && ch <= 2;
}

QString unit_of(const TableLayout& l, int ch)
{
    if (level_channel(l, ch))
        return l.length_unit;
    switch (ch) {
    case 0: case 1: case 2: case 8: case 9:
        return l.press_unit;
    case 3: case 4: case 5:
        return l.temp_unit;
    case 6:
        return l.length_unit;
    case 10: case 11:
        return l.cond_unit;
    // Channels such as 7 or 12 have no unit here, though decimals_of still gives them the pressure
    // decimals.
    default:
        return {};
    }
}

int decimals_of(const TableLayout& l, int ch)
{
    if (level_channel(l, ch))
        return l.length_decimals;
    if (ch == 3 || ch == 4 || ch == 5)
        return l.temp_decimals;
    if (ch == 6)
        return l.length_decimals;
    if (ch == 10 || ch == 11)
        return l.cond_decimals;
    return l.press_decimals;
}

} // namespace

TableLayout table_layout(const T_MesuredData& rec)
{
    TableLayout l;
    // Bit ch of the mask selects channel ch, and the list comes out ascending: a mask of 11 (bits
    // 0, 1 and 3) gives channels 0, 1, 3 and so seven columns.
    for (int ch = 0; ch < 15; ++ch)
        if (rec.viewer_options.selected_channels & (1u << ch))
            l.channels.push_back(ch);
    l.units = ViewerUnits::current();
    T_PHYSICAL_UNITS& pu = T_PHYSICAL_UNITS::getInstance();
    l.press_unit = l.units.press_name;
    l.temp_unit = l.units.temp_name;
    l.length_unit = l.units.length_name;
    l.cond_unit = l.units.cond_name;
    l.press_decimals = pu._viewer_selected_press_Unit()._decimal();
    l.temp_decimals = pu._viewer_selected_temp_unit()._decimal();
    l.length_decimals = pu._viewer_selected_length_Unit()._decimal();
    l.cond_decimals = pu._viewer_selected_conductivity_Unit()._decimal();
    T_Channel_names& names = T_Channel_names::getInstance();
    names.set_gsmTyp(rec.device_info.GSMTyp);
    l.short_name = [&names](int ch) { return names.get_shortname_by_index(ch); };
    l.levels = level_source(rec.device_info).holds_levels();
    // levels is copied into the lambda because l is a local that is returned; it has to be set
    // before this line. The names object is held by reference and asked only when a header is
    // built.
    l.long_name = [&names, levels = l.levels](int ch) {
        if (levels && ch >= 0 && ch <= 2)
            return TTranslator::getInstance().translate(QStringLiteral("Water Level"), QStringLiteral("Water Level"));
        return names.get_longname_by_index(ch);
    };
    l.translate = [](const QString& k, const QString& d) { return TTranslator::getInstance().translate(k, d); };
    return l;
}

int table_columns(const TableLayout& l)
{
    return kFixed + int(l.channels.size());
}

QStringList header_row(const TableLayout& l, const T_MesuredData& rec, int row)
{
    QStringList cells;
    // For these recordings data_cell prints the stored value without converting it, so the unit
    // row is left blank to match.
    const bool talv2 = rec.device_info.GSMTyp != -1;
    for (int col = 0; col < table_columns(l); ++col) {
        if (row == 0) {
            // Column 1 becomes 'A' (64 + 1). With all 15 channels selected the last column is 18,
            // 'R', so single letters suffice.
            cells << (col == 0 ? QString() : QString(QChar(64 + col)));
            continue;
        }
        if (col == 0) {
            cells << QString::number(row);
            continue;
        }
        if (col < kFixed) {
            static const std::array<std::pair<const char*, const char*>, 3> kTitles{
                {{"nummer", "#No."}, {"Date", "Date"}, {"Time", "Time"}}};
            cells << (row == 4 ? tr(l, kTitles[std::size_t(col - 1)].first, kTitles[std::size_t(col - 1)].second)
                               : QString());
            continue;
        }
        const int ch = l.channels[std::size_t(col - kFixed)];
        switch (row) {
        case 1:
            cells << QStringLiteral("CH") + QString::number(ch);
            break;
        case 2:
            cells << (l.long_name ? l.long_name(ch) : QString());
            break;
        case 3:
            cells << (talv2 ? QString() : unit_of(l, ch));
            break;
        default:
            cells << (l.short_name ? l.short_name(ch) : QString());
            break;
        }
    }
    return cells;
}

int data_rows(const T_MesuredData& rec)
{
    // An empty recording still gets one row: data_cell labels it 5 and leaves its other cells
    // empty.
    return std::max(1, rec.time_list().count());
}

// Columns 1 to 3 of a readings or water-level row: its number, date and time.
static QString number_date_time_cell(const T_TimeMark& mark, int row, int col)
{
    switch (col) {
    case 1:
        return QString::number(row + 1);
    case 2:
        return DateToStr(mark.time());
    case 3:
        return FormatDateTime(FormatSettings().LongTimeFormat, mark.time());
    default:
        return {};
    }
}

// row counts data rows from 0, not table rows. The label in column 0 is answered before the range
// check, so it also appears where there is no reading: row 0 is labelled 5, while its number in
// column 1 is 1.
QString data_cell(const TableLayout& l, const T_MesuredData& rec, int row, int col)
{
    if (col == 0)
        return QString::number(row + 5);
    const T_TimeList& marks = rec.time_list();
    if (row < 0 || row >= marks.count())
        return {};
    const T_TimeMark& mark = marks.at(row);
    if (col <= 3)
        return number_date_time_cell(mark, row, col);
    const std::size_t i = std::size_t(col - kFixed);
    if (col < kFixed || i >= l.channels.size())
        return {};
    const int ch = l.channels[i];
    // A null result means the mark has no measurement for this channel, and the cell stays empty;
    // a measurement that is present but holds no value is treated separately below.
    const T_Measurement* m = mark.get_value_by_ch(ch);
    if (!m)
        return {};
    // Stored values are written as they are, with five decimals; this return comes before the
    // missing-value test and the unit conversion.
    if (rec.device_info.GSMTyp != -1)
        return FloatToStrFixed(m->meas_value, 12, kTalv2Decimals);
    // A missing reading is no number to convert: it reads -9999 in every unit,
    // as the exports write it, with the column's decimals.
    if (!has_value(m->meas_value))
        return FloatToStrFixed(kNoValue, 12, decimals_of(l, ch));
    const double v = viewer_value(ch, m->meas_value, rec.device_info, l.units);
    // A conversion that ends in infinity or NaN gives an empty cell rather than a number.
    return std::isfinite(v) ? FloatToStrFixed(v, 12, decimals_of(l, ch)) : QString();
}

// Rows 1 and 2 carry just their row number, row 3 adds the length unit over the level column, and
// row 4 holds the titles.
QStringList wl_header_row(const TableLayout& l, int row)
{
    if (row == 0)
        return {QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    QStringList cells{QString::number(row), {}, {}, {}, {}};
    if (row == 3)
        cells[4] = l.length_unit;
    if (row == 4)
        cells = QStringList{QString::number(row), tr(l, "nummer", "#No."), tr(l, "Date", "Date"),
                            tr(l, "Time", "Time"), tr(l, "Water Level", "Water Level")};
    return cells;
}

// Works like data_cell but reads the separate water-level list, so the row count must come from
// WL_time_list() and not from data_rows.
QString wl_cell(const TableLayout& l, const T_MesuredData& rec, int row, int col)
{
    if (col == 0)
        return QString::number(row + 5);
    const T_TimeList& marks = rec.WL_time_list();
    if (row < 0 || row >= marks.count())
        return {};
    const T_TimeMark& mark = marks.at(row);
    if (col <= 3)
        return number_date_time_cell(mark, row, col);
    // The level is stored under channel 0 of the mark and converted to the layout's length unit.
    // Unlike data_cell, no -9999 is written here.
    switch (col) {
    case 4:
        // A level without value is left out.
        if (const T_Measurement* m = mark.get_value_by_ch(0); m && has_value(m->meas_value))
            return FloatToStrFixed(viewer_level(m->meas_value, l.units), 12, l.length_decimals);
        return {};
    default:
        return {};
    }
}

} // namespace viewer
