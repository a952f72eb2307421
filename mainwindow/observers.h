#pragma once
// Small helpers that give the main window's controls a common behaviour:
// picture buttons with a hover picture and a balloon tip, the list of data
// files of one folder, widened drop-down lists and battery gauges.

#include <QColor>
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace observers {
inline const QColor balloonBackground(255, 242, 209);
inline const QColor balloonText(128, 128, 128);
inline const QColor gaugeGood(193, 255, 132);
inline const QColor gaugeLow(255, 0, 0);
constexpr int lowBatteryPercent = 20;
enum BalloonIcon { iconNone = 0, iconInformation = 1, iconWarning = 2, iconError = 3 };
// The icon of a balloon tip index (taken modulo 4).
inline int balloon_icon(int index)
{
    return ((index % 4) + 4) % 4;
}
// The bar colour of a battery gauge at that capacity.
inline QColor gauge_colour(int percent)
{
    return percent >= lowBatteryPercent ? gaugeGood : gaugeLow;
}
} // namespace observers

struct T_Observed_Btn {
    QPointer<QWidget> _object; // a picture label or a picture button
    int _index = 0;
    QString _title;
    QString _text;
    bool _show = false;
};

// Picture buttons: an image (a QLabel holding a picture) with labels beside
// it on one panel. Hovering shows the hover picture; a registered image with
// its tip switched on also shows a balloon tip.
class T_btn_observer : public QObject {
    Q_OBJECT
public:
    T_btn_observer();
    ~T_btn_observer() override;

    void register_btn(QWidget* a_btn, int index, const QString& text, const QString& title);
    void un_register_btn(QWidget* a_btn);
    void btn_show_tool_tip(QWidget* a_btn, bool show_tip);
    void hide_all_btn();

    const T_Observed_Btn* entry(const QWidget* a_btn) const;
    // The balloon shown now, or null.
    QLabel* balloon() const { return f_balloon; }
    bool hover_shown(const QWidget* image) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void btn_mouse_enter(QObject* sender);
    void btn_mouse_leave(QWidget* image);
    void btn_click(QObject* sender);
    void create_balloon_tip(QWidget* control, int index, const QString& title, const QString& text);
    void set_hover(QWidget* image, bool on);
    bool is_registered(const QObject* o) const;

    std::map<QString, T_Observed_Btn> f_list;
    QString f_hover_file; // the hover picture; empty when it cannot be read
    QPointer<QLabel> f_balloon;
};

// A list view turned into the list of the data files of one folder; a click
// or key reports the chosen file's path, a double click asks to open it.
class T_FilListView_Manager : public QObject {
    Q_OBJECT
public:
    T_FilListView_Manager() = default;

    void set_file_list(QTreeWidget* list);
    void set_Handle(QObject* handle) { f_handle = handle; }
    QString _file_name() const { return f_file_name; }
    void start_dir_scan(const QString& path);
    // Texts of one file's columns (name, size, date and time).
    static QStringList item_texts(const QString& name, qint64 size, const QDateTime& modified);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void report(int wParam);
    void column_clicked(int column);
    void sort();

    QPointer<QTreeWidget> f_list;
    QPointer<QObject> f_handle;
    QString f_file_name;
    int f_sort_column = 0;
    bool f_direction = false;
    bool f_scanning = false;
};

class T_ComboBox_Observer {
public:
    static T_ComboBox_Observer& getInstance();
    void register_combobox(QComboBox* a_box);
    void un_register_combobox(QComboBox* a_box);
    void check_all_boxes();
    static int widened_width(const QComboBox& box);

private:
    std::map<QString, QPointer<QComboBox>> f_boxes;
};

class T_BatteryGauge_Observer {
public:
    static T_BatteryGauge_Observer& getInstance();
    static void destroyInstance();
    void register_gauge(QProgressBar* gauge);
    void unregister_gauge(QProgressBar* gauge);
    void set_Capacity(int percent);
    int _Capacity() const { return f_capacity; }
    int count() const { return int(f_gauges.size()); }

private:
    std::vector<QPointer<QProgressBar>> f_gauges;
    int f_capacity = 0;
};
