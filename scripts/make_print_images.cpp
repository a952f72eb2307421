// Draws the pictures of the windows into img/ (the icon logger.ico too; the
// build copies it beside the programs):
//   g++ -std=c++20 -fPIC make_print_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk && QT_QPA_PLATFORM=offscreen /tmp/mk ../img
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

static QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::white);
    return img;
}

// A flow formula: the text and a raised, smaller exponent, in the largest
// size up to 13 pt that leaves a margin on every side of the picture.
static void formula(const QString& dir, const char* name, const QString& text, const QString& exponent)
{
    QImage img = canvas(260, 40);
    constexpr int margin = 6;
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int size = 13; size >= 6; --size) {
        const QFont font(QStringLiteral("DejaVu Serif"), size);
        QFont small = font;
        small.setPointSizeF(size * 0.7);
        const QFontMetrics fm(font), fs(small);
        const int width = fm.horizontalAdvance(text) + fs.horizontalAdvance(exponent) + 1;
        const int raise = fm.ascent() / 2;
        const int height = fm.ascent() + fm.descent() + raise / 2;
        if (size > 6 && (width > img.width() - 2 * margin || height > img.height() - 2 * margin))
            continue;
        const int x = (img.width() - width) / 2;
        const int base = (img.height() + height) / 2 - fm.descent();
        p.setFont(font);
        p.drawText(x, base, text);
        p.setFont(small);
        p.drawText(x + fm.horizontalAdvance(text) + 1, base - raise, exponent);
        break;
    }
    p.end();
    img.save(dir + QLatin1Char('/') + QLatin1String(name), "BMP");
}

// A water-level formula: prefix, the water column p·10⁵ / (ρ·g) as a fraction, suffix.
static void columnFormula(const QString& dir, const char* name, const QString& prefix, const QString& suffix)
{
    QImage img = canvas(280, 56);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font(QStringLiteral("DejaVu Serif"), 12);
    p.setFont(font);
    const QFontMetrics fm(font);
    const QString top = QStringLiteral("p · 10⁵"), bottom = QStringLiteral("ρ · g");
    const int fraction = std::max(fm.horizontalAdvance(top), fm.horizontalAdvance(bottom)) + 6;
    const int width = fm.horizontalAdvance(prefix) + fraction + fm.horizontalAdvance(suffix);
    int x = (img.width() - width) / 2;
    const int mid = img.height() / 2, base = mid + fm.ascent() / 2 - 2;
    p.drawText(x, base, prefix);
    x += fm.horizontalAdvance(prefix);
    p.drawLine(x + 1, mid, x + fraction - 1, mid);
    p.drawText(QRect(x, mid - fm.height() - 1, fraction, fm.height()), Qt::AlignHCenter | Qt::AlignBottom, top);
    p.drawText(QRect(x, mid + 2, fraction, fm.height()), Qt::AlignHCenter | Qt::AlignTop, bottom);
    p.drawText(x + fraction, base, suffix);
    p.end();
    img.save(dir + QLatin1Char('/') + QLatin1String(name), "BMP");
}

// A length between two heights: a line with arrow heads and its letter beside it.
static void length(QPainter& p, int x, int y1, int y2, const QString& letter, const QColor& colour, int width, int side)
{
    p.setPen(QPen(colour, width));
    p.setBrush(colour);
    p.drawLine(x, y1 + 4, x, y2 - 4);
    p.drawPolygon(QPolygon({QPoint(x, y1), QPoint(x - 4, y1 + 9), QPoint(x + 4, y1 + 9)}));
    p.drawPolygon(QPolygon({QPoint(x, y2), QPoint(x - 4, y2 - 9), QPoint(x + 4, y2 - 9)}));
    QFont f(QStringLiteral("DejaVu Sans"), 10, QFont::Bold);
    p.setFont(f);
    const int mid = (y1 + y2) / 2;
    p.drawText(QRect(side < 0 ? x - 20 : x + 4, mid - 9, 16, 18), Qt::AlignCenter, letter);
}

