/*
 * Keeps the program's settings in one INI file and hands them out as typed values. The first
 * getInstance finds the file, moves an unreadable one aside, copies the template when none is left
 * and, for the main program, lets the registered initializer fill the new file; profile and
 * initializer therefore have to be set before it. Getters read through fFile and replace missing
 * or unusable text by a default, while setters write through it and let a write error reach the
 * caller. The later parts store groups of related values: channel texts, tab stops, window bounds
 * and chart colours.
 */
#include "IniHandler.h"

#include "FormatSettings.h"
#include "WorkingDirHandler.h"
#include "logFile.h"
#include "platform/atomic_file.h"
#include "platform/known_folders.h"
#include "platform/program_folder.h"
#include "window_place.h"

#include <QCheckBox>
#include <QDir>
#include <mutex>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace IniKeys;

namespace {

constexpr const char* kDataRoot = "/QUARLO_5";
// Appended to the folder by plain concatenation, so the leading slash is needed.
constexpr const char* kFileName = "/quarlo5.ini";
constexpr const char* kTemplate = "/cfg/quarlo5.ini";
constexpr const char* kLogFolder = "/QUARLO_5/logs";

constexpr double kDefaultG = 9.80665;
constexpr double kMinG = 9.7639; // equator to pole
constexpr double kMaxG = 9.832;
constexpr double kDefaultDensity = 998.2;
constexpr double kMaxDensity = 2000.0;

constexpr int kKeep = -1; // window placement: keep what the window has
constexpr int kMinLogFileSize = 1024;
// Channel keys run from 0 to 14. T_CH_ARR must have at least this many places, as the loops below
// index it up to this count.
constexpr int kChannels = 15;

// What the static functions share. The profile and the initializer outlive resetInstance; the
// instance and the note do not.
struct ProfileState {
    TIniProfile profile = TIniProfile::MainProgram;
    std::function<void(TIniHandler&)> newFileInitializer;
    std::unique_ptr<TIniHandler> instance;
    std::optional<QString> setAsideNote;
};

ProfileState& state()
{
    static ProfileState s;
    return s;
}

// For section names, keys and defaults in plain Latin-1; the defaults of text keys are decoded as
// UTF-8 instead.
QString q(const char* s)
{
    return QString::fromLatin1(s);
}

double roundTo(double v, int decimals)
{
    // nearbyint follows the current rounding mode, by default halves to even: 0.0625 with 3
    // decimals becomes 62.5, then 62, then 0.062.
    const double f = std::pow(10.0, decimals);
    return std::nearbyint(v * f) / f;
}

void logError(const QString& text)
{
    TLogFile::getInstance().addEvent(catCore, lError, text);
}

// A settings file holds at least one section as its reader finds them; a folder, an empty
// file, one that cannot be opened or one without any "[section]" line (random bytes) is
// no settings file.
bool readableSettings(const QString& file)
{
    return !QFileInfo(file).isDir() && !platform::IniFile(file).readSections().isEmpty();
}

// Renames an unreadable settings file out of the way; the name it now has, or nothing
// when it could not be moved.
std::optional<QString> setAside(const QString& file)
{
    // Earlier set-aside files are kept: the names tried are ".unreadable", ".unreadable2",
    // ".unreadable3" and so on until one is free.
    QString aside = file + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = file + QStringLiteral(".unreadable%1").arg(n);
    if (!QDir().rename(file, aside))
        return std::nullopt;
    return aside;
}

} // namespace

// ---------------------------------------------------------------- life

