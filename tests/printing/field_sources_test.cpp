// Where template fields come from: the file list, the chart-marker window
// and the template-structure panel of the page layout.

#include "config_env.h"
#include "common/paste_keys.h"
#include "modal.h"
#include "test_env.h"

#include "data/measurement_list.h"
#include "platform/prompt.h"
#include "printing/file_list.h"
#include "printing/print_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the print form through its own buttons and checks which template field each source puts
// into a text element. The fixture fills the shared measurement list with three recordings, shows
// the form and double-clicks a new text element, so that later insertions land there. The tests
// then work the file list, the marker window or the structure panel. They read the result twice:
// _hidden_text holds the field code, while the box shows the value it stands for. The measurement
// list and the prompt service are global, so both are set before and cleared after each test.
struct Markers : Chart_Marker_Source {
    T_Marker_Captions captions() const override { return {"t1", "v1", "t2", "v2", "dv", "dt"}; }
};

struct FieldSourcesTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the configuration is in place
    // before the form is constructed and outlives it.
    testenv::ScopedConfig config;
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    Tprinting_form form;

    void SetUp() override
    {
        platform::setPromptService(prompts);
        T_Mesured_Data_List::resetInstance();
        const char* names[3] = {"A.wz5", "B.wz5", "C.wz5"};
        for (int i = 0; i < 3; ++i) {
            auto r = std::make_unique<T_MesuredData>();
            r->file_name = QString::fromLatin1(names[i]);
            r->record_number = QString::number(i);
            // A and C are selected, B is not. This makes the row in the file list differ from the
            // index in the measurement list: C is row 1 but index 2.
            r->selected = i != 1;
            r->device_info.SN = 100 + i;
            T_Mesured_Data_List::getInstance().add_measured_data(std::move(r));
        }
        form.show();
        form.add_text_element();
        QWidget* c = form.control("Text_0");
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the double click before it returns, so the element has handled it
        // when the test body starts.
        QApplication::sendEvent(c, &e);
    }
    void TearDown() override
    {
        // The form is a member and still exists here; it is destroyed only after TearDown.
        T_Mesured_Data_List::resetInstance();
        platform::setPromptService(nullptr);
    }
};

} // namespace

TEST_F(FieldSourcesTest, FileListNumbersSelectedRecordingsAndInsertsByListIndex)
{
    // Registered before the click below, because the modal window opens within that click; the
    // handler has to close it for the test to go on.
    testenv::onNextModal([](QWidget* w) {
        ASSERT_TRUE(w->findChild<QLineEdit*>("name_0"));
        EXPECT_EQ(w->findChild<QLineEdit*>("name_0")->text(), "A.wz5");
        EXPECT_EQ(w->findChild<QLineEdit*>("name_1")->text(), "C.wz5");
        // B gets no row, and the rows are numbered without a gap for it.
        EXPECT_FALSE(w->findChild<QLineEdit*>("name_2"));
        QTest::mouseClick(w->findChild<QPushButton*>("name_btn_1"), Qt::LeftButton);
        w->close();
    });
    QTest::mouseClick(form.findChild<QToolButton*>("text_filelist_btn"), Qt::LeftButton);
    // Row 1 was clicked, yet the field carries 2, the index of C in the whole measurement list. A
    // field with the row number would name B.
    EXPECT_EQ(form.elements()[0]->_hidden_text, "%template_filename=2;");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(form.control("Text_0"))->toPlainText(), "C.wz5");
}

TEST_F(FieldSourcesTest, ExpandedEntryInsertsTheSerialAndShowsNoManualReadings)
{
    Tfilelist_Form& list = form.file_list();
    QString inserted;
    // The tests that fill the list directly call init() before generate_file_list().
    list.init();
    list.generate_file_list();
    QWidget* header = list.findChild<QWidget*>("file_0");
    ASSERT_TRUE(header);
    QTest::mouseClick(header, Qt::LeftButton);
    QWidget* detail = list.findChild<QWidget*>("expand_0");
    ASSERT_TRUE(detail);
    QTest::mouseClick(detail, Qt::LeftButton);
    EXPECT_EQ(list.act_sel(), 0);
    // The recordings of SetUp carry no manual readings, so the title shows this message instead.
    EXPECT_EQ(list.findChild<QLabel*>("meas_title")->text(), "No User Mesuerements found in file");
    QTest::mouseClick(list.findChild<QPushButton*>("serial_btn_0"), Qt::LeftButton);
    // The 0 is the list index of A, not its serial number, which is 100.
    EXPECT_EQ(form.elements()[0]->_hidden_text, "%template_serial=0;");
}

