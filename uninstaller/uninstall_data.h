#pragma once
// What the data uninstaller finds and removes, without a window: the ten
// categories of user data, the scan of their folders, the grid's texts and
// the guarded removal.

#include "data/overview_element.h"
#include "platform/file_tree.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TIniHandler;

struct T_Uninstall_Category {
    int tag;                // 1 to 10
    const char* checkName;  // the check box, also its translation key
    const char* buttonName; // the list button beside it
    const char* caption;    // English default of the check box
};

inline constexpr int kCategoryCount = 10;
inline constexpr std::array<T_Uninstall_Category, kCategoryCount> kCategories{{
    {1, "application_settings_check", "application_settings_btn", "Application Settings"},
    {2, "data_configurations_check", "data_configurations_btn", "Configurations"},
    {3, "data_settings_check", "data_settings_btn", "Measuring Data"},
    {4, "data_export_check", "data_export_btn", "Data Exports"},
    {5, "data_graphics_check", "data_graphics_btn", "Graphics"},
    {6, "data_help_check", "data_help_btn", "Help Files"},
    {7, "data_eju_check", "data_eju_btn", "EJU Data Files"},
    {8, "data_logfile_check", "data_logfile_btn", "Log Files"},
    {9, "data_sqlite_check", "data_sqlite_btn", "SQLite Database"},
    {10, "data_templates_check", "data_templates_btn", "Templates"},
}};
// Category 1 is the data root itself: its files go, the folder stays.
inline constexpr int kRootCategory = 1;
// Category 8 is the log folder.
inline constexpr int kLogCategory = 8;
// The ones the standard mode ticks.
inline constexpr std::array<int, 4> kStandardCategories{1, 2, 8, 10};

// One found file under its full path.
struct T_Found_File {
    QString path;
    T_File_Info info;
};
using T_Found_List = std::vector<T_Found_File>;

// Why something found stays when its category is deleted.
enum class T_Keep_Reason {
    OutsideRoot, // the folder lies outside the data root
    OtherMount,  // the folder lies on another mount inside it
    Unreachable, // the folder cannot be opened from the data root
    ReadOnly,    // the file, or the folder it lies in, is read-only
    OtherKind,   // the file is not of the category's kind (a recording in the configurations folder, say)
    DataRootFile, // the file lies directly in the data root, which only category 1 empties
};
struct T_Kept {
    QString path;
    T_Keep_Reason reason;
};

// A category's folders, read once, the files a deletion takes, and what was
// found but stays.
struct T_Category_Data {
    QStringList folders;
    T_Found_List files;
    std::vector<T_Kept> kept;
    // The folders a deletion removes once its files are gone and nothing
    // else is left in them, deepest first.
    QStringList emptied;
    bool removable = false; // at least one of its folders lies in the data root
};

class T_Removal_Guard;

// The folders of category `tag` (1 to 10) from the configuration store;
// reading a folder setting creates its default folder.
QStringList category_folders(int tag, const TIniHandler& ini);
// A folder an output setting names, and the category whose kind of files
// that output writes (0: none, as for the GWBase, AquaInfo and converter files).
struct T_Output_Folder {
    QString folder;
    int kind = 0;
};
// The folders the output settings name, as stored or their defaults; none is created.
std::vector<T_Output_Folder> output_folders(const TIniHandler& ini);

// Whether category `tag` takes the file at `path`. Each takes only its own
// kind: configurations and templates the files whose root element is theirs
// (an export may have the same extension), the EJU category its EJU files,
// the measuring data everything in its folder; no other category ever takes
// a recording or a back-up copy of one.
bool category_takes(int tag, const QString& path);

