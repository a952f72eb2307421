/*
 * Implements folder lookup, list ordering, coordinate conversion, language and user queries, and a
 * joined worker thread. Folder requests pick a base, append a cleaned subpath, create the result
 * and test it for writing; the outcome travels as a FolderResult, which the throwing variants turn
 * into an EFolderError through get(). A coordinate holds the same position twice, as signed
 * decimal degrees and as degree, minute, second and hemisphere, and each setter recomputes the
 * form it did not set. Language ids are put together from two lookup tables, while account and
 * rights questions are passed on to the platform layer.
 */
#include "YFile.h"

#include "FormatSettings.h"
#include "platform/known_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <utility>

using platform::KnownFolder;

// ---------------------------------------------------------------- errors

EFolderError::EFolderError(const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("Cannot use the folder %1: %2").arg(path, reason).toStdString()), m_path(path),
      m_reason(reason)
{
}

QString EFolderError::text() const
{
    // The constructor stored the message as UTF-8 through toStdString, and fromStdString decodes
    // UTF-8, so umlauts in a path survive the round trip.
    return QString::fromStdString(what());
}

const QString& FolderResult::get() const
{
    // An empty error is the only sign of success, so whoever fills a FolderResult must give a
    // non-empty reason for a failure.
    if (!error.isEmpty())
        throw EFolderError(path, error);
    // The reference points into this object. Callers that use a temporary FolderResult must copy
    // the path within the same expression, as the Get_ functions do by returning a QString by
    // value.
    return path;
}

// ---------------------------------------------------------------- YFile

namespace {

// "\QUARLO_5\logs" and "/QUARLO_5/logs/" both become "/QUARLO_5/logs".
QString normalisedSubpath(const QString& subpath)
{
    QString s = subpath;
    // Backslashes are converted first, because the trimming and the leading-slash test below look
    // for forward slashes only.
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    // The result is glued directly to a base path, so it needs its own separator: "logs" becomes
    // "/logs". An empty subpath or a lone "/" ends up empty and means the base folder itself.
    if (!s.isEmpty() && !s.startsWith(QLatin1Char('/')))
        s.prepend(QLatin1Char('/'));
    return s;
}

bool writableFolder(const QString& folder)
{
    // Creating entries in a folder takes the right to enter it as well as the right to write,
    // hence both flags.
    return QFileInfo(folder).isDir() && platform::hasAccess(folder, platform::accessWrite | platform::accessExecute);
}

// The folder below `base`, created with its parents, or why that failed.
FolderResult folderBelow(const QString& base, const QString& subpath)
{
    const QString target = base + normalisedSubpath(subpath);
    // mkpath also succeeds when the folder already exists, so repeated calls with the same subpath
    // are fine.
    if (!QDir().mkpath(target) || !QFileInfo(target).isDir())
        return {target, QStringLiteral("the folder cannot be created")};
    // An existing folder may belong to someone else, so being there is not enough; the write test
    // gives this case its own reason.
    if (!writableFolder(target))
        return {target, QStringLiteral("the folder may not be written")};
    return {target, {}};
}

// Pairs a numeric folder id with the platform layer's folder name.
struct SpecialFolder {
    int id;
    KnownFolder folder;
};

// Ids are matched exactly; one that is not listed yields kFolderNotFound. The negative id can be
// reached through bestimme_speziellen_ordner only, as GetSpecialFolder turns negative numbers
// away.
constexpr SpecialFolder kSpecialFolders[] = {
    {0, KnownFolder::Desktop},         {2, KnownFolder::Programs},        {5, KnownFolder::Documents},
    {23, KnownFolder::CommonPrograms}, {26, KnownFolder::RoamingAppData}, {28, KnownFolder::LocalAppData},
    {35, KnownFolder::ProgramData},    {36, KnownFolder::Windows},        {37, KnownFolder::System},
    {38, KnownFolder::ProgramFiles},   {-99, KnownFolder::Downloads},
};

} // namespace

