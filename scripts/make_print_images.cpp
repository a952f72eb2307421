// Draws the pictures of the printing, flow and water-level windows into img/:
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

static void formula(const QString& dir, const char* name, const QString& text)
{
    QImage img = canvas(260, 40);
    QPainter p(&img);
    p.setFont(QFont(QStringLiteral("DejaVu Serif"), 13));
    p.drawText(img.rect(), Qt::AlignCenter, text);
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

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    formula(dir, "poleni_formula.bmp", QStringLiteral("Q = 2/3 · μ · √(2g) · b · h^(3/2)"));
    formula(dir, "thomson_formula.bmp", QStringLiteral("Q = 8/15 · μ · tan(Θ/2) · √(2g) · h^(5/2)"));
    formula(dir, "venturi_formula.bmp", QStringLiteral("Q = μ · b · h^(3/2)"));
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
    return 0;
}
