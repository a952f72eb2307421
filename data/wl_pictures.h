#pragma once
// The water-level pictures and overflow form-factor classes shared by the
// programming page, the wizard, the Water Level Converter and the schema
// windows. Pictures are files in the program's img/ folder; a missing file
// gives an empty picture.

#include "core/FormatSettings.h"
#include "platform/program_folder.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QLabel;
class QScrollArea;
class QWidget;

inline constexpr int kFormFactorClasses = 7; // "-" and I to VI
// Height of water (E), depth to water (F), height above sea level (G), overflow.
inline constexpr int kConversions = 4;

inline QStringList wl_form_factor_items()
{
    return {QStringLiteral("-"),
            QStringLiteral("I   (0,85...0,88)"),
            QStringLiteral("II  (0,87...0,95)"),
            QStringLiteral("III (1,13...1,27)"),
            QStringLiteral("IV  (1,11)"),
            QStringLiteral("V   (1,3)"),
            QStringLiteral("VI  (1,37)")};
}

// The form factor of a class; 0 for class 0 ("-") or an unknown class.
inline double wl_form_factor_value(int cls)
{
    static constexpr double values[kFormFactorClasses] = {0, 0.85, 0.87, 1.13, 1.11, 1.3, 1.37};
    return cls <= 0 || cls >= kFormFactorClasses ? 0.0 : values[cls];
}

// The class's value with the locale's decimal separator; empty for class 0 or an unknown class.
inline QString wl_form_factor_text(int cls)
{
    if (cls <= 0 || cls >= kFormFactorClasses)
        return {};
    return FloatToStr(wl_form_factor_value(cls));
}

// A picture of img/; null when the file is missing or unreadable.
inline QPixmap wl_picture(const QString& file)
{
    return QPixmap(platform::programFolder() + QStringLiteral("/img/") + file);
}

// The class's picture (97 x 105); none for class 0 or an unknown class.
inline QPixmap wl_form_factor_picture(int cls)
{
    if (cls <= 0 || cls >= kFormFactorClasses)
        return {};
    return wl_picture(QStringLiteral("formfactor_%1.bmp").arg(cls));
}

// The formula of conversion 0..2 (height of water, depth to water, height
// above sea level); none for another conversion.
inline QPixmap wl_formula_picture(int conversion)
{
    if (conversion < 0 || conversion > 2)
        return {};
    return wl_picture(QStringLiteral("wl_formula_%1.bmp").arg(QChar(u'E' + conversion)));
}

// The picture with its background colour (the bottom-left pixel) see-through.
inline QPixmap wl_transparent(QPixmap picture)
{
    if (!picture.isNull()) {
        const QImage image = picture.toImage();
        picture.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
    }
    return picture;
}

// The well schemas are drawn 261 x 342.
inline constexpr int kSchemaWidth = 261, kSchemaHeight = 342;

// The well schema of a conversion: with the air-pressure sensor (channel 2)
// the WL1 set, without it the WL2 set; conversion 1 the depth to water (F),
// 2 the height above sea level (G), any other the height of water (E).
QPixmap wl_schema_picture(bool air_sensor, int conversion);

// The white schema panel "wl_img" with the three levels named over the picture
// (labels reference_level_lbl, Water_Surface_lbl in blue, sea_level_lbl).
QLabel* wl_schema_panel(QWidget* parent, const QString& reference, const QString& surface, const QString& sea);
// The panel in a box as wide as the picture that scrolls it up and down.
QScrollArea* wl_schema_scroller(QLabel* panel);
