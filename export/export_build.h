#pragma once
// The working state of one export build and the texts every layout shares:
// channel classes, units, value and time texts, information lines.

#include "export_engine.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <limits>
#include <vector>

class T_Channel_names;

// Date and time texts of the marks: each text is made once per distinct day
// or time of day, since a recording repeats them over and over.
class T_Time_Texts {
public:
    // Empty patterns: the user's short date and long time.
    explicit T_Time_Texts(QString date_pattern = {}, QString time_pattern = {})
        : m_datePattern(std::move(date_pattern)), m_timePattern(std::move(time_pattern))
    {
    }
    const QString& date(double t);
    const QString& time(double t);

private:
    QString m_datePattern;
    QString m_timePattern;
    std::int64_t m_lastDay = std::numeric_limits<std::int64_t>::min();
    QString m_lastDate;
    QHash<std::int64_t, QString> m_times;
};

enum class T_Channel_Class { Pressure, Temperature, Conductivity, Level, Other };

T_Channel_Class channel_class(int ch);

struct T_Export_Engine::Build {
    struct Unit {
        QString name;
        double factor = 1;
        int decimals = 0;
    };

    TFormat format = f_XL;
    T_MesuredData* rec = nullptr;
    T_MesuredData* rec2 = nullptr;
    std::vector<int> ch1;
    std::vector<int> ch2;
    bool wl = false;
    int wl_case = 1;
    int conversion = 0;
    QString conv_name;
    int catalogue_id = -1;
    // A GSM logger's recording in the plain form: values unconverted.
    bool gsm = false;
    // A recording whose pressure channels hold water levels already: they
    // are written as levels, in the length unit.
    bool levels = false;
    // The Delft-FEWS missing value of this export.
    QString missVal;
    Unit press, temp, cond, length;
    double gravity = 9.80665;
    double configured_density = 998.2;
    QStringList* out = nullptr;
    T_Time_Texts times;
    // Files of a layout that writes one per quantity: the names used, and
    // whether every one was written.
    QStringList part_names;
    bool parts_ok = true;

    // Reads the viewer units in force, g and the configured density.
    void load_units();
    // The class a channel of the exported recording is written as: its own,
    // or a level for the pressure channels of a recording that holds levels.
    T_Channel_Class class_of(int ch) const;
    // The channel's names in the file: a level channel is named as a level.
    QString long_name(int ch) const;
    QString short_name(int ch) const;
    // A reading of recording `r` in its class's viewer unit with that unit's
    // decimals (or `decimals`); a reading without value (the no-value mark or
    // a number that is not finite) in this format's missing-value form;
    // nothing for a channel of the other class.
    QString value_text(const T_MesuredData& r, int ch, double v) const;
    QString value_text(const T_MesuredData& r, int ch, double v, int decimals) const;
    int decimals_of(int ch) const;
    // A GSM logger's stored reading in the general number format, or the missing-value form.
    QString stored_text(double v) const;
    // A reading of recording `r` in its class's viewer unit (unconverted for a
    // GSM recording); pressures in a length unit ("mWs") are water of r's own
    // density; a channel of the other class keeps its value.
    double value_in_unit(const T_MesuredData& r, int ch, double v) const;
    QString unit_name(int ch) const;
    // The level of a water-level entry in the length unit; nothing for an entry without reading.
    QString level_text(const T_TimeMark& wl_mark) const;
    // A level in the length unit with `decimals`; a level without value in
    // this format's missing-value form.
    QString level_value(double metres, int decimals) const;
    // This format's form of a value without value, levels and readings alike
    // (the one place that knows them).
    QString missing_text(int decimals) const;
    // The level of the water-level entry with the mark's key, or nothing.
    QString level_at(const T_TimeMark& mark) const;
    // One text per listed channel: the readings of r's mark whose channel is
    // listed (and, with `masked`, active in r), empty otherwise.
    std::vector<QString> cells(const T_MesuredData& r, const T_TimeMark& mark, const std::vector<int>& list,
                               bool masked) const;
};

// Serial number, identity, file, start time, each after its label and the
// separator, and an empty line.
QStringList information_lines(const T_MesuredData& rec, const QString& sep);
QString translated(const char* key, const char* def);
// The name of a level conversion (E, F, G); empty for any other.
QString conversion_name(int conversion);
// The device comment as the window's memo gives it back: the bytes up to the
// end mark, split into lines, joined by CR LF.
QString comment_text(const T_Device_Info& d);

// TNO: the level in centimetres (halves to even), six characters, "-" and
// five for a negative level; "dry" when the water column over the sensor is
// at most the threshold; object and sub-identifier from the identity.
QString tno_value(double metres);
// The invalid value that the ZRXP blocks declare ("#RINVAL").
inline constexpr char kZrxpInvalid[] = "-777";
// The significant digits of every number a layout writes.
inline constexpr int kExportPrecision = 12;
// The channel names the layouts write.
T_Channel_names& channel_names();
bool tno_is_dry(double metres, const T_Device_Info& d, double threshold);
std::pair<QString, QString> tno_identifiers(const QString& identity);
