/*
 * Keeps the channel colours in memory and mirrors them to the configuration as texts. The first
 * get_Instance loads them through TIniHandler; after that color reads the array alone, while
 * set_color updates the array and the stored entry together. References from get_Instance end with
 * freeInstance or resetInstance.
 */
#include "color_manager.h"

#include "ColorText.h"
#include "IniHandler.h"
#include "logFile.h"

#include <QStringList>

namespace {

std::unique_ptr<T_Color_Manager>& colorManagerHolder()
{
    static std::unique_ptr<T_Color_Manager> instance;
    return instance;
}

bool validChannel(int channel)
{
    return channel >= 0 && channel < kChannelColorCount;
}

} // namespace

T_Color_Manager& T_Color_Manager::get_Instance()
{
    auto& h = colorManagerHolder();
    if (!h)
        h.reset(new T_Color_Manager());
    return *h;
}

void T_Color_Manager::freeInstance()
{
    auto& h = colorManagerHolder();
    // A manager that was never asked for is not created just to be saved. Saving writes every
    // channel, so a default that replaced an unreadable text at load is stored here too.
    if (h)
        h->save_ch_colors();
    h.reset();
}

void T_Color_Manager::resetInstance()
{
    colorManagerHolder().reset();
}

T_Color_Manager::T_Color_Manager()
{
    load_ch_colors();
}

void T_Color_Manager::load_ch_colors()
{
    const QStringList texts = TIniHandler::getInstance().gsm_channel_colors();
    for (int i = 0; i < kChannelColorCount; ++i) {
        // A short list is filled up from the defaults: with 12 stored texts, channels 12 to 14
        // take theirs here. Entries past the fifteenth are not read.
        const QString text = i < texts.size() ? texts[i] : TIniHandler::defaultChannelColor(i);
        if (const auto c = StringToColor(text)) {
            m_colors[i] = *c;
            continue;
        }
        TLogFile::getInstance().addEvent(
            catCore, lError,
            QStringLiteral("channel colour %1: \"%2\" is no colour, using the default").arg(i).arg(text));
        m_colors[i] = StringToColor(TIniHandler::defaultChannelColor(i)).value_or(QColor(Qt::black));
    }
}

QColor T_Color_Manager::color(int channel) const
{
    return validChannel(channel) ? m_colors[channel] : QColor(Qt::black);
}

void T_Color_Manager::set_color(int channel, const QColor& c)
{
    if (!validChannel(channel))
        return;
    m_colors[channel] = c;
    TIniHandler::getInstance().gsm_channel_color(channel, ColorToString(c));
}

void T_Color_Manager::save_ch_colors()
{
    QStringList texts;
    for (const QColor& c : m_colors)
        texts << ColorToString(c);
    TIniHandler::getInstance().gsm_channel_colors(texts);
}