FolderResult YFile::Try_known_Folder(const QString& local, const QString& subpath)
{
    // The user's folder of the convention first, then the machine's common one.
    QStringList bases;
    // The comparison is exact and case-sensitive. Any other convention text adds no user folder
    // and leaves just the common one.
    if (local == QLatin1String("local"))
        bases << platform::knownFolderPath(KnownFolder::LocalAppData);
    else if (local == QLatin1String("roaming"))
        bases << platform::knownFolderPath(KnownFolder::RoamingAppData);
    // Added unconditionally, so the list is never empty and bases.first() below is valid.
    bases << platform::knownFolderPath(KnownFolder::ProgramData);

    QStringList refused;
    for (const QString& base : bases) {
        QDir().mkpath(base); // a fresh account may not have its data folder yet
        if (!writableFolder(base)) {
            refused << base;
            continue;
        }
        // The first writable base decides. If creating the subfolder below it fails, that failure
        // is returned and the next base is not tried.
        return folderBelow(base, subpath);
    }
    // The reported path is the preferred one, under the first base, while the reason lists each
    // base that was refused.
    const QString attempted = bases.first() + normalisedSubpath(subpath);
    return {attempted, QStringLiteral("none of the folders %1 may be written").arg(refused.join(QStringLiteral(", ")))};
}

QString YFile::Get_known_Folder(const QString& local, const QString& subpath)
{
    return Try_known_Folder(local, subpath).get();
}

FolderResult YFile::Try_MyDocuments_Folder(const QString& subpath)
{
    return folderBelow(platform::knownFolderPath(KnownFolder::Documents), subpath);
}

QString YFile::Get_MyDocuments_Folder(const QString& subpath)
{
    return Try_MyDocuments_Folder(subpath).get();
}

QString YFile::bestimme_speziellen_ordner(int nFolder)
{
    for (const SpecialFolder& f : kSpecialFolders)
        if (f.id == nFolder)
            return platform::knownFolderPath(f.folder);
    return kFolderNotFound;
}

QString YFile::GetSpecialFolder(int nFolder)
{
    // Negative ids are answered here without a look at the table, so -99 gives the not-found text
    // although the table has it.
    return nFolder < 0 ? kFolderNotFound : bestimme_speziellen_ordner(nFolder);
}

bool YFile::CheckAccessToFile(std::uint32_t DesiredAccess, const QString& FileName)
{
    // GENERIC_ALL sets all three platform rights, and the single bits add up: read and write
    // together ask for both at once. Other bits in DesiredAccess are ignored.
    int rights = 0;
    if (DesiredAccess & (GENERIC_READ | GENERIC_ALL))
        rights |= platform::accessRead;
    if (DesiredAccess & (GENERIC_WRITE | GENERIC_ALL))
        rights |= platform::accessWrite;
    if (DesiredAccess & (GENERIC_EXECUTE | GENERIC_ALL))
        rights |= platform::accessExecute;
    return QFileInfo::exists(FileName) && platform::hasAccess(FileName, rights);
}

std::int64_t YFile::getFileSize(const QString& path)
{
    const QFileInfo fi(path);
    // A folder is not a file here and gives -1 too, which keeps it apart from an empty file with
    // size 0.
    return fi.isFile() ? static_cast<std::int64_t>(fi.size()) : -1;
}

// ---------------------------------------------------------------- YList

QStringList YList::strListToUtf8List(const QList<QByteArray>& strlst)
{
    QStringList out;
    for (const QByteArray& s : strlst)
        out << YString::ToUtf8(s);
    return out;
}

QList<QByteArray> YList::Utf8ToStrLst(const QStringList& wstrlst)
{
    QList<QByteArray> out;
    for (const QString& s : wstrlst)
        out << YString::Utf8ToStr(s);
    return out;
}

void YList::reverse(QStringList& list)
{
    // The two indexes meet in the middle, so an odd list keeps its centre entry. For an empty list
    // j starts at -1 and the loop does not run; this relies on qsizetype being signed.
    for (qsizetype i = 0, j = list.size() - 1; i < j; ++i, --j)
        list.swapItemsAt(i, j);
}