// The well schema (261 x 342): a logger hanging on its cable in a well, with
// or without the air-pressure sensor at the top, and the measured length
// (E: water above the sensor, F: depth to water, G: height above sea level)
// in red. The windows write "Reference Level" at (30, 31), "Water Surface" at
// (170, 178) and "Sea Level" at (30, 301) over the picture, so the lines lie
// just below those places.
static void wellSchema(const QString& dir, bool airSensor, char measured)
{
    constexpr int reference = 50, ground = 70, surface = 196, sensor = 290, bottom = 306, sea = 322;
    constexpr int wellLeft = 96, wellRight = 134;
    QImage img = canvas(261, 342);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // soil, wet below the water surface
    p.fillRect(0, ground, 261, surface - ground, QColor(236, 222, 192));
    p.fillRect(0, surface, 261, 342 - surface, QColor(214, 226, 236));
    // the casing, open at the top, with its water
    p.fillRect(wellLeft, reference, wellRight - wellLeft, bottom - reference, Qt::white);
    p.fillRect(wellLeft + 4, surface, wellRight - wellLeft - 8, bottom - surface, QColor(150, 200, 250));
    p.setPen(QPen(Qt::darkGray, 4));
    p.drawLine(wellLeft + 2, reference, wellLeft + 2, bottom);
    p.drawLine(wellRight - 2, reference, wellRight - 2, bottom);
    p.drawLine(wellLeft, bottom, wellRight, bottom);
    // the levels
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawLine(4, reference, 257, reference);
    p.setPen(QPen(QColor(0, 0, 200), 2));
    p.drawLine(wellLeft + 4, surface, wellRight - 4, surface);
    p.setPen(QPen(QColor(0, 0, 200), 1, Qt::DashLine));
    p.drawLine(4, surface, wellLeft, surface);
    p.drawLine(wellRight, surface, 257, surface);
    p.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
    p.drawLine(4, sea, 257, sea);
    // cable, logger and its sensor(s)
    const int mid = (wellLeft + wellRight) / 2;
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(mid, reference + (airSensor ? 16 : 2), mid, sensor - 44);
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(QRect(mid - 6, sensor - 44, 12, 40), 3, 3);
    p.setBrush(Qt::black);
    p.drawRect(QRect(mid - 4, sensor - 4, 8, 4));
    QFont small(QStringLiteral("DejaVu Sans"), 7);
    p.setFont(small);
    p.drawText(QPoint(wellRight + 3, sensor + 3), QStringLiteral("P1"));
    if (airSensor) {
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRect(mid - 9, reference + 2, 18, 14));
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(mid, reference + 9), 3, 3);
        p.drawText(QPoint(wellRight + 3, reference + 14), QStringLiteral("P2"));
    } else {
        p.drawLine(mid - 8, reference + 2, mid + 8, reference + 2); // the cable's hanger
    }
    // the installation lengths, and the one measured
    p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    p.drawLine(70, sensor, 174, sensor);
    const QColor red(220, 0, 0);
    length(p, 14, reference, sea, QStringLiteral("A"), Qt::black, 1, 1);
    length(p, 78, reference, sensor, QStringLiteral("B"), Qt::black, 1, -1);
    if (measured == 'E')
        length(p, 158, surface, sensor, QStringLiteral("E"), red, 2, 1);
    else if (measured == 'F')
        length(p, 158, reference, surface, QStringLiteral("F"), red, 2, 1);
    else
        length(p, 226, surface, sea, QStringLiteral("G"), red, 2, 1);
    p.end();
    img.save(dir + QStringLiteral("/WL%1_%2.bmp").arg(airSensor ? 1 : 2).arg(QChar(measured)), "BMP");
}

static void save(const QImage& img, const QString& dir, const char* name)
{
    img.save(dir + QLatin1Char('/') + QLatin1String(name), "BMP");
}