// Lists the files of category `tag` in `folders` that a deletion takes
// (links as entries of their own) and walks each subfolder depth first
// (hidden ones and links not); `progress` is told each folder entry met on
// that walk. A folder in `others` (another category's or an output's) is
// neither entered nor removed; in a category folder that is one of them, or
// lies inside one, the category takes only its own kind of files, from its
// subfolders too when it is listed with them, and leaves every folder. The files directly in the data
// root go only with category 1, whatever another category's folder names. Folders the guard does not let
// go, read-only files and files of another kind are kept apart with the reason.
T_Category_Data scan_category(int tag, const QStringList& folders, const T_Removal_Guard& guard,
                              const QStringList& others = {},
                              const std::function<void(const QString& folder)>& progress = {});
// All ten, each given as `others` the folders of the other nine and those of
// the `outputs` that write no file of its kind.
std::array<T_Category_Data, kCategoryCount>
scan_categories(const std::array<QStringList, kCategoryCount>& folders, const std::vector<T_Output_Folder>& outputs,
                const T_Removal_Guard& guard, const std::function<void(const QString& folder)>& progress = {});

// The grid's texts for one category: headings, one row per file that goes
// (at least one row) and the count line above the grid, which names what
// stays and why.
struct T_File_Grid {
    QStringList headings;
    std::vector<QStringList> rows;
    QString info;
};
T_File_Grid file_grid(const T_Category_Data& data);
// Why a category that cannot go stays, for its check box.
QString keep_reason_text(T_Keep_Reason reason);

// Decides what may go and removes it: files whose folder lies in the data
// root, and folder trees strictly inside it, judged by where they really lie
// (links in the path resolved, the last name not); never "/", the home
// folder or a folder above it. Removal works through handles opened from
// the data root downwards, so a name swapped for a link after the judgement
// leads nowhere, and no other mount below the root is entered.
class T_Removal_Guard {
public:
    explicit T_Removal_Guard(const QString& dataRoot, const QString& home = {});
    ~T_Removal_Guard();
    bool may_delete_file(const QString& path) const;
    bool may_remove_tree(const QString& folder) const;
    bool may_remove_root() const;
    const QString& root() const { return m_dataRoot; }
    // Where the data root really lies (links resolved); empty when nothing may go.
    const QString& real_root() const { return m_root; }

    // Where the files of `folder` (links resolved all the way, as a listing
    // finds them) lie: nothing when they may go or the folder is missing.
    std::optional<T_Keep_Reason> folder_kept(const QString& folder) const;

    bool delete_file(const QString& path) const;
    bool remove_tree(const QString& folder) const;
    // Removes a folder strictly inside the root only when it is empty.
    bool remove_empty_folder(const QString& folder) const;
    bool remove_root() const;

    // The entry's real place: its folder's canonical path and its own name;
    // empty when the path is relative or its folder does not exist.
    static QString location(const QString& path);

private:
    bool forbidden(const QString& loc) const;
    // The path below the root of a real place inside it ("" for the root).
    std::optional<QString> below_root(const QString& loc) const;
    // Where a file that may go, or a tree strictly inside the root, lies below it.
    std::optional<QString> file_below_root(const QString& path) const;
    std::optional<QString> tree_below_root(const QString& folder) const;
    QString m_dataRoot;
    QString m_root; // canonical
    QString m_home; // canonical
    std::unique_ptr<platform::RootedFolder> m_folder;
};

// Deletes the ticked categories (index 0 is category 1) in tag order: each
// one's listed files, then its folders left empty. Nothing is reported;
// what the guard refuses, what is not listed or what cannot go stays.
void delete_selected_categories(const std::array<bool, kCategoryCount>& ticked,
                                const std::array<T_Category_Data, kCategoryCount>& data, const T_Removal_Guard& guard);
// The data root as a tree, after all ten categories went.
void remove_data_root(const T_Removal_Guard& guard);
// What that removal takes beyond the categories' own removals: the files in
// the data root's tree that no category lists (left there by a move, or of
// another kind than their folder's category), recordings first; links as
// entries of their own, other mounts not entered. Read-only files there
// stay and are kept apart. The grid and the question show it before the
// user confirms.
T_Category_Data root_remainder(const std::array<T_Category_Data, kCategoryCount>& data, const T_Removal_Guard& guard);
