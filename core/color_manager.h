#pragma once
// The one owner of the 15 channel colours (channel 0 to 14) that charts and
// channel lists colour by. A change goes to the configuration at once, so
// every reader of the stored colours sees it.

#include <QColor>
#include <array>
#include <memory>

constexpr int kChannelColorCount = 15;
using T_my_color_arr = std::array<QColor, kChannelColorCount>;

class T_Color_Manager {
public:
    static T_Color_Manager& get_Instance();
    // At program end: stores all 15 colours and drops the manager.
    static void freeInstance();
    // Drops the manager without writing (tests).
    static void resetInstance();

    // Reads the 15 colours from the configuration; a text that is no colour
    // gives the channel's default colour.
    void load_ch_colors();

    const T_my_color_arr& f_color_arr() const { return m_colors; }
    // An invalid channel gives black.
    QColor color(int channel) const;
    // Takes the colour and stores it; channels outside 0..14 are ignored.
    void set_color(int channel, const QColor& c);

    T_Color_Manager(const T_Color_Manager&) = delete;
    T_Color_Manager& operator=(const T_Color_Manager&) = delete;

private:
    T_Color_Manager();
    void save_ch_colors();

    T_my_color_arr m_colors;
};