// A small trigger picture (80 x 30): a measured series passing the dashed
// level of a value; the thick part is what the logger records.
// rising: the series crosses upwards; recordAfter: thick after the crossing.
static void trigger(const QString& dir, const char* name, const QString& value, const QColor& level, bool rising,
                    bool recordAfter)
{
    QImage img = canvas(80, 30);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr int lineY = 15, cross = 44;
    p.setPen(QPen(level, 1, Qt::DashLine));
    p.drawLine(14, lineY, 78, lineY);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 7, QFont::Bold));
    p.setPen(level);
    p.drawText(QRect(0, lineY - 8, 12, 16), Qt::AlignCenter, value);
    auto y = [&](double x) { return lineY + (rising ? 1 : -1) * (cross - x) * 0.3; };
    QPainterPath before, after;
    before.moveTo(16, y(16));
    for (int x = 17; x <= cross; ++x)
        before.lineTo(x, y(x) + 1.2 * std::sin(x * 0.4));
    after.moveTo(cross, y(cross));
    for (int x = cross + 1; x <= 76; ++x)
        after.lineTo(x, std::clamp(y(x) + 1.2 * std::sin(x * 0.4), 3.0, 27.0));
    p.setPen(QPen(QColor(0, 60, 160), recordAfter ? 1 : 3));
    p.drawPath(before);
    p.setPen(QPen(QColor(0, 60, 160), recordAfter ? 3 : 1));
    p.drawPath(after);
    p.end();
    save(img, dir, name);
}

// The delta trigger: a step in the series larger than value 1 is saved.
static void deltaTrigger(const QString& dir, const char* name)
{
    QImage img = canvas(80, 30);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 60, 160), 1));
    p.drawPolyline(QPolygon({QPoint(4, 22), QPoint(20, 21), QPoint(34, 22), QPoint(40, 8), QPoint(58, 9), QPoint(76, 8)}));
    p.setBrush(QColor(0, 60, 160));
    for (const QPoint pt : {QPoint(34, 22), QPoint(40, 8)})
        p.drawEllipse(pt, 2, 2);
    p.setPen(QPen(Qt::darkGreen, 1));
    p.drawLine(48, 22, 48, 10);
    p.drawLine(46, 12, 48, 9);
    p.drawLine(50, 12, 48, 9);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 7, QFont::Bold));
    p.drawText(QRect(50, 14, 30, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Δ > 1"));
    p.end();
    save(img, dir, name);
}

// A 16 x 16 list mark: a coloured square with a darker border.
static void colourMark(const QString& dir, const char* name, const QColor& colour)
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawRect(3, 3, 9, 9);
    p.end();
    save(img, dir, name);
}

// A 16 x 16 sort mark: a grey triangle pointing up (ascending) or down.
static void sortMark(const QString& dir, const char* name, bool up)
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    p.drawPolygon(up ? QPolygon({QPoint(8, 4), QPoint(13, 11), QPoint(3, 11)})
                     : QPolygon({QPoint(3, 5), QPoint(13, 5), QPoint(8, 12)}));
    p.end();
    save(img, dir, name);
}

// A logger: a grey cylinder with its cable, drawn into rect.
static void logger(QPainter& p, const QRect& body)
{
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(body.center().x(), 0, body.center().x(), body.top());
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0, QColor(110, 110, 110));
    shade.setColorAt(0.4, QColor(200, 200, 200));
    shade.setColorAt(1, QColor(80, 80, 80));
    p.setBrush(shade);
    p.drawRoundedRect(body, 3, 3);
    p.setBrush(Qt::black);
    p.drawRect(QRect(body.left() + 2, body.bottom() - 2, body.width() - 4, 3));
}

