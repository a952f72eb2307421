/*
 * Turns pressure readings in bar into water levels and keeps the list of calculations that say
 * which channels to use. level_pressures walks one recording's marks, takes the second channel
 * from the same mark or through T_Channel_Reader, and yields pressures that calc_WL_value can turn
 * into levels. A missing value travels through every step as kNoValue instead of being calculated
 * with. The list is one shared instance whose entries point to recordings they don't own, so a
 * recording must stay loaded while an entry names it.
 */
#include "data/wl_calculation.h"

#include "core/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace {

enum Conversion { cvHeight = 0, cvDepth = 1, cvAboveSeaLevel = 2, cvOverflow = 3 };
constexpr double pascalPerBar = 100000.0;

// resetInstance destroys the list held here, so a reference taken from getInstance earlier dangles
// afterwards and must be fetched anew.
std::unique_ptr<T_WL_Calculation_list>& wlCalculationHolder()
{
    static std::unique_ptr<T_WL_Calculation_list> instance;
    return instance;
}

} // namespace

bool has_value(double v)
{
    // The exact comparison works because the marker is passed on unchanged; isfinite also rejects
    // NaN and infinities.
    return v != kNoValue && std::isfinite(v);
}

double pressure_difference(double a, double b)
{
    // Without the check, -9999 minus 1 would become -10000 and pass as a real pressure.
    return has_value(a) && has_value(b) ? a - b : kNoValue;
}

double interpolated(double ta, double va, double tb, double vb, double t)
{
    if (!has_value(va) || !has_value(vb))
        return kNoValue;
    // Two marks at one instant would divide by zero, so the later value is taken.
    if (tb == ta)
        return vb;
    return va + (t - ta) * (vb - va) / (tb - ta);
}

QString wl_level_text(double metres, double factor, int decimals)
{
    constexpr int kPrecision = 12;
    // The marker skips the factor: scaled by 100 it would read -999900.
    return FloatToStrFixed(has_value(metres) ? metres * factor : kNoValue, kPrecision, decimals);
}

double calc_WL_value(int conversion, double g, double A, double B, double dens, double off, double d_p)
{
    if (!has_value(d_p))
        return kNoValue;
    // A zero or negative density or gravity has no water column; never divide by it.
    const double h = dens > 0 && g > 0 ? d_p * pascalPerBar / (dens * g) : 0.0;
    // Example: 0.5 bar, density 1000 and g 9.81 give h = 5.097 m. With offset 0, B = 10 and A =
    // 100, the height is 5.097, the depth 4.903 and the level above the sea 95.097.
    switch (conversion) {
    case cvHeight:
    case cvOverflow: return off + h;
    case cvDepth: return off + (B - h);
    case cvAboveSeaLevel: return off + (A - (B - h));
    default: return off;
    }
}

// Keeps a reference to the recording and indices into its marks, so the recording must outlive the
// reader and its marks must not change meanwhile. The forward loop leaves m_holding sorted, which
// the binary search in value_at relies on.
T_Channel_Reader::T_Channel_Reader(const T_MesuredData& rec, int ch) : m_rec(rec), m_ch(ch)
{
    const T_TimeList& marks = rec.time_list();
    for (int i = 0; i < marks.count(); ++i)
        if (marks.at(i).get_value_by_ch(ch))
            m_holding.push_back(i);
}

bool T_Channel_Reader::past_end(double t) const
{
    return m_rec.find_nearest_INDEX_by_time(t) < 0;
}

std::optional<double> T_Channel_Reader::value_at(double t) const
{
    const T_TimeList& marks = m_rec.time_list();
    const int exact = m_rec.find_exact_INDEX_by_time(t);
    const int next = exact >= 0 ? exact : m_rec.find_nearest_INDEX_by_time(t);
    if (next < 0)
        return std::nullopt;
    // The first holding mark at or after t's place, and the one before it.
    const auto after = std::lower_bound(m_holding.begin(), m_holding.end(), next);
    if (after == m_holding.end())
        return std::nullopt;
    const double vb = marks.at(*after).get_value_by_ch(m_ch)->meas_value;
    if (*after == exact)
        return vb;
    // No holding mark lies before t. The first reading stands in only when t precedes the whole
    // recording, not when t falls on or after a first mark that lacks the channel.
    if (after == m_holding.begin())
        return exact < 0 && next == 0 ? std::optional<double>(vb) : std::nullopt;
    const int before = *(after - 1);
    // Example: marks at 0, 10 and 20, the middle one without the channel, readings 1.0 and 3.0. At
    // t = 10 the search skips to the third mark and the result is 2.0.
    return interpolated(marks.at(before).time(), marks.at(before).get_value_by_ch(m_ch)->meas_value,
                        marks.at(*after).time(), vb, t);
}

