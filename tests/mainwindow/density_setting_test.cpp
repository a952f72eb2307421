// The water density the configuration keeps: the program starts with it on
// its pages and, when it closes, keeps the density last on the pages for the
// next start, whether the user typed it or left the configured one alone.

#include "logger_window.h"

#include "core/FormatSettings.h"
#include "core/YUtils.h"

#include <QAction>
#include <QLineEdit>

namespace {

using namespace loggerwin;

class DensitySetting : public LoggerWindowTest {
protected:
    QLineEdit* density_edit() const { return w->findChild<QLineEdit*>(QStringLiteral("density_ed")); }
    // The density the page shows, read back as a number.
    double shown_density() const
    {
        const std::optional<double> v = YString::TryToFloat(density_edit()->text());
        return v ? *v : -1.0;
    }
};

TEST_F(DensitySetting, TheDensityOnThePagesIsTheOneTheNextStartBeginsWith)
{
    const struct Case {
        const char* name;
        double configured;  // before the first start
        const char* typed;  // on the water-level page of a logger with a water-level set-up; none: no logger
        double kept;        // in the configuration after closing, and on the pages of the next start
    } cases[] = {
        {"no logger, nothing typed", 1020.0, nullptr, 1020.0},
        {"1020 typed over the logger's 1000", 998.2, "1020", 1020.0},
        {"1025.5 typed over the logger's 1000", 1020.0, "1025.5", 1025.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniHandler::getInstance().density(c.configured);
        if (c.typed) {
            Logger own = ordinaryA;
            own.serial = 3200;
            ASSERT_NO_FATAL_FAILURE(start_with_only(own));
            w->findChild<QAction*>(QStringLiteral("WaterLevelConfiguration1"))->trigger();
            QLineEdit* ed = density_edit();
            ASSERT_NE(ed, nullptr);
            ASSERT_TRUE(ed->isVisible());
            EXPECT_DOUBLE_EQ(shown_density(), 1000.0) << "the logger's density";
            QTest::mouseClick(ed, Qt::LeftButton);
            QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(ed, QString::fromLatin1(c.typed).replace(QLatin1Char('.'), FormatSettings().DecimalSeparator));
            QTest::keyClick(ed, Qt::Key_Tab);
        } else {
            start();
            ASSERT_TRUE(waitUntil([&] { return idle(); }));
            ASSERT_NE(density_edit(), nullptr);
            EXPECT_DOUBLE_EQ(shown_density(), c.configured) << density_edit()->text().toStdString();
        }
        close();
        sims.clear();
        ports.clear();
        paths.clear();
        EXPECT_DOUBLE_EQ(TIniHandler::getInstance().density(), c.kept);
        // The next start shows it before any logger is connected.
        start();
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        EXPECT_DOUBLE_EQ(shown_density(), c.kept) << density_edit()->text().toStdString();
        close();
    }
}

} // namespace
