#pragma once
// What the viewer calls of the printing windows. Header only, so the viewer
// needs no link to this folder: the programs hand the windows over at start
// and the viewer finds them here.

#include "chart_marker_source.h"
#include "data/measurement_list.h"

#include <QString>
#include <QStringList>

#include <QObject>

#include <functional>

// The page-layout window as the viewer sees it.
class Page_Layout_Link {
public:
    virtual ~Page_Layout_Link() = default;
    // The Graph counter; the chart to hand over is number graph_cnt() + 1.
    virtual int graph_cnt() const = 0;
    // 0 removes every chart element (the files stay).
    virtual void set_graph_cnt(int n) = 0;
    // Adds the chart the viewer has just written as "temp_" n ".svg" and ".bmp" in the export folder.
    virtual void load_graf() = 0;
    virtual void set_chart_marker_box(const Chart_Marker_Source* box) = 0;
    // Copies the demo template into the template folder when it is not there yet.
    virtual void copy_demo_template() = 0;
    // Shows the window modally; `closed` runs when it closes (the viewer clears its print flag).
    virtual void show_modal(const std::function<void()>& closed) = 0;
    // One of the window's dialogs is showing.
    virtual bool dialog_active() const = 0;
};

// The quick-print annotation and the add-chart question.
class Quick_Print_Link {
public:
    virtual ~Quick_Print_Link() = default;
    struct Annotation {
        QString title, header1, header2, header3, identity, footer1, footer2, footer3;
    };
    // Shows "Print" with the stored texts and the identity line; on OK the texts
    // are stored and returned, on cancel nothing is.
    virtual bool ask_annotation(const QString& identity, Annotation& out) = 0;
    // The add-chart question: platform::mrYes, mrNo, mrOk (replace) or mrCancel.
    virtual int ask_add_chart() = 0;
};

// The flow window as the viewer sees it.
class Flow_Link {
public:
    virtual ~Flow_Link() = default;
    // Hands the recording over and shows the window modally.
    virtual void show_for(T_MesuredData* recording) = 0;
    // Where WM_UPDATE_MSG goes after a change of units.
    virtual QObject* message_receiver() = 0;
};

namespace print_links {

inline Flow_Link*& flow_slot()
{
    static Flow_Link* link = nullptr;
    return link;
}
// Opens "Overstort Trigger Values" (from the water-level conversion and the device programming pages).
inline std::function<void()>& trigger_explanation_slot()
{
    static std::function<void()> show;
    return show;
}
inline Flow_Link* flow() { return flow_slot(); }
inline void show_trigger_explanation()
{
    if (trigger_explanation_slot())
        trigger_explanation_slot()();
}

inline Page_Layout_Link*& page_layout_slot()
{
    static Page_Layout_Link* link = nullptr;
    return link;
}
inline Quick_Print_Link*& quick_print_slot()
{
    static Quick_Print_Link* link = nullptr;
    return link;
}
// The connected windows, or nullptr before the programs connected them.
inline Page_Layout_Link* page_layout() { return page_layout_slot(); }
inline Quick_Print_Link* quick_print() { return quick_print_slot(); }

// The identities of the loaded recordings, each named once, joined by one blank, for "Print".
inline QString identity_line()
{
    const auto& list = T_Mesured_Data_List::getInstance();
    QStringList ids;
    for (int i = 0; i < list.count(); ++i)
        if (const QString& id = list.at(i)->device_info.Identity; !ids.contains(id))
            ids << id;
    return ids.join(QLatin1Char(' '));
}

// The viewer's hand-over of a chart: without charts on the layout it is handed
// over at once; otherwise the question decides (add, replace, or nothing).
// `write_chart` writes the chart pictures for number n and says whether they
// were written; a chart whose pictures were not written is not placed.
// `delete_charts` removes the chart metafiles numbered 0 to 64. The layout
// window opens in every case.
inline void hand_over_chart(const std::function<bool(int n)>& write_chart, const std::function<void()>& delete_charts,
                            const std::function<void()>& closed)
{
    Page_Layout_Link* layout = page_layout();
    if (!layout)
        return;
    int answer = 6; // yes
    if (layout->graph_cnt() != 0 && quick_print())
        answer = quick_print()->ask_add_chart();
    if (answer == 1) { // clear and add
        layout->set_graph_cnt(0);
        delete_charts();
    }
    if (answer == 6 || answer == 1) {
        if (write_chart(layout->graph_cnt() + 1))
            layout->load_graf();
    }
    layout->show_modal(closed);
}

} // namespace print_links
