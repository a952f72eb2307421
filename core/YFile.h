#pragma once
// The second half of the utility toolbox (YUtils.h has the first): the data
// folders, file sizes, list helpers, geographic coordinates, and what the
// start-up asks about the system and the user, plus a short-lived worker.

#include "YUtils.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

// A folder that could not be found or written; carries the attempted path.
class EFolderError : public std::runtime_error {
public:
    EFolderError(const QString& path, const QString& reason);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }
    // "Cannot use the folder <path>: <reason>"
    QString text() const;

private:
    QString m_path;
    QString m_reason;
};

// A folder, or the attempted path and why it cannot be used.
struct FolderResult {
    QString path;
    QString error; // empty when the folder exists and may be written
    explicit operator bool() const { return error.isEmpty(); }
    // The folder; throws EFolderError when it could not be had.
    const QString& get() const;
};

// Access rights as the callers name them.
constexpr std::uint32_t GENERIC_READ = 0x80000000U;
constexpr std::uint32_t GENERIC_WRITE = 0x40000000U;
constexpr std::uint32_t GENERIC_EXECUTE = 0x20000000U;
constexpr std::uint32_t GENERIC_ALL = 0x10000000U;

class YFile {
public:
    // The data folder for a working-folder convention ("local": the per-user
    // data folder, "roaming": the per-user config folder) with `subpath`
    // appended and created ("\QUARLO_5\logs" and "/QUARLO_5/logs" alike).
    // Falls back to the machine's common data folder when the user's may not
    // be written; throws EFolderError when neither can be had.
    static QString Get_known_Folder(const QString& local, const QString& subpath);
    static FolderResult Try_known_Folder(const QString& local, const QString& subpath);
    // The user's documents folder with `subpath` appended and created.
    static QString Get_MyDocuments_Folder(const QString& subpath);
    static FolderResult Try_MyDocuments_Folder(const QString& subpath);
    // A shell folder by its old numeric id (5 documents, 26 roaming data,
    // 28 local data, 35 common data, -99 downloads, ...).
    static QString bestimme_speziellen_ordner(int nFolder);
    static QString GetSpecialFolder(int nFolder);
    // Whether the process has the GENERIC_* rights on the file or folder.
    static bool CheckAccessToFile(std::uint32_t DesiredAccess, const QString& FileName);
    // Size in bytes, -1 when there is no such file.
    static std::int64_t getFileSize(const QString& path);

    // The text of a folder id not in the table.
    static inline const QString kFolderNotFound = QStringLiteral("Error! Folder Not found!");
};

// Ownership is held by the containers themselves (std::unique_ptr entries),
// so freeing a list of objects is its destructor; what remains are the
// ordering helpers and the UTF-8 conversions.
class YList {
public:
    static QStringList strListToUtf8List(const QList<QByteArray>& strlst);
    static QList<QByteArray> Utf8ToStrLst(const QStringList& wstrlst);
    static void reverse(QStringList& list);
    // Ordinal, case-sensitive comparison of the texts.
    static void BubbleSort(QStringList& items, bool descending);
    static void BubbleSort(std::vector<int>& items, bool descending);
    static void QuickSort(QStringList& items, int iLo, int iHi, bool descending);
};

enum class YHemisphere { north, south, east, west };
enum class YCoordType { coordLongitude, coordLatitude };

// A geographic coordinate as decimal degrees and as degree/minute/second.
class YCoordinate {
public:
    YCoordinate(double nFloatingValue, YCoordType ncoordType, QString n, QString s, QString e, QString w);
    YCoordinate(int nHour, int nMinute, int nSecond, YHemisphere nHemisphere, QString n, QString s, QString e,
                QString w);
    // From degree text; throws EConvertError.
    YCoordinate(const QString& degreeStr, QString n, QString s, QString e, QString w);

    int Degree() const { return fDegree; }
    int Minute() const { return fMinute; }
    double Second() const { return fSecond; }
    YHemisphere Hemisphere() const { return fHemisphere; }
    double FloatingValue() const { return fFloatingValue; }
    YCoordType CoordType() const { return fCoordType; }

    void setDegree(int v);
    void setMinute(int v);
    void setSecond(double v);
    void setHemisphere(YHemisphere v);
    void setFloatingValue(double v);
    void setCoordType(YCoordType v);

    // "008° 05' 03.500000" E"; throws EConvertError on a part that is no number.
    void parseDegreeString(const QString& str);
    QString toDegreeString() const;
    QString toFloatString() const;

private:
    void fromDegrees();
    void fromFloating();

    double fFloatingValue = 0;
    YCoordType fCoordType = YCoordType::coordLongitude;
    int fDegree = 0;
    int fMinute = 0;
    double fSecond = 0;
    YHemisphere fHemisphere = YHemisphere::east;
    QString fN, fS, fE, fW;
};

enum TWinVersion {
    wvUnknown,
    wvWin95,
    wvWin98,
    wvWin98SE,
    wvWinNT,
    wvWinME,
    wvWin2000,
    wvWinXP,
    wvWinVista,
    wvWin7,
    wvWin8,
    wvWin8_1,
    wvWin10
};

class YOS {
public:
    // This system counts as the newest version the program knows.
    static TWinVersion GetWinVersion() { return wvWin10; }
    static bool IsNT() { return true; }
    static bool IsNT4() { return false; }
    // Display names of the user's and the system's language (at most 100 characters).
    static QString GetUserLanguage();
    static QString GetSystemLanguage();
    // The user's language as a numeric language id (1033 English, 1031 German, ...).
    static std::uint16_t GetUserLanguage_ID();
    // ... of a locale: its language and, where it has a sub-language of its own, its territory.
    static std::uint16_t LanguageIdOf(const QLocale& locale);
};

class YUser {
public:
    static bool IsAdminByToken();
    static bool IsAdminByDACL();
    static bool IsAdmin();
    // Name formats of the callers: 1 full name, 2 host-qualified account name,
    // anything else the login name. Returns 0, or an error code (no name).
    static std::uint32_t GetLoggedOnUserNameEx(std::uint32_t fFormat, QString& Username);
    // The login name; throws std::runtime_error when the user is unknown.
    static QString get_userName();
};

// Runs one function on a worker thread. The starter owns the object and its
// destructor waits for the function to end, so no worker outlives its owner.
class YThread {
public:
    [[nodiscard]] static std::unique_ptr<YThread> runProcedure(std::function<void()> method);
    explicit YThread(std::function<void()> method);
    ~YThread();
    YThread(const YThread&) = delete;
    YThread& operator=(const YThread&) = delete;
    void waitFor();

private:
    std::thread m_thread;
};
