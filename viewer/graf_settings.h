#pragma once
// Stored looks of chart lines, one per logger serial number and channel, in
// "quarlo5_graphics.ini" in the data root, so every later recording of the
// same logger shows that channel the same way.

#include "platform/ini_file.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class T_graf_setting {
public:
    QString _name;
    QString _channel;
    QString _SN;
    bool _typ = true;
    QColor _line_color = Qt::black;
    int _line_width = 1;
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 clear.
    int _line_type = 0;
    // 0 square ... 11 right triangle (see viewer_chart.h).
    int _symbol_type = 0;
    bool _visible = false;
    int _size = 1;
    QColor _fore_ground = Qt::black;
    QColor _back_ground = Qt::black;

    bool operator==(const T_graf_setting&) const = default;
};

struct T_SN_CH {
    QString SN;
    QString CH;
};

class T_graf_setting_manager {
public:
    static T_graf_setting_manager& getInstance();
    // Frees the store; the next getInstance prepares the file again.
    static void resetInstance();

    // Works on that file; a missing one is taken from the program's cfg folder.
    explicit T_graf_setting_manager(QString fileName);

    void read_settings();
    void save_settings();
    // The list takes the setting only when no setting has its name.
    void add_setting(const T_graf_setting& a_setting);
    void add_setting_by_sn_and_channel(const T_graf_setting& a_setting);
    void update_setting(const T_graf_setting& a_setting);
    void update_setting_by_name(const QString& namen, const T_graf_setting& a_setting);
    void update_setting_by_sn_and_channel(const QString& ch, const QString& sn, const T_graf_setting& a_setting);
    T_graf_setting* get_setting_by_name(const QString& a_name);
    const T_graf_setting* get_setting_by_sn_and_channel(const QString& sn, const QString& ch) const;
    void erase_setting_by_name(const QString& a_name);
    static T_SN_CH get_sn_and_ch_from_title(const QString& title);

    const std::vector<T_graf_setting>& _liste() const { return m_list; }
    const QString& fileName() const { return m_file.fileName(); }

private:
    static void copy_look(T_graf_setting& to, const T_graf_setting& from);

    platform::IniFile m_file;
    std::vector<T_graf_setting> m_list;
    QStringList m_sections;
};