TIniHandler& TIniHandler::getInstance()
{
    // Once the instance exists, the file is neither tested nor replaced again, whatever happens to
    // it on disk.
    auto& s = state();
    if (s.instance)
        return *s.instance;
    const QString directory = YFile::Get_known_Folder(convention(), q(kDataRoot));
    const QString file = directory + q(kFileName);
    // A missing file is an ordinary first start and leaves no note; only one that exists and
    // yields no section is set aside.
    if (QFileInfo::exists(file) && !readableSettings(file)) {
        const std::optional<QString> aside = setAside(file);
        s.setAsideNote = aside ? QStringLiteral("The settings file %1 could not be read. It was set aside as %2; "
                                                "the program starts with new settings.")
                                     .arg(file, *aside)
                               : QStringLiteral("The settings file %1 could not be read, nor set aside.").arg(file);
    }
    // Asked again after the move: a file set aside now counts as missing and is made anew, while
    // one that could not be moved still exists and gets neither template nor initializer.
    const bool existed = QFileInfo::exists(file);
    if (!existed) {
        // A missing template leaves the defaults; the file comes with the first write.
        platform::copyFileAtomic(platform::programFolder() + q(kTemplate), file);
    }
    // The instance is in place before the initializer runs, so a getInstance call made inside it
    // returns this same object instead of starting over. The created flag is set even when the
    // template could not be copied.
    s.instance.reset(new TIniHandler(directory, !existed));
    if (!existed && s.profile == TIniProfile::MainProgram && s.newFileInitializer) {
        try {
            s.newFileInitializer(*s.instance);
        } catch (const platform::IniWriteError& e) {
            // A settings file that takes no write (a link to a place that is gone): the run
            // goes on with the defaults; the first start says why nothing is kept.
            logError(QString::fromUtf8(e.what()));
        }
    }
    return *s.instance;
}

// References obtained from getInstance dangle after this. The next getInstance goes through the
// whole start again with the profile and initializer still registered.
void TIniHandler::resetInstance()
{
    state().instance.reset();
    state().setAsideNote.reset();
}

std::optional<QString> TIniHandler::takeSetAsideNote()
{
    // Handing the note out clears it, so a second call returns nothing and the user is not told
    // twice.
    return std::exchange(state().setAsideNote, std::nullopt);
}

// Density and log size ask for the profile on each call, so a later change affects them at once;
// whether the initializer runs is decided only when the instance is created.
void TIniHandler::setProfile(TIniProfile profile)
{
    state().profile = profile;
}

TIniProfile TIniHandler::profile()
{
    return state().profile;
}

void TIniHandler::setNewFileInitializer(std::function<void(TIniHandler&)> init)
{
    // Only stored here. It runs inside the getInstance call that builds the instance, and only if
    // no settings file existed and the profile is MainProgram.
    state().newFileInitializer = std::move(init);
}

// The path is built from f_Directory because the parameter has been moved from by then. Members
// are initialised in the order of their declaration, so f_Directory must stay declared before
// fFile.
TIniHandler::TIniHandler(QString directory, bool createdFile)
    : f_Directory(std::move(directory)), fFile(f_Directory + q(kFileName)), fCreatedFile(createdFile)
{
}

TIniHandler::~TIniHandler() = default;

QString TIniHandler::convention()
{
    return TWorkingDirHandler::getInstance().working_dir_convention();
}

// ---------------------------------------------------------------- typed access

bool TIniHandler::get(const BoolKey& k) const
{
    return fFile.readBool(q(k.section), q(k.key), k.def);
}

void TIniHandler::set(const BoolKey& k, bool v)
{
    fFile.writeBool(q(k.section), q(k.key), v);
}

// The range is applied on reading only, to the default as well. With a range of 1 to 10, a stored
// 50 reads as 10 while the file keeps 50. The key's lo must not exceed its hi.
int TIniHandler::get(const IntKey& k) const
{
    return std::clamp(fFile.readInteger(q(k.section), q(k.key), k.def), k.lo, k.hi);
}

void TIniHandler::set(const IntKey& k, int v)
{
    fFile.writeInteger(q(k.section), q(k.key), v);
}

QString TIniHandler::get(const TextKey& k) const
{
    return fFile.readString(q(k.section), q(k.key), QString::fromUtf8(k.def));
}

void TIniHandler::set(const TextKey& k, const QString& v)
{
    fFile.writeString(q(k.section), q(k.key), v);
}