namespace {
// Shared by both BubbleSort overloads. Passes over neighbours repeat until one makes no swap, so a
// sorted list costs a single pass.
template <class List> void bubbleSort(List& items, bool descending)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < qsizetype(items.size()); ++i) {
            // Both directions use a strict less-than. Equal neighbours are therefore never
            // swapped, which keeps their order and lets the loop end; a "<=" would swap equal
            // entries forever.
            const bool outOfOrder = descending ? items[i] < items[i + 1] : items[i + 1] < items[i];
            if (outOfOrder) {
                std::swap(items[i], items[i + 1]);
                swapped = true;
            }
        }
    }
}
} // namespace

void YList::BubbleSort(QStringList& items, bool descending)
{
    bubbleSort(items, descending);
}

void YList::BubbleSort(std::vector<int>& items, bool descending)
{
    bubbleSort(items, descending);
}

void YList::QuickSort(QStringList& items, int iLo, int iHi, bool descending)
{
    // Both bounds are inclusive. Ranges that are empty, have one entry or reach outside the list
    // are left untouched, which also covers an empty list.
    if (iLo < 0 || iHi >= items.size() || iLo >= iHi)
        return;
    const auto before = [descending](const QString& a, const QString& b) { return descending ? b < a : a < b; };
    int lo = iLo;
    int hi = iHi;
    // The pivot is a copy, not a reference, because the swaps below can move the entry it came
    // from.
    const QString mid = items[(lo + hi) / 2];
    do {
        while (before(items[lo], mid))
            ++lo;
        while (before(mid, items[hi]))
            --hi;
        // Both indexes step on after a swap even when the entries equal the pivot, otherwise
        // duplicates would stall the loop. Example: c, a, b with pivot a swaps positions 0 and 1,
        // giving a, c, b with lo = 1 and hi = 0; only positions 1 to 2 are then sorted further.
        if (lo <= hi) {
            items.swapItemsAt(lo, hi);
            ++lo;
            --hi;
        }
    } while (lo <= hi);
    // Here hi lies below lo, and entries between them, if there are any, are already in place. The
    // two remaining parts do not overlap.
    if (hi > iLo)
        QuickSort(items, iLo, hi, descending);
    if (lo < iHi)
        QuickSort(items, lo, iHi, descending);
}

// ---------------------------------------------------------------- YCoordinate

YCoordinate::YCoordinate(double nFloatingValue, YCoordType ncoordType, QString n, QString s, QString e, QString w)
    : fFloatingValue(nFloatingValue), fCoordType(ncoordType), fN(std::move(n)), fS(std::move(s)), fE(std::move(e)),
      fW(std::move(w))
{
    fromFloating();
}

YCoordinate::YCoordinate(int nHour, int nMinute, int nSecond, YHemisphere nHemisphere, QString n, QString s, QString e,
                         QString w)
    : fDegree(nHour), fMinute(nMinute), fSecond(nSecond), fHemisphere(nHemisphere), fN(std::move(n)), fS(std::move(s)),
      fE(std::move(e)), fW(std::move(w))
{
    fromDegrees();
}

YCoordinate::YCoordinate(const QString& degreeStr, QString n, QString s, QString e, QString w)
    : fN(std::move(n)), fS(std::move(s)), fE(std::move(e)), fW(std::move(w))
{
    parseDegreeString(degreeStr);
}

void YCoordinate::fromDegrees()
{
    // Example: 7 degrees, 15 minutes, 45 seconds give 7 + 0.25 + 0.0125 = 7.2625, and west or
    // south makes it -7.2625. The degree parts carry no sign themselves; the hemisphere supplies
    // it.
    fFloatingValue = fDegree + fMinute / 60.0 + fSecond / 3600.0;
    if (fHemisphere == YHemisphere::south || fHemisphere == YHemisphere::west)
        fFloatingValue = -fFloatingValue;
}

void YCoordinate::fromFloating()
{
    // The split works on the absolute value, as the sign goes into the hemisphere. Example:
    // -7.2625 gives degree 7, then 0.2625 * 3600 = 945 seconds, which is minute 15 and second 45.
    // Minutes are cut off, not rounded, so the rest stays in fSecond.
    const double v = std::fabs(fFloatingValue);
    fDegree = static_cast<int>(std::trunc(v));
    const double s = (v - std::trunc(v)) * 3600.0;
    fMinute = static_cast<int>(std::trunc(s / 60.0));
    fSecond = s - fMinute * 60.0;
    // The sign alone cannot tell west from south, so the coordinate type chooses the pair. Zero
    // counts as east or north.
    if (fCoordType == YCoordType::coordLongitude)
        fHemisphere = fFloatingValue >= 0 ? YHemisphere::east : YHemisphere::west;
    else
        fHemisphere = fFloatingValue >= 0 ? YHemisphere::north : YHemisphere::south;
}

