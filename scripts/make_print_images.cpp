// Draws the pictures of the printing and flow windows into img/:
//   g++ -std=c++20 -fPIC make_print_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk && QT_QPA_PLATFORM=offscreen /tmp/mk ../img
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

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

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    formula(dir, "poleni_formula.bmp", QStringLiteral("Q = 2/3 · μ · √(2g) · b · h^(3/2)"));
    formula(dir, "thomson_formula.bmp", QStringLiteral("Q = 8/15 · μ · tan(Θ/2) · √(2g) · h^(5/2)"));
    formula(dir, "venturi_formula.bmp", QStringLiteral("Q = μ · b · h^(3/2)"));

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
    QImage missing = canvas(100, 80);
    QPainter p(&missing);
    p.setPen(QPen(Qt::red, 3));
    p.drawLine(10, 10, 90, 70);
    p.drawLine(90, 10, 10, 70);
    p.end();
    missing.save(dir + QStringLiteral("/image_not_found.bmp"), "BMP");
    return 0;
}
