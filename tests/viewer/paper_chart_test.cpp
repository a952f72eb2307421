// The legend of the chart as it goes to paper: every series' entry whole
// and readable beneath the plot.

#include "viewer/paper_chart.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

QStringList titles_of(int n)
{
    QStringList t;
    for (int i = 0; i < n; ++i)
        t << QStringLiteral("P1 [bar] 70%1_1_2026_12_01 r%1.WZ5").arg(i, 2, 10, QLatin1Char('0'));
    return t;
}

} // namespace

// Every title whole in a cell of its own inside the picture, the type no
// smaller than the least, the rows beneath the plot.
TEST(PaperLegend, EveryTitleWholeInACellOfItsOwnBeneathThePlot)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    const QSize picture(1000, 600);
    for (int n : {3, 12, 60, 120}) {
        SCOPED_TRACE(n);
        const QStringList titles = titles_of(n);
        const viewer::PaperLegend paper = viewer::paper_legend(titles, font, picture);
        ASSERT_EQ(int(paper.cells.size()), n);
        EXPECT_GE(paper.font.pixelSize(), viewer::kLeastPaperLegendPixels);
        EXPECT_LE(paper.font.pixelSize(), 13);
        EXPECT_GT(paper.area.top(), 0);
        EXPECT_LE(paper.area.height(), picture.height() / 3.0 + 0.5);
        const QFontMetricsF fm(paper.font);
        for (int i = 0; i < n; ++i) {
            const QRectF c = paper.cells[std::size_t(i)];
            EXPECT_TRUE(QRectF(QPointF(0, 0), picture).contains(c)) << i;
            EXPECT_GE(c.top(), paper.area.top());
            EXPECT_GE(c.width() - paper.icon.width(), fm.horizontalAdvance(titles[i])) << i;
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(c.intersects(paper.cells[std::size_t(j)])) << i << " and " << j;
        }
    }
    EXPECT_TRUE(viewer::paper_legend({}, font, picture).cells.empty());
}
