// The water-level page's pictures: the weir class, the formula and the well schema.
#include "programming_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

// The pages read pictures from the test's program folder, while the expected ones come from the
// source tree. A picture that a test does not copy is therefore a missing file to the pages.
class WaterLevelPictures : public ProgrammingPages {
protected:
    // The program folder gets the named pictures of the project's img/.
    void copyPictures(const QStringList& files)
    {
        const QString img = config.programFolder + QStringLiteral("/img/");
        QDir().mkpath(img);
        // QFile::copy does not overwrite, so a name listed twice fails. A failed ASSERT leaves
        // only this helper; the calling test goes on.
        for (const QString& f : files)
            ASSERT_TRUE(QFile::copy(QStringLiteral(QUARLO_SOURCE_DIR "/img/") + f, img + f)) << f.toStdString();
    }
    static QSize fileSize(const QString& file) { return QImage(QStringLiteral(QUARLO_SOURCE_DIR "/img/") + file).size(); }
    QPixmap shown(const char* label) { return find<QLabel>(label)->pixmap(); }
    // The label shows exactly the picture of the file.
    bool shows(const char* label, const QString& file)
    {
        // Both sides are brought to RGB32, so a difference in pixel format alone does not count.
        // The null check is needed because two null images compare equal: an unreadable file would
        // otherwise match an empty label.
        const QImage expected = QImage(QStringLiteral(QUARLO_SOURCE_DIR "/img/") + file).convertToFormat(QImage::Format_RGB32);
        return !expected.isNull() && shown(label).toImage().convertToFormat(QImage::Format_RGB32) == expected;
    }
    void chooseConversion(int i)
    {
        // setCurrentIndex emits no change signal when the index stays the same, so the handler is
        // called directly and runs in that case too.
        find<QComboBox>("conversion_combo")->setCurrentIndex(i);
        pages->conversion_comboChange();
    }
};

TEST_F(WaterLevelPictures, FormFactorClassShowsItsWeirAndNoneBelowClassOne)
{
    copyPictures({QStringLiteral("formfactor_3.bmp"), QStringLiteral("formfactor_6.bmp")});
    auto* combo = find<QComboBox>("formfactor_combo");
    for (int cls : {3, 6}) {
        combo->setCurrentIndex(cls);
        pages->formfactor_comboChange();
        ASSERT_FALSE(shown("form_Image").isNull()) << cls;
        EXPECT_EQ(shown("form_Image").size(), fileSize(QStringLiteral("formfactor_%1.bmp").arg(cls)));
    }
    // the white around the weir is see-through; the weir itself is not
    const QBitmap mask = shown("form_Image").mask();
    ASSERT_FALSE(mask.isNull());
    // The loop ended on class 6, so this is the mask of that picture. In a mask, index 0 is a
    // transparent pixel and 1 an opaque one.
    EXPECT_EQ(mask.toImage().pixelIndex(1, 1), 0);
    EXPECT_NE(mask.toImage().pixelIndex(30, 90), 0);

    combo->setCurrentIndex(0);
    pages->formfactor_comboChange();
    EXPECT_TRUE(shown("form_Image").isNull());
    pages->show_form_factor(-1, false);
    EXPECT_TRUE(shown("form_Image").isNull());
    // a class whose file is missing leaves the picture empty
    pages->show_form_factor(2, true);
    EXPECT_TRUE(shown("form_Image").isNull());
    // The missing picture does not hold back the number: class 2 still shows its factor 0.87, with
    // the user's decimal separator.
    EXPECT_EQ(find<QLineEdit>("form_factor_ed")->text(), QStringLiteral("0") + FormatSettings().DecimalSeparator + "87");
}

TEST_F(WaterLevelPictures, ConversionShowsItsFormulaAndAMissingFileLeavesItEmpty)
{
    const QStringList formulas{QStringLiteral("wl_formula_E.bmp"), QStringLiteral("wl_formula_F.bmp"),
                               QStringLiteral("wl_formula_G.bmp")};
    copyPictures(formulas);
    // The combo's index picks the formula of the same place in the list: 0 is E, 1 is F and 2 is
    // G.
    for (int i : {2, 0, 1}) {
        chooseConversion(i);
        EXPECT_TRUE(shows("formula_img", formulas[i])) << i;
    }
    // The loop ended on index 1, so the picture of F is showing; choosing 2 without its file must
    // clear it, not leave it standing.
    QFile::remove(config.programFolder + QStringLiteral("/img/wl_formula_G.bmp"));
    chooseConversion(2);
    EXPECT_TRUE(shown("formula_img").isNull());
    // isHidden tells the widget's own state, which holds even if its window is not on the screen,
    // where isVisible would be false.
    EXPECT_FALSE(find<QWidget>("standard_WL_group")->isHidden());
}

TEST_F(WaterLevelPictures, SchemaFollowsTheAirPressureChannelAndTheConversion)
{
    // WL2_F.bmp is left out on purpose for the last case below.
    copyPictures({QStringLiteral("WL1_E.bmp"), QStringLiteral("WL1_F.bmp"), QStringLiteral("WL1_G.bmp"),
                  QStringLiteral("WL2_E.bmp"), QStringLiteral("WL2_G.bmp")});
    // Bit 0x4 chooses between WL1 (0x0007 has it) and WL2 (0x0003 does not); the conversion gives
    // the letter, where 3 shares E with 0.
    const struct {
        std::uint16_t available;
        int conversion;
        const char* file; // nullptr: no picture (its file is missing)
    } cases[] = {{0x0007, 0, "WL1_E.bmp"}, {0x0007, 1, "WL1_F.bmp"}, {0x0007, 2, "WL1_G.bmp"},
                 {0x0007, 3, "WL1_E.bmp"}, {0x0003, 0, "WL2_E.bmp"}, {0x0003, 2, "WL2_G.bmp"},
                 {0x0003, 3, "WL2_E.bmp"}, {0x0003, 1, nullptr}};
    for (const auto& c : cases) {
        connectDevice(5, 8, c.available);
        T_ChannelListObserver::getInstance()._Device(&device());
        pages->show_wl_schema_picture();
        EXPECT_EQ(pages->f_is_wez_40AB, (c.available & 0x4) != 0);
        chooseConversion(c.conversion);
        if (c.file)
            EXPECT_TRUE(shows("wl_img", QLatin1String(c.file))) << c.file;
        else
            EXPECT_TRUE(shown("wl_img").isNull()) << c.conversion;
    }
    // the levels are named over the picture, just above its lines
    EXPECT_EQ(find<QLabel>("Water_Surface_lbl")->parentWidget(), find<QLabel>("wl_img"));
    // pos() counts from the parent's top left corner, not from the page. The last case left no
    // picture, so the label keeps its place without one.
    EXPECT_EQ(find<QLabel>("sea_level_lbl")->pos(), QPoint(30, 301));
}

} // namespace
