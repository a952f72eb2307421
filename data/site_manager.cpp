/*
 * Holds the records of one selected serial number between the catalogue and the public members
 * that a window edits. Selecting a number resolves its sn_id first, since the site and export
 * tables are keyed by it, then replaces the loaded records; the notebook has its own read and
 * store calls. Edits stay in memory until a store call. Reads can also take a second path:
 * book_connect puts them in the settings file, and write_booked later carries them into the
 * catalogue one at a time.
 */
#include "site_manager.h"

#include "sqlite_catalogue.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/logFile.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
std::unique_ptr<T_Site_Manager>& siteManagerHolder()
{
    static std::unique_ptr<T_Site_Manager> instance;
    return instance;
}

T_SQLite& A_DB()
{
    return T_SQLite::get_instance();
}
} // namespace

T_Site_Manager& T_Site_Manager::get_instance()
{
    auto& inst = siteManagerHolder();
    if (!inst)
        inst.reset(new T_Site_Manager());
    return *inst;
}

void T_Site_Manager::resetInstance()
{
    siteManagerHolder().reset();
}

T_Site_Manager::T_Site_Manager()
{
    // A catalogue that cannot be opened now (its drive away) leaves the list empty until the next look.
    try {
        f_serials = A_DB().get_serials();
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catDB, lError, QString::fromUtf8(e.what()));
    }
}

void T_Site_Manager::_SN(int n)
{
    f_sn = n;
    const QString text = QString::number(n);
    // get_SN_ID gives 0 for an unregistered number. add_SN gives -1 for a number that is already
    // there, so the id is looked up again instead of being taken from its result.
    int id = A_DB().get_SN_ID(text);
    if (id <= 0) {
        A_DB().add_SN(text);
        id = A_DB().get_SN_ID(text);
    }
    f_sn_id = id;
    // This resets the record and keeps only the f_sn it finds there, which is still the previous
    // selection's; the new number is therefore set afterwards.
    A_DB().get_site_info_by_ID(id, Site_Info);
    Site_Info.f_sn = n;
    A_DB().get_Delft_FEWS_settings_by_ID(id, DelftFEWS_Settings);
    A_DB().get_WISKI_settings_by_ID(id, WISKI_Settings);
    A_DB().get_TNO_settings_by_ID(id, TNO_Settings);
    // The history query appends to the list it is given, so the previous serial's reads must be
    // cleared first.
    Read_Connect_History.clean_list();
    Read_Connect_History.f_sn_id = id;
    A_DB().get_connect_history_by_SN(n, Read_Connect_History);
}

const QStringList& T_Site_Manager::_all_serials()
{
    f_serials = A_DB().get_serials();
    return f_serials;
}

void T_Site_Manager::store_Site_Info()
{
    // The row is chosen by Site_Info.f_sn_id. Before a selection that is -1 and nothing is stored.
    A_DB().add_site_info(Site_Info);
}

void T_Site_Manager::read_Site_Chronology()
{
    Site_Chronology.clean_list();
    A_DB().get_site_chronology(Site_Info.f_sn, Site_Chronology);
    copy_site_chronology.clean_list();
    for (const auto& entry : Site_Chronology.f_note_list)
        copy_site_chronology.add_note(entry.item);
}

void T_Site_Manager::store_Site_Chronology()
{
    A_DB().set_site_chronology(f_sn, Site_Chronology);
}

bool T_Site_Manager::compare_chronologies() const
{
    // Entries are looked up by content, not by position, so a mere change of order is no edit.
    // Exact comparison of the doubles works because the copy was taken from the very values
    // loaded.
    const auto& edited = Site_Chronology.f_note_list;
    const auto& copy = copy_site_chronology.f_note_list;
    if (edited.size() != copy.size())
        return true;
    for (const auto& e : edited) {
        const bool found = std::any_of(copy.begin(), copy.end(), [&](const auto& c) {
            return c.item.f_Datum == e.item.f_Datum && c.item.f_Zeit == e.item.f_Zeit &&
                   c.item.f_Remark == e.item.f_Remark;
        });
        if (!found)
            return true;
    }
    return false;
}

void T_Site_Manager::store_delftFEWS_settings()
{
    A_DB().add_Delft_FEWS_settings(DelftFEWS_Settings);
}

