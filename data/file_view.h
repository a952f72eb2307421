#pragma once
// The strip at the left of the main window: one panel per loaded recording,
// and the place where each recording fresh from a logger is stored, once as
// a backup copy and once as the registered copy in the export folder.

#include <QPointer>
#include <QString>
#include <QStringList>

class QObject;
class QScrollArea;
class QWidget;
class T_MesuredData;
namespace stored_recording {
class Listing;
}

namespace file_view {
inline constexpr int kWidth = 260;
inline constexpr int kLeft = 800;
inline constexpr int kPanelMargin = 36;
inline constexpr int kPanelLeft = 12;
inline constexpr int kPanelHeight = 80;
inline constexpr int kPanelStep = 85;
inline constexpr int kPanelTop = 5;
// The path without the characters a file name may not hold.
QString safe_name(const QString& path);
// That path made unique beside the files that exist: name-0.ext, name-1.ext, ...
QString safe_unique_name(const QString& path, const QString& ext);
// "P" and the record number with every "-" as "_".
QString panel_name(const QString& record_number);
} // namespace file_view

class T_FileView {
public:
    // `handle` receives the data handler's messages; the strip is placed in a_parent.
    T_FileView(QObject* handle, QWidget* a_parent);
    ~T_FileView();
    T_FileView(const T_FileView&) = delete;
    T_FileView& operator=(const T_FileView&) = delete;

    // Stores every recording not yet stored and rebuilds the panels. What
    // failed is shown to the user and returned.
    QStringList show_file_content();

    QScrollArea* scroll_box() const { return f_scroll_box; }
    QString f_selected;

private:
    // The problems of storing one recording; throws when the main copy cannot
    // be written. A recording found stored already is listed in `already`;
    // one stored that other files hold too, in `also`, with those files; one
    // stored while places that may hold it could not be looked at, in `unlooked`.
    QStringList store(T_MesuredData& rec, const QString& exportDir, QStringList& already, QStringList& also,
                      QStringList& unlooked, stored_recording::Listing& listing);
    void add_panel(const T_MesuredData& rec, int index);

    QPointer<QScrollArea> f_scroll_box;
    QPointer<QWidget> f_content;
    QPointer<QObject> f_handle;
};