void YCoordinate::setDegree(int v)
{
    fDegree = v;
    fromDegrees();
}

void YCoordinate::setMinute(int v)
{
    fMinute = v;
    fromDegrees();
}

void YCoordinate::setSecond(double v)
{
    fSecond = v;
    fromDegrees();
}

void YCoordinate::setHemisphere(YHemisphere v)
{
    fHemisphere = v;
    fromDegrees();
}

void YCoordinate::setFloatingValue(double v)
{
    fFloatingValue = v;
    fromFloating();
}

void YCoordinate::setCoordType(YCoordType v)
{
    fCoordType = v;
    // The number keeps its value and sign; only the hemisphere is read anew, so -7.2625 changes
    // from south to west when the type becomes longitude.
    fromFloating();
}

namespace {
int integerPart(const QString& text)
{
    bool ok = false;
    // toInt reads base 10, so the leading zeros of "008" do no harm and give 8. Empty text fails
    // and throws.
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return v;
}

// The text after the first `marker`; a missing marker is no number either.
QString partAfter(const QString& str, const QString& marker, int length)
{
    const qsizetype at = str.indexOf(marker);
    if (at < 0)
        throw EConvertError(QStringLiteral("'%1' is not a valid coordinate").arg(str).toStdString());
    // A length of -1 makes mid return everything up to the end, which the seconds use.
    return str.mid(at + marker.size(), length);
}

bool holds(const QString& str, const QString& letter)
{
    // A text contains the empty string by definition, so without the first test an unset letter
    // would match any coordinate.
    return !letter.isEmpty() && str.contains(letter);
}
} // namespace

void YCoordinate::parseDegreeString(const QString& str)
{
    // For 008° 05' 03.5" E the first three characters give 8, the two after the degree sign and
    // space give 5, and the text after the minute mark and space, cut at the quotation mark, gives
    // 3.5.
    const int degree = integerPart(str.left(3));
    const int minute = integerPart(partAfter(str, QStringLiteral("\u00B0 "), 2));
    // The seconds end at the quotation mark: the mask leaves out the places not typed ("30,5\" N").
    QString secondText = partAfter(str, QStringLiteral("' "), -1);
    if (const qsizetype quote = secondText.indexOf(QLatin1Char('"')); quote >= 0)
        secondText.truncate(quote);
    const std::optional<double> second = EditValue(secondText);
    if (!second)
        throw EConvertError(QStringLiteral("'%1' is not a valid coordinate").arg(str).toStdString());
    // Members are assigned only after all three numbers were read, so a text that throws leaves
    // the coordinate as it was.
    fDegree = degree;
    fMinute = minute;
    fSecond = *second;
    // The letters are searched in the whole text and the first hit in this order wins. If none is
    // found, the hemisphere keeps its former value.
    if (holds(str, fN))
        fHemisphere = YHemisphere::north;
    else if (holds(str, fS))
        fHemisphere = YHemisphere::south;
    else if (holds(str, fW))
        fHemisphere = YHemisphere::west;
    else if (holds(str, fE))
        fHemisphere = YHemisphere::east;
    fromDegrees();
}

