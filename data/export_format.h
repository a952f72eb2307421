#pragma once
// The export formats and the tokens by which the catalogue, the conversion
// question and the converter name them.

#include <QString>

#include <array>
#include <optional>

enum TFormat { f_XLS, f_XL, f_CSV1, f_CSV2, f_XML, f_Hydras, f_TNO, f_Wiski, f_BNA, f_GWBase, f_AquaInfo };

inline constexpr std::array<const char*, 11> kFormatTokens = {"XLS", "XL",  "CSV1", "CSV2",   "XML",     "HYD",
                                                              "TNO", "WSK", "BNA",  "GWBASE", "AQUAINFO"};

inline QString format_token(TFormat f)
{
    return QLatin1String(kFormatTokens[static_cast<std::size_t>(f)]);
}

// The format of a token in any letter case; none for an unknown token.
inline std::optional<TFormat> format_from_token(const QString& token)
{
    const QString upper = token.toUpper();
    for (std::size_t i = 0; i < kFormatTokens.size(); ++i)
        if (upper == QLatin1String(kFormatTokens[i]))
            return static_cast<TFormat>(i);
    return std::nullopt;
}