TEST_F(FieldSourcesTest, MarkerButtonsShowOnlyWithAMarkerBoxAndInsertTheirFields)
{
    // isVisibleTo asks whether the button would show with the form, so the result does not depend
    // on the form being on screen.
    EXPECT_FALSE(form.findChild<QToolButton*>("text_marker_btn")->isVisibleTo(&form));
    Markers markers;
    form.set_chart_marker_box(&markers);
    EXPECT_TRUE(form.findChild<QToolButton*>("text_marker_btn")->isVisibleTo(&form));
    testenv::onNextModal([](QWidget* w) {
        // The window has its own order: row 4 shows dt, although captions() gives dt last, after
        // dv.
        EXPECT_EQ(w->findChild<QLabel*>("value_4")->text(), "dt");
        QTest::mouseClick(w->findChild<QPushButton*>("insert_4"), Qt::LeftButton);
        w->close();
    });
    QTest::mouseClick(form.findChild<QToolButton*>("text_marker_btn"), Qt::LeftButton);
    EXPECT_EQ(form.elements()[0]->_hidden_text, "%template_marker_difference_time;");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(form.control("Text_0"))->toPlainText(), "dt");
    // The marker source is a local that dies at the end of this body, before the form does, so the
    // form must let go of it here.
    form.set_chart_marker_box(nullptr);
}

TEST_F(FieldSourcesTest, TemplateStructureListsAndDeletesOneField)
{
    form.insert_template("%template_serial=0;");
    form.insert_template(" mid ");
    form.insert_template("%template_serial=2;");
    form.insert_template(" end");
    form.show_template_structure();
    auto* list = form.findChild<QListWidget*>("template_list");
    // Four pieces were inserted but only the two fields are listed; the plain texts " mid " and "
    // end" are not.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "<SerialNumber>");
    EXPECT_EQ(list->item(1)->text(), "<SerialNumber>");
    // Both entries read alike, so the row alone decides which field goes: row 1 is the one with
    // index 2.
    list->setCurrentRow(1);
    QTest::mouseClick(form.findChild<QToolButton*>("delete_field_btn"), Qt::LeftButton);
    // Only the field's code is cut out. The blank after "mid" and the one before "end" both stay,
    // which gives two blanks in a row.
    EXPECT_EQ(form.findChild<QTextEdit*>("template_view")->toPlainText(), "%template_serial=0; mid  end");
    EXPECT_EQ(list->count(), 1);
    QTest::mouseClick(form.findChild<QPushButton*>("structure_close_btn"), Qt::LeftButton);
    EXPECT_EQ(form.elements()[0]->_hidden_text, "%template_serial=0; mid  end");
}

// Opening an entry far down the list keeps the list where the user scrolled
// it, and the opened entry's captions stand apart, each read whole.
TEST_F(FieldSourcesTest, AnOpenedEntryStaysInViewWithItsCaptionsApart)
{
    // With A and C this makes 19 selected recordings out of 20. Counted without B, as the name
    // boxes are, the rows run from 0 to 18, so 18 is the last.
    for (int i = 3; i < 20; ++i) {
        auto r = std::make_unique<T_MesuredData>();
        r->file_name = QStringLiteral("R%1.wz5").arg(i);
        r->record_number = QString::number(i);
        r->selected = true;
        r->device_info.SN = 100 + i;
        r->device_info.Identity = QStringLiteral("Well %1").arg(i);
        T_Mesured_Data_List::getInstance().add_measured_data(std::move(r));
    }
    Tfilelist_Form& list = form.file_list();
    list.init();
    list.resize(760, 300);
    list.show();
    list.generate_file_list();
    QScrollBar* down = list.findChild<QScrollArea*>("files_box")->verticalScrollBar();
    // Without a scroll range the value would be 0 before and after the click, and the comparison
    // below would prove nothing.
    ASSERT_GT(down->maximum(), 0);
    down->setValue(down->maximum());
    const int scrolled = down->value();
    QTest::mouseClick(list.findChild<QWidget*>("file_18"), Qt::LeftButton);
    ASSERT_TRUE(list.findChild<QWidget*>("expand_18"));
    // Looked up again instead of read through down, so the check does not rely on the old scroll
    // bar outliving the click.
    EXPECT_EQ(list.findChild<QScrollArea*>("files_box")->verticalScrollBar()->value(), scrolled);
    const QLabel* serial = list.findChild<QLabel*>("serial_btn_lbl_18");
    const QLabel* identity = list.findChild<QLabel*>("identity_btn_lbl_18");
    ASSERT_TRUE(serial && identity);
    // A label narrower than its size hint would cut its caption.
    EXPECT_GE(serial->width(), serial->sizeHint().width());
    // geometry() is relative to the parent, so this comparison holds only while both labels share
    // one.
    EXPECT_FALSE(serial->geometry().intersects(identity->geometry()))
        << "serial caption to x " << serial->geometry().right() << ", identity from x " << identity->x();
    list.close();
}

TEST_F(FieldSourcesTest, APasteWithoutTextChangesNoBoxOfTheFileList)
{
    Tfilelist_Form& list = form.file_list();
    list.init();
    list.generate_file_list();
    list.show();
    int editable = 0;
    EXPECT_EQ(testenv::boxesChangedByTextlessPaste(list, editable), QStringList()); // its boxes only show
}