std::vector<T_Pressure_At> level_pressures(const T_MesuredData& rec, int ch, const T_MesuredData& other,
                                           int other_ch)
{
    std::vector<T_Pressure_At> out;
    const T_TimeList& marks = rec.time_list();
    if (ch < 0 || other_ch < 0 || marks.empty() || other.time_list().empty())
        return out;
    // Compared by address: a second loaded copy of the same recording takes the interpolating path
    // below.
    if (&other == &rec) {
        for (int k = 0; k < marks.count(); ++k) {
            const T_Measurement* m = marks.at(k).get_value_by_ch(ch);
            const T_Measurement* o = marks.at(k).get_value_by_ch(other_ch);
            if (m && o)
                out.push_back({marks.at(k).time(), other_ch == ch ? m->meas_value
                                                                  : pressure_difference(m->meas_value, o->meas_value)});
        }
        return out;
    }
    const double otherFirst = other.time_list().at(0).time();
    // A negative start means rec ends before other begins; the loop condition then leaves the
    // result empty.
    const int start = otherFirst > marks.at(0).time() ? rec.find_nearest_INDEX_by_time(otherFirst) : 0;
    const T_Channel_Reader reader(other, other_ch);
    for (int k = start; start >= 0 && k < marks.count(); ++k) {
        const T_Measurement* m = marks.at(k).get_value_by_ch(ch);
        if (!m)
            continue;
        const double t = marks.at(k).time();
        if (reader.past_end(t))
            break;
        // A mark with no reading to pair is dropped, but a reading stored as -9999 still adds a
        // point, with kNoValue as its pressure.
        if (const std::optional<double> v = reader.value_at(t))
            out.push_back({t, pressure_difference(m->meas_value, *v)});
    }
    return out;
}

bool usable_density(double density)
{
    return std::isfinite(density) && density > 0;
}

double level_density(double stored, double configured)
{
    return usable_density(stored) ? stored : configured;
}

QString density_note(double stored, double configured)
{
    return QStringLiteral("the stored density %1 kg/m3 is not above 0: levels are computed with the configured "
                          "density %2 kg/m3")
        .arg(QString::number(stored), QString::number(configured));
}

double recording_density(const T_Device_Info& d, double configured)
{
    return level_density(d.user_density, configured);
}

double pressure_unit_factor(const QString& unit_name, double unit_factor, double density, double g)
{
    if (unit_name.compare(QLatin1String("mWs"), Qt::CaseInsensitive) != 0)
        return unit_factor;
    // For density 1000 and g 9.81 one bar is 10.19 mWs; without a positive density and gravity the
    // given factor stays.
    return density > 0 && g > 0 ? pascalPerBar / (density * g) : unit_factor;
}

T_WL_Calculation_list& T_WL_Calculation_list::getInstance()
{
    auto& h = wlCalculationHolder();
    if (!h)
        h = std::make_unique<T_WL_Calculation_list>();
    return *h;
}

void T_WL_Calculation_list::resetInstance()
{
    wlCalculationHolder().reset();
}

int T_WL_Calculation_list::check_if_master_inList(const T_MesuredData& dat) const
{
    // Keyed by the loaded file: two files of one recording each have their own.
    for (std::size_t i = 0; i < f_Calculation_list.size(); ++i)
        if (f_Calculation_list[i]->_master_data == &dat)
            return int(i);
    return -1;
}

void T_WL_Calculation_list::add_calculation(T_MesuredData* master, int master_ch, T_MesuredData* foreign,
                                            int foreign_ch)
{
    // The null test must come first, since the lookup takes a reference.
    if (!master || check_if_master_inList(*master) != -1)
        return;
    auto calc = std::make_unique<T_WL_Calculation>(master);
    calc->_master_channel = master_ch;
    calc->_foreign_data = foreign;
    calc->_foreign_channel = foreign_ch;
    calc->_execute = foreign != nullptr;
    f_Calculation_list.push_back(std::move(calc));
}

void T_WL_Calculation_list::update_calculation(T_MesuredData* master, int master_ch, T_MesuredData* foreign,
                                               int foreign_ch, bool exec)
{
    if (!master)
        return;
    const int i = check_if_master_inList(*master);
    if (i == -1)
        return;
    T_WL_Calculation& c = at(i);
    c._master_channel = master_ch;
    c._foreign_data = foreign;
    c._foreign_channel = foreign_ch;
    c._execute = exec;
    // Runs after the fields are set, so the display sees the new values; calling an empty
    // std::function would throw.
    if (f_display)
        f_display();
}

// Matches the record number regardless of case and removes the first hit in list order.
void T_WL_Calculation_list::remove_calculation_by_master_rec_no(const QString& rec_no)
{
    const auto it = std::find_if(f_Calculation_list.begin(), f_Calculation_list.end(), [&](const auto& c) {
        return c->_master_data->record_number.compare(rec_no, Qt::CaseInsensitive) == 0;
    });
    if (it != f_Calculation_list.end())
        remove_at(int(it - f_Calculation_list.begin()));
}

void T_WL_Calculation_list::remove_at(int i)
{
    if (i < 0 || i >= count())
        return;
    // A level whose calculation is gone is gone with it: nothing recomputes it any more.
    f_Calculation_list[std::size_t(i)]->_master_data->clean_WL_time_list();
    // Erasing destroys the entry and with it the pointer to the master, so the level series has to
    // be cleaned first.
    f_Calculation_list.erase(f_Calculation_list.begin() + i);
}

// Unlike remove_at, this leaves the masters' level series alone and touches no recording.
void T_WL_Calculation_list::clear_calculation_list()
{
    f_Calculation_list.clear();
}
