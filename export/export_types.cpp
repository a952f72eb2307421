/*
 * Holds the constant table of export formats and looks up a format's row, names the encodings and
 * reads switch values out of a text.
 */
#include "export_types.h"

#include <array>

namespace {
constexpr char kSeparator[] = "<?separ>";

// Rows must stand in the order of the TFormat ordinals: the lookup goes by position and does not
// compare the format field, so a misplaced row would give another format's extension and folder.
const std::array<T_Format_Spec, kFormatCount> kSpecs{{
    {f_XLS, ".XLS", IniKeys::XL_Dir, "xl_output_format", "Output Format = XL", "XL"},
    {f_XL, ".XL", IniKeys::XL_Dir, "xl_output_format", "Output Format = XL", "XL"},
    {f_CSV1, ".CSV", IniKeys::CSV1_Dir, "csv1_output_format", "Output Format = CSV1", "CSV1"},
    {f_CSV2, ".CSV", IniKeys::CSV2_Dir, "csv2_output_format", "Output Format = CSV2", "CSV2"},
    {f_XML, ".XML", IniKeys::XML_Dir, "XML_output_format", "Output Format = XML for Delft FEWS", "XML"},
    {f_Hydras, ".TXT", IniKeys::HYD_Dir, "hydras_output_format", "Output Format = TXT for HYDRAS 3", "HYD"},
    {f_TNO, ".TUF", IniKeys::TNO_Dir, "TNO_output_format", "Output Format = TNO", "TNO"},
    {f_Wiski, ".ZRX", IniKeys::WSK_Dir, "WISKI_output_format", "Output Format = ZRXP2.2 for WISKI", "WSK"},
    {f_BNA, ".TXT", IniKeys::BNA_Dir, "bna_output_format", "Output Format = TXT for BNA", "BNA"},
    {f_GWBase, ".ASC", IniKeys::GWBase_Dir, "GWBASE_output_format", "Output Format = ASC for GWBase", nullptr},
    {f_AquaInfo, ".ASC", IniKeys::AquaInfo_Dir, nullptr, nullptr, nullptr},
}};
} // namespace

const T_Format_Spec& format_spec(TFormat f)
{
    return kSpecs[static_cast<std::size_t>(f)];
}

QString codec_name(T_Codierung c)
{
    switch (c) {
    case ASCII:
        return QStringLiteral("ASCII");
    case UTF_8:
        return QStringLiteral("UTF-8");
    case UTF_16:
        break;
    }
    return QStringLiteral("UTF-16");
}

QString get_switch_value(const QString& text, const QString& switch_)
{
    // A plain, case-sensitive search, so the switch text should not occur earlier inside another
    // name or value. In "A=1<?separ>B=2", "A=" gives "1", and "B=" gives "2" because no separator
    // follows it.
    const qsizetype at = text.indexOf(switch_);
    if (at < 0)
        return {};
    const QString rest = text.mid(at + switch_.size());
    const qsizetype end = rest.indexOf(QLatin1String(kSeparator));
    return end < 0 ? rest : rest.left(end);
}