// Makes a typed folder independent of the directory the program was started in. With the home
// "/home/u", "~/data" becomes "/home/u/data", "data/../logs" becomes "/home/u/logs", and an
// absolute path is only tidied. "~x/data" gets no special meaning and becomes "/home/u/~x/data".
QString IniKeys::absolute_folder(const QString& typed_as)
{
    // The settings file trims what it reads: a blank at either end would make
    // a folder that no later read names.
    const QString typed = typed_as.trimmed();
    const QString home = QDir::homePath();
    if (typed == QLatin1String("~"))
        return home;
    // mid(1) drops the tilde and keeps the slash, which then joins the rest to the home folder.
    if (typed.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(home + typed.mid(1));
    return QDir::cleanPath(QDir(home).absoluteFilePath(typed));
}

void IniKeys::ignored_line(const QString& section, const QString& key, const QString& value)
{
    // The lock guards the set of lines already reported, which lasts as long as the process: the
    // same section, key and value are logged once, even across resetInstance.
    static std::mutex lock;
    static QSet<QString> told;
    const QString line = QStringLiteral("[%1] %2=%3").arg(section, key, value);
    {
        const std::lock_guard guard(lock);
        if (told.contains(line))
            return;
        told.insert(line);
    }
    // Logged after the lock is released, so writing the log does not hold up other callers.
    logError(QStringLiteral("Settings line ignored, not as the program writes it: ") + line);
}

// The stored folder wins over the default. The caller has already worked out the default by then,
// so a failure there is known even when it is not needed; it is only logged in that case.
QString TIniHandler::folderValue(const FolderKey& k, const FolderResult& def) const
{
    // The empty default makes a missing key look like a blank one, and both mean that no folder
    // was chosen.
    const QString stored = fFile.readString(q(k.section), q(k.key), QString());
    if (!stored.trimmed().isEmpty()) {
        if (!def)
            logError(EFolderError(def.path, def.error).text());
        // Kept as typed by an earlier release: the same folder whatever the start folder.
        return IniKeys::absolute_folder(stored);
    }
    // With nothing stored the default has to serve, and def.get() decides what a failed one does
    // to the caller.
    return def.get();
}

QString TIniHandler::get(const FolderKey& k) const
{
    return folderValue(k, YFile::Try_known_Folder(convention(), q(k.subpath)));
}

void TIniHandler::set(const FolderKey& k, const QString& v)
{
    fFile.writeString(q(k.section), q(k.key), v);
}

QString TIniHandler::DocumentsDir() const
{
    // Same rule as for the other folders, but the default lies below the user's documents folder
    // instead of following the working-directory convention.
    return folderValue(IniKeys::DocumentsDir, YFile::Try_MyDocuments_Folder(q(IniKeys::DocumentsDir.subpath)));
}

// Same stored folder as DocumentsDir, but the fallback is only put together as a path, without the
// Try_MyDocuments_Folder call and its error result.
QString TIniHandler::DocumentsDirNamed() const
{
    const QString stored = fFile.readString(q(IniKeys::DocumentsDir.section), q(IniKeys::DocumentsDir.key), QString());
    if (!stored.trimmed().isEmpty())
        return IniKeys::absolute_folder(stored);
    return QDir::cleanPath(platform::knownFolderPath(platform::KnownFolder::Documents) +
                           QLatin1String(IniKeys::DocumentsDir.subpath));
}

// Text that is no colour is logged on each read and left in the file. The default is itself text
// and is parsed the same way; black is the last resort if that fails too.
QColor TIniHandler::readColor(const QString& section, const QString& key, const QString& def) const
{
    const QString text = fFile.readString(section, key, def);
    if (const auto c = StringToColor(text))
        return *c;
    logError(QStringLiteral("[%1] %2: \"%3\" is no colour, using %4").arg(section, key, text, def));
    return StringToColor(def).value_or(QColor(Qt::black));
}

QColor TIniHandler::get(const ColorKey& k) const
{
    return readColor(q(k.section), q(k.key), q(k.def));
}

void TIniHandler::set(const ColorKey& k, const QColor& v)
{
    fFile.writeString(q(k.section), q(k.key), ColorToString(v));
}

double TIniHandler::get(const ToFloatKey& k) const
{
    // The default is text like the stored value and goes through the same reader; one that cannot
    // be read counts as 0.
    const double def = FileNumber(q(k.def)).value_or(0.0);
    const auto v = FileNumber(fFile.readString(q(k.section), q(k.key), q(k.def)));
    // FileNumber also accepts "NAN" and "INF", so a parsed value still has to be tested for being
    // finite.
    return v && std::isfinite(*v) ? *v : def;
}

void TIniHandler::set(const ToFloatKey& k, double v)
{
    // Written with the user's decimal separator and up to 15 significant digits. FileNumber reads
    // "3,5" and "3.5" alike, so the file stays readable after a change of locale.
    fFile.writeString(q(k.section), q(k.key), FloatToStr(v));
}

double TIniHandler::get(const LocaleFloatKey& k) const
{
    // The default is a number here, so a missing key returns it directly, without a round trip
    // through text.
    const auto text = fFile.value(q(k.section), q(k.key));
    if (!text)
        return k.def;
    const auto v = FileNumber(*text);
    return v && std::isfinite(*v) ? *v : k.def;
}

void TIniHandler::set(const LocaleFloatKey& k, double v)
{
    fFile.writeString(q(k.section), q(k.key), FloatToStr(v));
}

// ---------------------------------------------------------------- physics

double TIniHandler::G() const
{
    // The qualifier is needed, since a plain G names the member functions here. A value outside
    // the range gives the standard 9.80665, not the nearest limit: 98.1 does not become 9.832.
    const double g = get(IniKeys::G);
    return g >= kMinG && g <= kMaxG ? g : kDefaultG;
}

void TIniHandler::G(double v)
{
    set(IniKeys::G, v);
}

// Not const, because the main program repairs the file: text that is no usable density is
// overwritten with 998.2. The converter profile returns the default but leaves the file alone. A
// missing key reads as the default text and so causes no write.
double TIniHandler::density()
{
    const QString section = q(kPhysicSection);
    const QString key = q(kDensityKey);
    const QString text = fFile.readString(section, key, FloatToStr(kDefaultDensity));
    const bool older = profile() == TIniProfile::Converter;
    const auto v = FileNumber(text);
    // The profiles differ in precision: a stored 998.20456 gives 998.2046 in the main program and
    // 998.205 in the converter.
    if (v && keeps_density(*v))
        return roundTo(*v, older ? 3 : 4);
    if (!older) {
        try {
            fFile.writeString(section, key, FloatToStr(kDefaultDensity));
        } catch (const platform::IniWriteError& e) {
            // The repair is optional: if the file takes no write, the default is returned all the
            // same.
            logError(QString::fromStdString(e.what()));
        }
    }
    return kDefaultDensity;
}

bool TIniHandler::keeps_density(double v)
{
    // Zero is refused and 2000 is still accepted; NaN and infinity fail the first test.
    return std::isfinite(v) && v > 0.0 && v <= kMaxDensity;
}

void TIniHandler::density(double v)
{
    // The converter stores the value unrounded, the others round it to 4 decimals. The range is
    // not tested here: a value that keeps_density refuses is written, and the next read returns
    // 998.2 instead.
    const bool older = profile() == TIniProfile::Converter;
    fFile.writeString(q(kPhysicSection), q(kDensityKey), FloatToStr(older ? v : roundTo(v, 4)));
}

// ---------------------------------------------------------------- grouped values

QString TIniHandler::defaultChannelColor(int channel)
{
    // Runs from yellow to violet: channel 0 gives 255, 255, 0 and channel 14 gives 136, 17, 238.
    // Channel 15 is the last for which green and blue stay within 0 to 255.
    const int red = static_cast<int>(std::nearbyint(255.0 - 8.47 * channel));
    return ColorToString(QColor(red, 255 - 17 * channel, 17 * channel));
}

QStringList TIniHandler::gsm_channel_colors() const
{
    // The texts are returned as stored, without a test for being a colour.
    QStringList colors;
    for (int i = 0; i < kChannels; ++i)
        colors << fFile.readString(q(kChannelColorsSection), QStringLiteral("COLOR_%1").arg(i), defaultChannelColor(i));
    return colors;
}

void TIniHandler::gsm_channel_colors(const QStringList& colors)
{
    // Writes as many entries as the list has; with a shorter list the remaining channels keep
    // their stored colours.
    for (int i = 0; i < colors.size(); ++i)
        gsm_channel_color(i, colors[i]);
}

void TIniHandler::gsm_channel_color(int channel, const QString& color)
{
    fFile.writeString(q(kChannelColorsSection), QStringLiteral("COLOR_%1").arg(channel), color);
}

T_CH_ARR TIniHandler::readChannelTexts(const char* section, const T_CH_ARR& defaults) const
{
    T_CH_ARR out;
    for (int i = 0; i < kChannels; ++i)
        out[i] = fFile.readString(q(section), QStringLiteral("CH%1").arg(i), defaults[i]);
    return out;
}

namespace {
// The given names fill the first channels and the rest are called after their number: six names
// leave "CH6" to "CH14". The list must not be longer than T_CH_ARR.
T_CH_ARR channelDefaults(std::initializer_list<const char*> first)
{
    T_CH_ARR out;
    int i = 0;
    for (const char* name : first)
        out[i++] = q(name);
    for (; i < kChannels; ++i)
        out[i] = QStringLiteral("CH%1").arg(i);
    return out;
}
} // namespace

T_CH_ARR TIniHandler::channel_names() const
{
    // The position in the list is the channel number, so "T" belongs to channel 3 and its key CH3.
    // The long names below follow the same order.
    static const T_CH_ARR defaults = channelDefaults({"P1-P2", "P1", "P2", "T", "TOB1", "TOB2"});
    return readChannelTexts(kChannelNamesSection, defaults);
}

T_CH_ARR TIniHandler::channel_long_names() const
{
    static const T_CH_ARR defaults = channelDefaults({"Pressure Difference", "Pressure Sensor1", "Pressure Sensor2",
                                                      "Temperature", "Temperature Sensor1", "Temperature Sensor2"});
    return readChannelTexts(kLongNamesSection, defaults);
}

void TIniHandler::channel_long_names(const T_CH_ARR& names)
{
    for (int i = 0; i < kChannels; ++i)
        fFile.writeString(q(kLongNamesSection), QStringLiteral("CH%1").arg(i), names[i]);
}

Tmy_ARR TIniHandler::readTabStops(const char* section) const
{
    // Without stored values the stops are 20, 120, 220 and 320. Stored ones pass through
    // clamped_size on reading, while writeTabStops stores them as given.
    Tmy_ARR stops{};
    for (int i = 0; i < 4; ++i)
        stops[i] = window_place::clamped_size(
            fFile.readInteger(q(section), QStringLiteral("position_%1").arg(i), 20 + 100 * i));
    return stops;
}

void TIniHandler::writeTabStops(const char* section, const Tmy_ARR& stops)
{
    for (int i = 0; i < 4; ++i)
        fFile.writeInteger(q(section), QStringLiteral("position_%1").arg(i), stops[i]);
}

Tmy_ARR TIniHandler::report_tab_stops() const
{
    return readTabStops(kReportSection);
}

void TIniHandler::report_tab_stops(const Tmy_ARR& stops)
{
    writeTabStops(kReportSection, stops);
}

Tmy_ARR TIniHandler::overstort_report_tab_stops() const
{
    return readTabStops(kOverstortReportSection);
}

void TIniHandler::overstort_report_tab_stops(const Tmy_ARR& stops)
{
    writeTabStops(kOverstortReportSection, stops);
}

int TIniHandler::LogFilesize() const
{
    // Every profile except MainProgram uses the older default. There is a lower limit only: a
    // stored 100 reads as 1024, a large number is taken as it is.
    const int def = profile() == TIniProfile::MainProgram ? kLogFileSize : kOlderLogFileSize;
    // Below a kilobyte every line would move the file aside.
    return std::max(fFile.readInteger(q(kLogFileSection), q(kLogFileSizeKey), def), kMinLogFileSize);
}

// Not a stored setting: the folder follows from the convention alone, and no key in the file moves
// it.
QString TIniHandler::log_file_dir() const
{
    return YFile::Get_known_Folder(convention(), q(kLogFolder));
}

// Until a format is stored, this follows the short date format in force at the time of the call;
// the default is not written to the file. The time format below works the same way.
QString TIniHandler::_date_format() const
{
    return fFile.readString(q(kConverterSection), QStringLiteral("date_format"), FormatSettings().ShortDateFormat);
}

void TIniHandler::_date_format(const QString& v)
{
    fFile.writeString(q(kConverterSection), QStringLiteral("date_format"), v);
}

QString TIniHandler::_time_format() const
{
    return fFile.readString(q(kConverterSection), QStringLiteral("time_format"), FormatSettings().LongTimeFormat);
}

void TIniHandler::_time_format(const QString& v)
{
    fFile.writeString(q(kConverterSection), QStringLiteral("time_format"), v);
}

// ---------------------------------------------------------------- windows

namespace {

// Saved window states: 0 normal, 1 minimised, 2 maximised.
int stateOf(const QWidget& form)
{
    // Qt can hold both flags at once, for a maximised window that was then minimised; testing this
    // one first saves it as 1.
    if (form.windowState() & Qt::WindowMinimized)
        return 1;
    if (form.windowState() & Qt::WindowMaximized)
        return 2;
    return 0;
}

void applyState(QWidget& form, int state)
{
    // The order must match the saved numbers 0, 1 and 2. Any other stored number leaves the
    // window's state alone and never reaches the array.
    static const Qt::WindowState states[] = {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized};
    if (state >= 0 && state <= 2)
        form.setWindowState(states[state]);
}

// Places and sizes the window by the stored bounds, each held to what a window
// system takes and the whole put back on the primary screen when no screen
// would show it.
void placeOnScreen(QWidget& form, QRect bounds, bool moved, bool sized)
{
    // The window is moved or resized only if the caller asks for it or on_screen had to change
    // that part, so a form with nothing but a stored size stays where it is.
    const QRect placed = window_place::on_screen(bounds);
    if (moved || placed.topLeft() != bounds.topLeft())
        form.move(placed.topLeft());
    if (sized || placed.size() != bounds.size())
        form.resize(placed.size());
}

// Applies each stored value that is not "keep".
void applyBounds(QWidget& form, int left, int top, int width, int height)
{
    // With nothing stored the window is left entirely alone, without even the on-screen
    // correction.
    if (left == kKeep && top == kKeep && width == kKeep && height == kKeep)
        return;
    using namespace window_place;
    // Gaps are filled from the window's present geometry, because on_screen has to judge a
    // complete rectangle even if only one value was stored.
    const QRect bounds(left != kKeep ? clamped_coordinate(left) : form.x(),
                       top != kKeep ? clamped_coordinate(top) : form.y(),
                       width != kKeep ? clamped_size(width) : form.width(),
                       height != kKeep ? clamped_size(height) : form.height());
    placeOnScreen(form, bounds, left != kKeep || top != kKeep, width != kKeep || height != kKeep);
}

// The name becomes the key prefix, so renaming a form class loses its saved placement. A class
// without Q_OBJECT reports its nearest base that has it, and such forms would share one entry.
QString className(const QWidget& form)
{
    return QString::fromLatin1(form.metaObject()->className());
}

} // namespace

void TIniHandler::save_Form(const QWidget& form)
{
    save_Form(form, className(form));
}

void TIniHandler::save_Form(const QWidget& form, const QString& prefix)
{
    const QString gui = q(kGuiSection);
    const int state = stateOf(form);
    // Bounds are written only in the normal state. A maximised or minimised window saves just its
    // state, and the last normal bounds stay in the file for when it is restored.
    if (state == 0) {
        // x() and y() include the window frame while width() and height() do not; move() and
        // resize() count the same way, so a saved place loads back without drifting.
        fFile.writeInteger(gui, prefix + QStringLiteral("_left"), form.x());
        fFile.writeInteger(gui, prefix + QStringLiteral("_top"), form.y());
        fFile.writeInteger(gui, prefix + QStringLiteral("_width"), form.width());
        fFile.writeInteger(gui, prefix + QStringLiteral("_height"), form.height());
    }
    fFile.writeInteger(gui, prefix + QStringLiteral("_state"), state);
}

void TIniHandler::load_Form(QWidget& form) const
{
    load_Form(form, className(form));
}

void TIniHandler::load_Form(QWidget& form, const QString& prefix) const
{
    const QString gui = q(kGuiSection);
    // Bounds go first and the state last, so that a window saved as maximised has its normal size
    // set before it is maximised.
    applyBounds(form, fFile.readInteger(gui, prefix + QStringLiteral("_left"), kKeep),
                fFile.readInteger(gui, prefix + QStringLiteral("_top"), kKeep),
                fFile.readInteger(gui, prefix + QStringLiteral("_width"), kKeep),
                fFile.readInteger(gui, prefix + QStringLiteral("_height"), kKeep));
    const int state = fFile.readInteger(gui, prefix + QStringLiteral("_state"), kKeep);
    if (state != kKeep)
        applyState(form, state);
}

namespace {
// The prefix brings its own underscore, giving keys such as "table_width", whereas save_Form adds
// the underscore itself. No window state is stored, so the bounds are written in whatever state
// the window is.
void saveFixedBounds(platform::IniFile& file, const QString& prefix, const QWidget& form)
{
    const QString gui = q(kGuiSection);
    file.writeInteger(gui, prefix + QStringLiteral("width"), form.width());
    file.writeInteger(gui, prefix + QStringLiteral("height"), form.height());
    file.writeInteger(gui, prefix + QStringLiteral("top"), form.y());
    file.writeInteger(gui, prefix + QStringLiteral("left"), form.x());
}

void loadFixedBounds(const platform::IniFile& file, const QString& prefix, QWidget& form)
{
    const QString gui = q(kGuiSection);
    applyBounds(form, file.readInteger(gui, prefix + QStringLiteral("left"), kKeep),
                file.readInteger(gui, prefix + QStringLiteral("top"), kKeep),
                file.readInteger(gui, prefix + QStringLiteral("width"), kKeep),
                file.readInteger(gui, prefix + QStringLiteral("height"), kKeep));
}
} // namespace

void TIniHandler::save_Table_size(const QWidget& form)
{
    saveFixedBounds(fFile, QStringLiteral("table_"), form);
}

void TIniHandler::load_Table_size(QWidget& form) const
{
    loadFixedBounds(fFile, QStringLiteral("table_"), form);
}

void TIniHandler::save_WL_Schema_size(const QWidget& form)
{
    saveFixedBounds(fFile, QStringLiteral("WL_Schema_"), form);
}

void TIniHandler::load_WL_Schema_size(QWidget& form) const
{
    loadFixedBounds(fFile, QStringLiteral("WL_Schema_"), form);
}

void TIniHandler::load_file_converter_size_pos(QWidget& form) const
{
    const QString s = q(kTextConverterSection);
    using namespace window_place;
    // The defaults here are real numbers instead of "keep", so the window is always placed and
    // sized: at 130, 0 with 720 by 570 if nothing is stored.
    placeOnScreen(form,
                  QRect(clamped_coordinate(fFile.readInteger(s, QStringLiteral("left"), 130)),
                        clamped_coordinate(fFile.readInteger(s, QStringLiteral("top"), 0)),
                        clamped_size(fFile.readInteger(s, QStringLiteral("width"), 720)),
                        clamped_size(fFile.readInteger(s, QStringLiteral("height"), 570))),
                  true, true);
}

void TIniHandler::save_checkbox_state(const QCheckBox& box)
{
    // The object name is the key: renaming the box in its form loses the saved state, and two
    // boxes of one name share it.
    fFile.writeBool(q(kCheckboxSection), box.objectName(), box.isChecked());
}

void TIniHandler::read_checkbox_state(QCheckBox& box) const
{
    // A box never saved is unchecked. If this changes the box, its toggled signal fires and
    // connected slots run.
    box.setChecked(fFile.readBool(q(kCheckboxSection), box.objectName(), false));
}

// ---------------------------------------------------------------- chart appearance

namespace {
// Pairs the key prefix of an axis with the member that holds it. Saving and reading walk the same
// table, so the two cannot disagree about names, and a new row serves both.
struct AxisSlot {
    const char* name;
    TAxisAppearance TChartAppearance::*axis;
};
constexpr AxisSlot kAxes[] = {{"LeftAxis", &TChartAppearance::left},
                              {"BottomAxis", &TChartAppearance::bottom},
                              {"RightAxis", &TChartAppearance::right}};

// One colour of an axis: key suffix, member, and the default text used when reading a missing or
// unusable entry. Together with an axis slot it names one setting, such as "LeftAxis_Ticks_Color".
struct AxisColor {
    const char* suffix;
    QColor TAxisAppearance::*color;
    const char* def;
};
// Stored group by group: all axis lines, then all ticks, labels and grids.
constexpr AxisColor kAxisColors[] = {{"_Axis_Color", &TAxisAppearance::axisColor, "clBlack"},
                                     {"_Ticks_Color", &TAxisAppearance::ticksColor, "clBlack"},
                                     {"_LabelsFont_Color", &TAxisAppearance::labelsFontColor, "clBlack"},
                                     {"_Grid_Color", &TAxisAppearance::gridColor, "clSilver"}};

// The same scheme for colours that belong to the chart itself, where the key is complete and needs
// no axis prefix.
struct PanelColor {
    const char* key;
    QColor TChartAppearance::*color;
    const char* def;
};
constexpr PanelColor kGradientColors[] = {{"Gradient_StartColor", &TChartAppearance::gradientStartColor, "clGray"},
                                          {"Gradient_MidColor", &TChartAppearance::gradientMidColor, "clSilver"},
                                          {"Gradient_EndColor", &TChartAppearance::gradientEndColor, "clWhite"}};
} // namespace

void TIniHandler::save_chart_props(const QString& chartName, const TChartAppearance& a)
{
    const auto axisKey = [](const AxisSlot& s, const char* suffix) { return q(s.name) + q(suffix); };
    // The first member pointer picks the axis within the chart, the second the colour within that
    // axis.
    const auto writeAxisColors = [&](const AxisColor& c) {
        for (const AxisSlot& s : kAxes)
            fFile.writeString(chartName, axisKey(s, c.suffix), ColorToString((a.*s.axis).*c.color));
    };
    // The widths are written between the axis line colours and the other groups, so entry 0 of the
    // table has to remain the axis line colour.
    writeAxisColors(kAxisColors[0]);
    for (const AxisSlot& s : kAxes)
        fFile.writeInteger(chartName, axisKey(s, "_Axis_Width"), (a.*s.axis).axisWidth);
    for (std::size_t i = 1; i < std::size(kAxisColors); ++i)
        writeAxisColors(kAxisColors[i]);
    fFile.writeString(chartName, QStringLiteral("Back_Panel_Color"), ColorToString(a.backPanelColor));
    fFile.writeBool(chartName, QStringLiteral("Gradient"), a.gradient);
    for (const PanelColor& c : kGradientColors)
        fFile.writeString(chartName, q(c.key), ColorToString(a.*c.color));
    fFile.writeInteger(chartName, QStringLiteral("Gradient_Direction"), a.gradientDirection);
}

std::optional<TChartAppearance> TIniHandler::read_chart_props(const QString& chartName) const
{
    // A chart never saved returns nothing, so the caller can keep its present look. Once the
    // section exists, single missing keys are filled with defaults instead.
    if (!fFile.sectionExists(chartName))
        return std::nullopt;
    TChartAppearance a;
    for (const AxisSlot& s : kAxes) {
        TAxisAppearance& axis = a.*s.axis;
        for (const AxisColor& c : kAxisColors)
            axis.*c.color = readColor(chartName, q(s.name) + q(c.suffix), q(c.def));
        // Taken as stored, without a range test, like the gradient direction below; a missing
        // width reads as 1.
        axis.axisWidth = fFile.readInteger(chartName, q(s.name) + QStringLiteral("_Axis_Width"), 1);
    }
    a.backPanelColor = readColor(chartName, QStringLiteral("Back_Panel_Color"), QStringLiteral("clWhite"));
    a.gradient = fFile.readBool(chartName, QStringLiteral("Gradient"), false);
    for (const PanelColor& c : kGradientColors)
        a.*c.color = readColor(chartName, q(c.key), q(c.def));
    a.gradientDirection = fFile.readInteger(chartName, QStringLiteral("Gradient_Direction"), 0);
    return a;
}
