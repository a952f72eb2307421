#pragma once
// The text formats a recording can be converted into, with the tokens under
// which the catalogue and the settings remember them.

#include <QString>

#include <array>
#include <optional>

enum TFormat { f_XLS, f_XL, f_CSV1, f_CSV2, f_XML, f_Hydras, f_TNO, f_Wiski, f_BNA, f_GWBase, f_AquaInfo };

inline constexpr int kFormatCount = f_AquaInfo + 1;

// Indexed by the format's ordinal.
inline constexpr std::array<const char*, kFormatCount> kFormatTokens{"XLS", "XL",  "CSV1", "CSV2",   "XML",     "HYD",
                                                                     "TNO", "WSK", "BNA",  "GWBASE", "AQUAINFO"};

// The same tokens as the favourite buttons store them; read back without regard to case.
inline constexpr std::array<const char*, kFormatCount> kFavouriteTokens{"XLS", "XL",  "CSV1", "CSV2",   "XML",     "HYD",
                                                                        "TNO", "WSK", "BNA",  "GWBase", "AquaInfo"};

inline QString format_token(TFormat f)
{
    return QString::fromLatin1(kFormatTokens[static_cast<std::size_t>(f)]);
}

// Compared without regard to letter case; nullopt for an unknown token.
inline std::optional<TFormat> format_from_token(const QString& token)
{
    const QString t = token.toUpper();
    for (int i = 0; i < kFormatCount; ++i)
        if (t == QLatin1String(kFormatTokens[static_cast<std::size_t>(i)]))
            return static_cast<TFormat>(i);
    return std::nullopt;
}
