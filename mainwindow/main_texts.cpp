#include "main_texts.h"

#include "QUARLO_MAIN.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace main_texts {

void rename_gui(Tmain_Form& f)
{
    f.setWindowTitle(QStringLiteral("Quarlo ") + main_const::version);
    struct Caption {
        QWidget* page;
        const char* key;
        const char* def;
    };
    const Caption pages[] = {{f.wizard_tab, "Wizzard", "Wizzard"},
                             {f.read_Tab, "Read Data", "Read Data"},
                             {f.write_Tab, "Programming", "Programming"},
                             {f.dummy_viewer_sheet, "Chart Viewer", "Chart Viewer"}};
    for (const Caption& c : pages)
        f.mainPageControl->setTabText(f.mainPageControl->indexOf(c.page), tr_(c.key, c.def));
    struct Button {
        QPushButton* button;
        const char* key;
        const char* def;
    };
    const Button buttons[] = {{f.scan_button, "scan_button", "scan ports (F2)"},
                              {f.wiz_scan_btn, "scan_button", "scan ports (F2)"},
                              {f.refresh_btn, "refresh_btn", "refresh table of content (F3)"},
                              {f.read_btn, "read_btn", "read (F4)"},
                              {f.wiz_read_btn, "wiz_read_btn", "read (F3)"},
                              {f.select_all_btn, "select_all_btn", "select all records"},
                              {f.confirm_record_stopped_btn, "confirm", "OK : Confirm"}};
    for (const Button& b : buttons)
        b.button->setText(tr_(b.key, b.def));
    f.auto_viewer_check->setText(tr_("auto_viewer", "Start Viewer when Record read completed"));
    for (QTreeWidget* list : {f.Record_overview1, f.Record_overview2})
        list->setHeaderLabels({tr_("Rec No", "Rec No"), tr_("Start Date", "Start Date"),
                               tr_("Start Time", "Start Time"), tr_("Size", "Size")});
}

} // namespace main_texts