static void windowPictures(const QString& dir)
{
    // The hover picture of the picture buttons: a light frame the button's
    // glyph shows through; it is stretched to the button.
    {
        QImage img = canvas(56, 56);
        img.fill(QColor(239, 239, 239)); // the panel's grey outside the round corners
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient glow(0, 0, 0, 56);
        glow.setColorAt(0, QColor(255, 250, 235));
        glow.setColorAt(1, QColor(255, 236, 190));
        p.setBrush(glow);
        p.setPen(QPen(QColor(200, 160, 80), 2));
        p.drawRoundedRect(QRectF(1, 1, 54, 54), 6, 6);
        p.end();
        save(img, dir, "btn1.bmp");
    }
    // The schema button of the water-level calculations: a well with water.
    {
        QImage img = canvas(16, 16);
        QPainter p(&img);
        p.fillRect(4, 8, 8, 7, QColor(120, 180, 240));
        p.setPen(QPen(Qt::darkGray, 1));
        p.drawPolyline(QPolygon({QPoint(3, 1), QPoint(3, 15), QPoint(12, 15), QPoint(12, 1)}));
        p.setPen(QPen(QColor(0, 0, 200), 1));
        p.drawLine(4, 8, 11, 8);
        p.setPen(QPen(QColor(220, 0, 0), 1));
        p.drawLine(14, 3, 14, 14);
        p.end();
        save(img, dir, "WL.bmp");
    }
    // The units dialog: a logger with its units, or a chart for the viewer.
    {
        QImage img = canvas(48, 48);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        logger(p, QRect(8, 8, 12, 34));
        p.setPen(QColor(0, 60, 160));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 8, QFont::Bold));
        p.drawText(QRect(22, 6, 26, 14), Qt::AlignCenter, QStringLiteral("bar"));
        p.drawText(QRect(22, 19, 26, 14), Qt::AlignCenter, QStringLiteral("°C"));
        p.drawText(QRect(22, 32, 26, 14), Qt::AlignCenter, QStringLiteral("m"));
        p.end();
        save(img, dir, "logger_pgm.bmp");
    }
    {
        QImage img = canvas(48, 48);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(QColor(245, 245, 245));
        p.drawRect(3, 5, 41, 37);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(9, 10, 9, 36);
        p.drawLine(9, 36, 40, 36);
        QPainterPath series;
        series.moveTo(10, 30);
        for (int x = 11; x <= 39; ++x)
            series.lineTo(x, 23 - 9 * std::sin((x - 10) / 29.0 * 5.5));
        p.setPen(QPen(QColor(0, 60, 160), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(series);
        p.end();
        save(img, dir, "viewer.bmp");
    }
    // The trigger pictures of the event types.
    trigger(dir, "1_A.bmp", QStringLiteral("1"), Qt::darkGreen, true, true);
    trigger(dir, "1_B.bmp", QStringLiteral("2"), Qt::red, false, false);
    deltaTrigger(dir, "2.bmp");
    trigger(dir, "3.bmp", QStringLiteral("1"), Qt::darkGreen, true, true);
    trigger(dir, "4.bmp", QStringLiteral("1"), Qt::darkGreen, false, true);
    // The marks of the write confirmation: air pressure, water, the three values.
    // The first two stand on the light green of the list's title rows.
    const QColor titleRow(225, 255, 196);
    {
        QImage img = canvas(16, 16);
        img.fill(titleRow);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(110, 130, 150), 1.5));
        for (int y : {4, 8, 12}) {
            QPainterPath wind;
            wind.moveTo(2, y);
            wind.cubicTo(6, y - 3, 9, y + 3, 14, y);
            p.drawPath(wind);
        }
        p.end();
        save(img, dir, "air.bmp");
    }
    {
        QImage img = canvas(16, 16);
        img.fill(titleRow);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath drop;
        drop.moveTo(8, 1);
        drop.cubicTo(10, 6, 13, 8, 13, 10.5);
        drop.arcTo(QRectF(3, 6, 10, 9), 0, -180);
        drop.cubicTo(3, 8, 6, 6, 8, 1);
        p.setPen(QColor(0, 70, 170));
        p.setBrush(QColor(60, 140, 230));
        p.drawPath(drop);
        p.end();
        save(img, dir, "water.bmp");
    }
    colourMark(dir, "red.bmp", Qt::red);
    colourMark(dir, "green.bmp", QColor(0, 170, 0));
    colourMark(dir, "blue.bmp", Qt::blue);
    // The data window: sort marks and the arrow beside the selected row.
    sortMark(dir, "asc.bmp", true);
    sortMark(dir, "desc.bmp", false);
    {
        QImage img = canvas(16, 16);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 60, 160));
        p.drawPolygon(QPolygon({QPoint(2, 6), QPoint(8, 6), QPoint(8, 2), QPoint(14, 8), QPoint(8, 14), QPoint(8, 10),
                                QPoint(2, 10)}));
        p.end();
        save(img, dir, "cursor.bmp");
    }
    // The icon of the data files: a logger.
    {
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        logger(p, QRect(10, 6, 12, 24));
        p.end();
        img.save(dir + QStringLiteral("/logger.ico"), "ICO");
    }
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    formula(dir, "poleni_formula.bmp", QStringLiteral("Q = 2/3 · μ · √(2g) · b · h"), QStringLiteral("1.5"));
    formula(dir, "thomson_formula.bmp", QStringLiteral("Q = 8/15 · μ · tan(Θ/2) · √(2g) · h"), QStringLiteral("2.5"));
    formula(dir, "venturi_formula.bmp", QStringLiteral("Q = μ · b · h"), QStringLiteral("1.5"));
    // The three water-level conversions (p: pressure in bar, ρ: density, g: gravity).
    columnFormula(dir, "wl_formula_E.bmp", QStringLiteral("E = "), QStringLiteral(" + offset"));
    columnFormula(dir, "wl_formula_F.bmp", QStringLiteral("F = B − "), QStringLiteral(" + offset"));
    columnFormula(dir, "wl_formula_G.bmp", QStringLiteral("G = A − (B − "), QStringLiteral(") + offset"));

    // The trigger pictures: a water level rising past value 1 (on), falling
    // past value 2 (off), and the calculation threshold value 3.
    const double levels[3] = {0.3, 0.6, 0.45}; // value 2, value 1, value 3 as share of the height
    const QColor marks[3] = {Qt::red, Qt::green, Qt::blue};
    for (int n = 1; n <= 7; ++n) {
        QImage img = canvas(249, 137);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath water;
        water.moveTo(10, 120);
        for (int x = 10; x <= 240; ++x)
            water.lineTo(x, 120 - 90 * (0.5 + 0.45 * std::sin((x - 10) / 230.0 * 6.283 - 1.2)));
        p.setPen(QPen(Qt::darkBlue, 2));
        p.drawPath(water);
        const int marked = n <= 3 ? 0 : n <= 5 ? 1 : 2;
        for (int v = 0; v < 3; ++v) {
            const int y = int(120 - 90 * levels[v]);
            p.setPen(QPen(marks[v], v == marked ? 3 : 1, v == marked ? Qt::SolidLine : Qt::DashLine));
            p.drawLine(10, y, 240, y);
        }
        // a cursor walking along the series
        const int x = 10 + (n - 1) * 230 / 6;
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(x, 10, x, 125);
        p.end();
        img.save(dir + QStringLiteral("/overstort_000%1.bmp").arg(n), "BMP");
    }
    // the form-factor classes: weir crest shapes
    for (int k = 1; k <= 6; ++k) {
        QImage img = canvas(97, 105);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(180, 180, 180));
        p.setPen(Qt::black);
        QPolygon crest;
        crest << QPoint(20, 100) << QPoint(20, 40 + k * 3) << QPoint(40 + k * 4, 35) << QPoint(77, 100);
        p.drawPolygon(crest);
        p.drawText(QRect(0, 2, 97, 20), Qt::AlignCenter, QString::number(k));
        p.end();
        img.save(dir + QStringLiteral("/formfactor_%1.bmp").arg(k), "BMP");
    }
    for (bool airSensor : {true, false})
        for (char measured : {'E', 'F', 'G'})
            wellSchema(dir, airSensor, measured);
    QImage missing = canvas(100, 80);
    QPainter p(&missing);
    p.setPen(QPen(Qt::red, 3));
    p.drawLine(10, 10, 90, 70);
    p.drawLine(90, 10, 10, 70);
    p.end();
    missing.save(dir + QStringLiteral("/image_not_found.bmp"), "BMP");
    windowPictures(dir);
    return 0;
}