QString YCoordinate::toDegreeString() const
{
    // Seconds are shown to the microsecond; rounding up to 60 carries into
    // the minute (and degree) so the text never shows "60" seconds.
    int degree = fDegree;
    int minute = fMinute;
    // Rounding comes before the carry test: 59.9999997 seconds become 60 here and move on, so 8°
    // 59' 59.9999997" is written as 9 degrees, 0 minutes, 0 seconds. Only the local copies change,
    // not the stored coordinate.
    double second = std::nearbyint(fSecond * 1e6) / 1e6;
    if (second >= 60.0) {
        second -= 60.0;
        if (++minute >= 60) {
            minute -= 60;
            ++degree;
        }
    }
    QString sec = QString::number(second, 'f', 6);
    // QString::number writes a point whatever the locale, so the configured decimal separator is
    // put in afterwards.
    sec.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    // Tested on the rounded value, so 9.9999999 already counts as 10 and gets no extra zero.
    if (second < 10.0)
        sec.prepend(QLatin1Char('0'));
    const QString& letter = fHemisphere == YHemisphere::north   ? fN
                            : fHemisphere == YHemisphere::south ? fS
                            : fHemisphere == YHemisphere::east  ? fE
                                                                : fW;
    return QStringLiteral("%1\u00B0 %2' %3\" %4")
        .arg(degree, 3, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(sec, letter);
}

QString YCoordinate::toFloatString() const
{
    return FloatToStr(fFloatingValue);
}

// ---------------------------------------------------------------- YOS

namespace {
// Links a Qt language to the low ten bits of the numeric language id.
struct LanguageId {
    QLocale::Language language;
    std::uint16_t primary;
};

// Primary language numbers; the sub-language is always "default" (1).
constexpr LanguageId kLanguageIds[] = {
    {QLocale::English, 0x09},  {QLocale::German, 0x07},          {QLocale::French, 0x0C},    {QLocale::Dutch, 0x13},
    {QLocale::Italian, 0x10},  {QLocale::Spanish, 0x0A},         {QLocale::Polish, 0x15},    {QLocale::Czech, 0x05},
    {QLocale::Russian, 0x19},  {QLocale::Portuguese, 0x16},      {QLocale::Danish, 0x06},    {QLocale::Swedish, 0x1D},
    {QLocale::Finnish, 0x0B},  {QLocale::NorwegianBokmal, 0x14}, {QLocale::Hungarian, 0x0E}, {QLocale::Turkish, 0x1F},
    {QLocale::Japanese, 0x11}, {QLocale::Chinese, 0x04},
};
constexpr std::uint16_t kSubLangDefault = 1;
constexpr std::uint16_t kLangNeutral = 0;

// Sub-language numbers of the territories that have one of their own; any other territory is the default.
struct SubLanguage {
    QLocale::Language language;
    QLocale::Territory territory;
    std::uint16_t sub;
};
// Each language and territory pair appears once, so the lookup in LanguageIdOf may run to the end
// without changing an earlier match.
constexpr SubLanguage kSubLanguages[] = {
    {QLocale::English, QLocale::UnitedKingdom, 2},      {QLocale::English, QLocale::Australia, 3},
    {QLocale::English, QLocale::Canada, 4},             {QLocale::English, QLocale::NewZealand, 5},
    {QLocale::English, QLocale::Ireland, 6},            {QLocale::English, QLocale::SouthAfrica, 7},
    {QLocale::English, QLocale::Jamaica, 8},            {QLocale::English, QLocale::Belize, 10},
    {QLocale::English, QLocale::TrinidadAndTobago, 11}, {QLocale::English, QLocale::Zimbabwe, 12},
    {QLocale::English, QLocale::Philippines, 13},       {QLocale::English, QLocale::India, 16},
    {QLocale::English, QLocale::Malaysia, 17},          {QLocale::English, QLocale::Singapore, 18},
    {QLocale::German, QLocale::Switzerland, 2},         {QLocale::German, QLocale::Austria, 3},
    {QLocale::German, QLocale::Luxembourg, 4},          {QLocale::German, QLocale::Liechtenstein, 5},
    {QLocale::French, QLocale::Belgium, 2},             {QLocale::French, QLocale::Canada, 3},
    {QLocale::French, QLocale::Switzerland, 4},         {QLocale::French, QLocale::Luxembourg, 5},
    {QLocale::French, QLocale::Monaco, 6},              {QLocale::Dutch, QLocale::Belgium, 2},
    {QLocale::Italian, QLocale::Switzerland, 2},        {QLocale::Spanish, QLocale::Mexico, 2},
    {QLocale::Spanish, QLocale::Spain, 3},              {QLocale::Portuguese, QLocale::Portugal, 2},
    {QLocale::Swedish, QLocale::Finland, 2},            {QLocale::Chinese, QLocale::China, 2},
    {QLocale::Chinese, QLocale::HongKong, 3},           {QLocale::Chinese, QLocale::Singapore, 4},
    {QLocale::Chinese, QLocale::Macao, 5},
};

QString displayName(const QLocale& l)
{
    QString name = l.nativeLanguageName();
    // Some locales have no native name; the English language name then stands in.
    if (name.isEmpty())
        name = QLocale::languageToString(l.language());
    const QString territory = l.nativeTerritoryName();
    if (!territory.isEmpty())
        name += QStringLiteral(" (") + territory + QLatin1Char(')');
    return name.left(100);
}
} // namespace

QString YOS::GetUserLanguage()
{
    return displayName(QLocale::system());
}

QString YOS::GetSystemLanguage()
{
    const QString lang = qEnvironmentVariable("LANG");
    // LANG usually carries an encoding, as in "de_DE.UTF-8"; the part before the first point,
    // "de_DE", is what QLocale gets.
    return displayName(lang.isEmpty() ? QLocale::system() : QLocale(lang.section(QLatin1Char('.'), 0, 0)));
}

std::uint16_t YOS::GetUserLanguage_ID()
{
    return LanguageIdOf(QLocale::system());
}

std::uint16_t YOS::LanguageIdOf(const QLocale& locale)
{
    std::uint16_t primary = kLangNeutral;
    for (const LanguageId& id : kLanguageIds)
        if (id.language == locale.language())
            primary = id.primary;
    // The territory picks the sub-language: English of Australia is another id than English of the US.
    std::uint16_t sub = kSubLangDefault;
    for (const SubLanguage& s : kSubLanguages)
        if (s.language == locale.language() && s.territory == locale.territory())
            sub = s.sub;
    // The sub-language sits above the ten bits of the primary number: English by default is 1 *
    // 1024 + 9 = 1033, Australian English 3 * 1024 + 9 = 3081. A language not in the table gives
    // 1024.
    return static_cast<std::uint16_t>((sub << 10) | primary);
}

// ---------------------------------------------------------------- YUser

bool YUser::IsAdminByToken()
{
    return platform::isAdministrator();
}

bool YUser::IsAdminByDACL()
{
    return platform::isAdministrator();
}

bool YUser::IsAdmin()
{
    // All three administrator queries ask the same platform function, so they agree with each
    // other.
    return platform::isAdministrator();
}

std::uint32_t YUser::GetLoggedOnUserNameEx(std::uint32_t fFormat, QString& Username)
{
    constexpr std::uint32_t kNoneMapped = 1332; // the account has no name
    const QString login = platform::loginName();
    // Username is left untouched on this return, so callers must look at the code before using it.
    if (login.isEmpty())
        return kNoneMapped;
    if (fFormat == 1) {
        const QString full = platform::fullUserName();
        // An account without a full name still succeeds, with the login name in its place.
        Username = full.isEmpty() ? login : full;
    } else if (fFormat == 2) {
        Username = platform::hostName() + QLatin1Char('\\') + login;
    } else {
        Username = login;
    }
    return 0;
}

QString YUser::get_userName()
{
    const QString login = platform::loginName();
    // Unlike GetLoggedOnUserNameEx, which reports a missing name by its return code, this throws,
    // so the returned name is never empty.
    if (login.isEmpty())
        throw std::runtime_error("The user has no entry in the password database");
    return login;
}

// ---------------------------------------------------------------- YThread

YThread::YThread(std::function<void()> method) : m_thread(std::move(method))
{
}

YThread::~YThread()
{
    // Destroying a std::thread that is still joinable ends the program through std::terminate, so
    // the join must come before m_thread goes.
    waitFor();
}

void YThread::waitFor()
{
    // After a join the thread is no longer joinable, so an explicit waitFor followed by the
    // destructor joins just once.
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<YThread> YThread::runProcedure(std::function<void()> method)
{
    // The function starts running while the object is built. Dropping the returned pointer
    // destroys the object at once and so blocks the caller until the function has ended.
    return std::make_unique<YThread>(std::move(method));
}