void T_Site_Manager::store_WISKI_settings()
{
    A_DB().add_WISKI_settings(WISKI_Settings);
}

void T_Site_Manager::store_TNO_settings()
{
    A_DB().add_TNO_settings(TNO_Settings);
}

void T_Site_Manager::store_connect_history()
{
    A_DB().set_connect_history_by_SN(f_sn, Read_Connect_History);
}

namespace {
T_ReadConnect read_now(int sn_id, double batt)
{
    // The clock is asked once, so date and time belong to the same instant even at midnight:
    // 45000.75 becomes date 45000 and time 0.75.
    const TDateTime now = Now();
    T_ReadConnect r;
    r.f_sn_id = sn_id;
    r.f_Date = std::trunc(now);
    r.f_Time = now - std::trunc(now);
    r.f_Battery = batt;
    return r;
}
} // namespace

void T_Site_Manager::add_connect_history_item(double batt)
{
    Read_Connect_History.add_hsitory_entry(read_now(f_sn_id, batt));
}

namespace {
// Reads booked and not yet in the catalogue live in the settings file, so a
// program that ends while another holds the catalogue keeps them for its next start.
const QString kBookedSection = QStringLiteral("booked_reads");
// Far more reads than one settings file ever books; the next number still fits.
constexpr int kMaxBooked = 1'000'000'000;

platform::IniFile& booked_file()
{
    return TIniHandler::getInstance().file();
}

// The booked reads by their number, oldest first: logger, date, time of day, battery.
std::vector<std::pair<int, QStringList>> booked_reads()
{
    std::vector<std::pair<int, QStringList>> out;
    for (const auto& [key, value] : booked_file().readSectionValues(kBookedSection)) {
        // Only lines as book_connect writes them: a number counted from 1, a
        // logger and three finite numbers; any other would fail every write.
        bool ok = false;
        const int number = key.toInt(&ok);
        const QStringList fields = value.split(QLatin1Char(';'));
        bool sound = ok && number >= 1 && number < kMaxBooked && fields.size() == 4;
        for (int i = 0; sound && i < fields.size(); ++i) {
            const double v = fields[i].toDouble(&ok);
            sound = ok && std::isfinite(v) && (i != 0 || fields[0].toInt(&ok) > 0);
        }
        if (sound)
            out.emplace_back(number, fields);
        else
            IniKeys::ignored_line(kBookedSection, key, value);
    }
    // The keys are text, where 10 may come before 2; sorting the parsed numbers restores the order
    // of booking.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}
} // namespace

void T_Site_Manager::book_connect(int sn, double batt)
{
    const std::vector<std::pair<int, QStringList>> booked = booked_reads();
    // One above the highest number, not the count: with 3 and 4 still booked the next is 5, which
    // overwrites neither.
    const int next = booked.empty() ? 1 : booked.back().first + 1;
    // The sn_id stays -1 because finding it would need the catalogue; write_booked fills it in.
    const T_ReadConnect r = read_now(-1, batt);
    // Written as the program reads it back, whatever the desktop's number format.
    const auto text = [](double v) { return QString::number(v, 'g', 17); };
    booked_file().writeString(kBookedSection, QString::number(next),
                              QStringList{QString::number(sn), text(r.f_Date), text(r.f_Time), text(r.f_Battery)}
                                  .join(QLatin1Char(';')));
}

void T_Site_Manager::write_booked()
{
    for (const auto& [key, fields] : booked_reads()) {
        if (fields.size() == 4) {
            const int sn = fields[0].toInt();
            _SN(sn);
            T_ReadConnect r;
            r.f_sn_id = f_sn_id;
            r.f_Date = fields[1].toDouble();
            r.f_Time = fields[2].toDouble();
            r.f_Battery = fields[3].toDouble();
            // The read is added to a copy, so a store that throws leaves the member without an
            // entry the catalogue did not take.
            T_Read_Connect_History history = Read_Connect_History;
            history.add_hsitory_entry(r);
            A_DB().set_connect_history_by_SN(sn, history);
            Read_Connect_History = std::move(history);
        }
        // Deleted only after the write succeeded. If the program ends between the two, the next
        // run finds the row by the same date and time and updates it instead of adding a second
        // one.
        booked_file().deleteKey(kBookedSection, QString::number(key));
    }
}
