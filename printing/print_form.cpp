/*
 * Lets the user arrange text, picture, chart and table boxes on a page, previews that page, and
 * prints it or writes it as a PDF. The element list holds the stored state, and its order is the
 * drawing order; build_layout makes the widgets on the page from it. Typing in a box or cell comes
 * back through signals, while a dragged place comes back through store_element, so commands call
 * that or end_selection before they rebuild. Edits work on a copy that commit checks first.
 * Preview and PDF read both the elements and their live widgets, so the page must be built before
 * either.
 */
#include "print_form.h"

#include "file_list.h"
#include "font_color_dialog.h"
#include "marker_template.h"
#include "nice_preview.h"
#include "tabledefine.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/WorkingDirHandler.h"
#include "core/color_dialog.h"
#include "core/input_fields.h"
#include "core/markierungen.h"
#include "core/open_saved_file.h"
#include "data/measurement_list.h"
#include "data/output_target.h"
#include "data/stored_folders.h"
#include "platform/atomic_file.h"
#include "platform/messages.h"
#include "platform/print_engine.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"
#include "platform/user_file.h"
#include "print_common.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {
using printing::tr_;

// The shadow lies 13 pixels further right and down than the page, and that strip is the part of it
// that shows.
constexpr int kShadowOffset = 18;
constexpr int kPageOffset = 5;
// The canvas must be larger than the page by more than kShadowOffset, or the shadow would be cut
// off at the right and bottom.
constexpr int kScrollExtra = 50;
// Text starts this many pixels inside its box in the preview and the PDF. In the editor a document
// margin of 2 and the 1-pixel frame of a bordered box add up to the same 3.
constexpr int kTextMargin = 3;
const QString kImageNotFound = QStringLiteral("/img/image_not_found.bmp");
const QString kDemoTemplate = QStringLiteral("ORVELT_DEMO_Template.XML");

// Red comes from the lowest byte: 0xBFFFFF gives red 255, green 255 and blue 191, a pale yellow.
QColor qcolor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The inverse of qcolor: red 255, green 255, blue 191 gives 0xBFFFFF. The transparency of the
// QColor has no place in a TColor and is dropped.
TColor tcolor(const QColor& c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}


// A picture box: a bitmap or an SVG chart stretched over the control.
class PictureBox : public QWidget {
public:
    using QWidget::QWidget;
    // Picks the reader by the file's ending, as pictureSize does, so a box and its measured size
    // come from the same reading. A file that cannot be read leaves the box empty instead of
    // raising an error.
    void load(const QString& path)
    {
        // Both holders are emptied first: a failed load then shows nothing rather than the
        // previous picture, and an old SVG cannot hide a newly loaded bitmap, since draw looks at
        // the SVG first.
        m_svg.reset();
        m_image = QImage();
        if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
            auto svg = std::make_unique<QSvgRenderer>(path);
            // A renderer that could not read its file is dropped here, so m_svg being set means
            // that there is something to draw.
            if (svg->isValid())
                m_svg = std::move(svg);
        } else {
            m_image.load(path);
        }
        update();
    }
    bool empty() const { return !m_svg && m_image.isNull(); }
    // Fills the whole rectangle, whatever the picture's own proportions. The widget's paintEvent
    // and the page preview in draw_element both come through here, so screen and preview stretch a
    // picture alike.
    void draw(QPainter& p, const QRectF& r) const
    {
        if (m_svg)
            m_svg->render(&p, r);
        else if (!m_image.isNull())
            p.drawImage(r, m_image);
    }
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        draw(p, rect());
    }

private:
    // After load at most one of m_image and m_svg holds a picture.
    QImage m_image;
    std::unique_ptr<QSvgRenderer> m_svg;
};

// The natural size of a picture file in pixels (SVG at its own size).
// A picture on a page holds far less; a file beyond this is not read.
constexpr qint64 kMaxPictureBytes = qint64(256) << 20;

// The bytes of a picture the user named, read without waiting on what is no plain file.
QByteArray readPicture(const QString& path)
{
    QString why;
    std::optional<QByteArray> bytes = platform::readPlainFile(path, kMaxPictureBytes, &why);
    // Throwing ends the command before an element is made or a file is copied, so an unreadable
    // choice changes nothing on the page.
    if (!bytes)
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, why).toStdString());
    return std::move(*bytes);
}

// Gives an empty size when the bytes cannot be read as a picture; place_picture then raises each
// side to 1. The path serves only for its ending, the content comes from the bytes the caller has
// already read.
QSize pictureSize(const QString& path, const QByteArray& bytes)
{
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer svg(bytes);
        if (!svg.isValid())
            return QSize();
        // the chart's own pixels are its view box; the stated size may be in other units
        const QSize box = svg.viewBox().size();
        return box.isEmpty() ? svg.defaultSize() : box;
    }
    return QImage::fromData(bytes).size();
}

// A file that cannot be read counts as having no bytes, which ends in an empty size and not in an
// error. add_graph_element relies on this when the chart's file is not there.
QSize pictureSize(const QString& path)
{
    QString why;
    return pictureSize(path, platform::readPlainFile(path, kMaxPictureBytes, &why).value_or(QByteArray()));
}

// The editor separates lines by LF, the elements by CR LF, so "a", LF, "b" becomes four
// characters. Comparing or merging box text with element text needs this form, because positions
// after a line break differ between the two.
QString textOf(const QPlainTextEdit& box)
{
    return box.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// A row or cell that the text lacks reads as empty, so a table may show more cells than its text
// holds. Row and column must not be negative: only the upper ends are checked.
QString cellAt(const QList<QStringList>& rows, int row, int column)
{
    return row < rows.size() && column < rows[row].size() ? rows[row][column] : QString();
}

// Sizes the font in pixels at 96 to the inch, so the layout does not depend on the screen: 8
// points give 8 * 96 / 72 = 10.67, rounded to 11 pixels. The floor of 1 keeps a stored size of 0
// from reaching Qt, which refuses it.
QFont elementFont(const T_print_element& e, bool withStyle)
{
    QFont f(e._font_name);
    f.setPixelSize(std::max(1, int(std::lround(e._fontsize * 96.0 / 72.0))));
    if (withStyle) {
        const TFontStyle s = FontStyleFromText(e._fontstyle);
        f.setBold(s.bold);
        f.setItalic(s.italic);
        f.setUnderline(s.underline);
        f.setStrikeOut(s.strikeout);
    }
    return f;
}

// The lines of a text box as it shows them, wrapped lines counted as lines.
QStringList shownLines(QPlainTextEdit& box)
{
    // Preview and PDF print these lines, so they break where the editor on the page breaks them. A
    // paragraph wrapped into three lines gives three entries, and an empty paragraph still gives
    // one, which keeps the lines below it at their height.
    QStringList lines;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        QTextLayout* layout = b.layout();
        // A paragraph without a finished line layout is taken whole, so its text is still printed,
        // though unwrapped.
        if (!layout || layout->lineCount() == 0) {
            lines << b.text();
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine l = layout->lineAt(i);
            lines << b.text().mid(l.textStart(), l.textLength());
        }
    }
    return lines;
}

} // namespace

// The two field pickers get insert_template as a callback and know nothing else of this form's
// elements. hide_panels and set_chart_marker_box touch widgets that buildUi makes, so they must
// come after it.
Tprinting_form::Tprinting_form(QWidget* parent)
    : QDialog(parent), m_tableDefine(std::make_unique<Ttable_define_form>(this))
{
    auto insert = [this](const QString& field) { insert_template(field); };
    m_fileList = std::make_unique<Tfilelist_Form>(insert, this);
    m_markerForm = std::make_unique<Tmarker_template_Form>(insert, this);
    setObjectName(QStringLiteral("printing_form"));
    buildUi();
    hide_panels();
    set_chart_marker_box(nullptr);
}

// The list is filled anew at each opening, so it shows the recordings loaded at that moment. The
// chosen element takes over the place its widget was dragged to before the modal window runs.
void Tprinting_form::show_file_list()
{
    m_fileList->init();
    m_fileList->generate_file_list();
    if (T_print_element* e = element(m_act_name))
        store_element(*e);
    m_fileList->exec();
}

// The marker source is handed over at each opening, because set_chart_marker_box may have replaced
// or removed it since the last one.
void Tprinting_form::show_marker_elements()
{
    m_markerForm->_chart_marker_box(f_chart_marker_box);
    m_markerForm->exec();
}

Tprinting_form::~Tprinting_form()
{
    // The handles are bound to one of the widgets that free_controls deletes, so they must go
    // first. build_layout keeps the same order.
    m_handles.reset();
    // A cell still being edited ends as the window goes; the elements are gone by then.
    free_controls();
}

// Runs a command started by menu, button, list or key. Taking the focus from a cell's editor makes
// the grid commit its text, which raises itemChanged and thus take_cell before f reads the
// elements. Text boxes need no such step, since textChanged hands over their text while it is
// typed.
void Tprinting_form::guarded(const std::function<void()>& f)
{
    // A cell still being edited ends here, so that every command reads what was typed.
    if (QWidget* typing = QApplication::focusWidget(); typing && m_layout->isAncestorOf(typing))
        for (auto* grid : m_layout->findChildren<QTableWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (grid->viewport()->isAncestorOf(typing)) // the cell's editor
                typing->clearFocus();
    printing::guarded(this, f);
}

// Many captions are left empty here and filled by translate_gui, which finds the widgets by object
// name. A name changed in one place only loses its text, and for the widgets fetched there without
// a null check it would crash.
void Tprinting_form::buildUi()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_menu = new QMenuBar(this);
    root->setMenuBar(m_menu);
    auto addAction = [this](QMenu* menu, const char* name, QKeySequence key, std::function<void()> f) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        // The slot keeps its own copy of f, because the parameter is gone when addAction returns.
        // Going through guarded lets a shortcut commit a cell still being edited, just as a button
        // does.
        connect(a, &QAction::triggered, this, [this, f] { guarded(f); });
        return a;
    };
    QMenu* file = m_menu->addMenu(QString());
    file->setObjectName(QStringLiteral("file_menu"));
    addAction(file, "create_pdf", {}, [this] { create_pdf(); });
    addAction(file, "close_item", QKeySequence(Qt::Key_F4), [this] { close(); });
    QMenu* tmpl = m_menu->addMenu(QString());
    tmpl->setObjectName(QStringLiteral("template_menu"));
    addAction(tmpl, "load_item", QKeySequence(Qt::Key_F2), [this] { load_template(); });
    addAction(tmpl, "save_item", QKeySequence(Qt::Key_F3), [this] { save_template(); });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(m_pages);

    auto button = [this](QWidget* parent, const char* name, const QString& text, std::function<void()> f) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setAutoRaise(false);
        connect(b, &QToolButton::clicked, this, [this, f] { guarded(f); });
        return b;
    };

    // page "Layout"
    auto* layoutSheet = new QWidget;
    layoutSheet->setObjectName(QStringLiteral("layout_sheet"));
    auto* lh = new QHBoxLayout(layoutSheet);
    auto* side = new QWidget(layoutSheet);
    side->setFixedWidth(230);
    auto* sv = new QVBoxLayout(side);
    sv->setContentsMargins(2, 2, 2, 2);
    m_tools = new QWidget(side);
    auto* toolRow = new QHBoxLayout(m_tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->addWidget(button(m_tools, "new_text_btn", QStringLiteral("T+"), [this] { add_text_element(); }));
    toolRow->addWidget(button(m_tools, "new_image_btn", QStringLiteral("Img+"), [this] { add_image_element(); }));
    toolRow->addWidget(button(m_tools, "new_table_btn", QStringLiteral("Tab+"), [this] { add_table_element(); }));
    toolRow->addWidget(button(m_tools, "printer_setup_btn", QStringLiteral("Setup"), [this] { printer_setup(); }));
    toolRow->addStretch();
    sv->addWidget(m_tools);
    auto* listRow = new QHBoxLayout;
    m_list = new QListWidget(side);
    m_list->setObjectName(QStringLiteral("element_list"));
    // itemClicked comes from the user's mouse alone, not from setCurrentRow, so refill_list and
    // show_element can mark a row without starting a selection.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { guarded([&] { select_by_index(m_list->row(it)); }); });
    listRow->addWidget(m_list);
    auto* order = new QVBoxLayout;
    order->addWidget(button(side, "up_btn", QStringLiteral("\u2191"), [this] { move_element(-1); }));
    order->addWidget(button(side, "down_btn", QStringLiteral("\u2193"), [this] { move_element(1); }));
    order->addWidget(button(side, "trash_btn", QStringLiteral("Del"), [this] { delete_element(); }));
    order->addWidget(button(side, "left_btn", QStringLiteral("|<"), [this] { align(0); }));
    order->addWidget(button(side, "center_btn", QStringLiteral("><"), [this] { align(1); }));
    order->addWidget(button(side, "right_btn", QStringLiteral(">|"), [this] { align(2); }));
    order->addStretch();
    listRow->addLayout(order);
    sv->addLayout(listRow, 1);

    m_textPanel = new QGroupBox(QStringLiteral("Text"), side);
    m_textPanel->setObjectName(QStringLiteral("text_panel"));
    auto* tp = new QHBoxLayout(m_textPanel);
    m_borderBtn = button(m_textPanel, "border_btn", QStringLiteral("[ ]"), [this] { toggle_border(); });
    m_borderBtn->setCheckable(true);
    tp->addWidget(m_borderBtn);
    tp->addWidget(button(m_textPanel, "textfont_btn", QStringLiteral("F"), [this] { choose_font(); }));
    tp->addWidget(button(m_textPanel, "textcolor_btn", QStringLiteral("Bg"), [this] { choose_back_color(); }));
    m_templateBtn = button(m_textPanel, "template_btn", QStringLiteral("{}"), [this] { show_template_structure(); });
    tp->addWidget(m_templateBtn);
    sv->addWidget(m_textPanel);

    m_tablePanel = new QGroupBox(QStringLiteral("Table"), side);
    m_tablePanel->setObjectName(QStringLiteral("table_panel"));
    auto* tbp = new QHBoxLayout(m_tablePanel);
    tbp->addWidget(button(m_tablePanel, "tableheader_btn", QStringLiteral("Hd"), [this] { choose_header_color(); }));
    tbp->addWidget(button(m_tablePanel, "tablefont_btn", QStringLiteral("F"), [this] { choose_font(); }));
    tbp->addWidget(button(m_tablePanel, "tableback_btn", QStringLiteral("Bg"), [this] { choose_back_color(); }));
    sv->addWidget(m_tablePanel);

    m_imagePanel = new QGroupBox(QStringLiteral("Image"), side);
    m_imagePanel->setObjectName(QStringLiteral("image_panel"));
    auto* ip = new QHBoxLayout(m_imagePanel);
    ip->addWidget(button(m_imagePanel, "change_picture_btn", QStringLiteral("..."), [this] { change_picture(); }));
    sv->addWidget(m_imagePanel);

    // The file list and the chart-marker buttons stand in the Text and Table panels.
    tp->addWidget(button(m_textPanel, "text_filelist_btn", QStringLiteral("Files"), [this] { show_file_list(); }));
    tbp->addWidget(button(m_tablePanel, "table_filelist_btn", QStringLiteral("Files"), [this] { show_file_list(); }));
    m_textMarkerBtn = button(m_textPanel, "text_marker_btn", QStringLiteral("M"), [this] { show_marker_elements(); });
    tp->addWidget(m_textMarkerBtn);
    m_tableMarkerBtn = button(m_tablePanel, "table_marker_btn", QStringLiteral("M"), [this] { show_marker_elements(); });
    tbp->addWidget(m_tableMarkerBtn);

    auto* pos = new QGroupBox(side);
    pos->setObjectName(QStringLiteral("position_panel"));
    m_position = pos;
    auto* pg = new QGridLayout(pos);
    const char* names[4] = {"x_ed", "y_ed", "w_ed", "h_ed"};
    const char* const* labels = kPositionNames;
    // The loop index is the number that step_position, apply_position and apply_bound know an edit
    // by: 0 for X, 1 for Y, 2 for W, 3 for H. These arrays, kPositionNames and the switches there
    // must keep the same order.
    QLineEdit** edits[4] = {&m_x, &m_y, &m_w, &m_h};
    for (int i = 0; i < 4; ++i) {
        auto* ed = new QLineEdit(QStringLiteral("0"), pos);
        ed->setObjectName(QLatin1String(names[i]));
        // The decimal mark stays in sight, so "130,5" is refused as typed, never read as 1305.
        input_fields::attach(ed, input_fields::unsigned_decimal_KeyPress);
        // A typed number takes effect when Enter is released in the edit, which eventFilter sees.
        // Leaving the edit does not apply it.
        ed->installEventFilter(this);
        *edits[i] = ed;
        pg->addWidget(new QLabel(QLatin1String(labels[i]), pos), i, 0);
        pg->addWidget(ed, i, 1);
        // the arrows: X and W horizontal, Y and H vertical with "up" decreasing
        const bool vertical = i == 1 || i == 3;
        // The byte array with the name lives only until this statement ends. That is enough, since
        // button copies it into the object name during the call.
        auto* less =
            button(pos, QStringLiteral("%1_less").arg(QLatin1String(names[i])).toLatin1().constData(),
                   vertical ? QStringLiteral("\u25B2") : QStringLiteral("\u25C0"), [this, i] { step_position(i, -1); });
        auto* more =
            button(pos, QStringLiteral("%1_more").arg(QLatin1String(names[i])).toLatin1().constData(),
                   vertical ? QStringLiteral("\u25BC") : QStringLiteral("\u25B6"), [this, i] { step_position(i, 1); });
        pg->addWidget(less, i, 2);
        pg->addWidget(more, i, 3);
    }
    sv->addWidget(pos);
    lh->addWidget(side);

    m_scroll = new QScrollArea(layoutSheet);
    m_scroll->setObjectName(QStringLiteral("scroll_box"));
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("canvas"));
    // The shadow is made before the page, so the page lies on top of it: among siblings Qt stacks
    // the later child higher.
    m_shadow = new QWidget(m_canvas);
    m_shadow->setObjectName(QStringLiteral("shadow"));
    m_shadow->setAutoFillBackground(true);
    QPalette sp = m_shadow->palette();
    sp.setColor(QPalette::Window, QColor(0x5C, 0x5C, 0x5C));
    m_shadow->setPalette(sp);
    m_layout = new QWidget(m_canvas);
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setAutoFillBackground(true);
    QPalette lp = m_layout->palette();
    lp.setColor(QPalette::Window, Qt::white);
    m_layout->setPalette(lp);
    m_layout->installEventFilter(this);
    m_layout->setFocusPolicy(Qt::ClickFocus);
    // From here the scroll area owns the canvas, which was made without a parent. It is not
    // resizable, so it keeps the size set_page_size gives it and the scroll bars appear when the
    // page is larger than the view.
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(false);
    lh->addWidget(m_scroll, 1);

    m_structure = new QGroupBox(layoutSheet);
    m_structure->setObjectName(QStringLiteral("template_structure"));
    auto* st = new QGridLayout(m_structure);
    auto* elemLbl = new QLabel(m_structure);
    elemLbl->setObjectName(QStringLiteral("template_elem_lbl"));
    auto* contentLbl = new QLabel(m_structure);
    contentLbl->setObjectName(QStringLiteral("textfield_content_lbl"));
    m_structureList = new QListWidget(m_structure);
    m_structureList->setObjectName(QStringLiteral("template_list"));
    m_structureView = new QTextEdit(m_structure);
    m_structureView->setObjectName(QStringLiteral("template_view"));
    m_structureView->setReadOnly(true);
    connect(m_structureList, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        guarded([&] {
            // Equal tags may stand in the list several times, so the click is turned into "which
            // of its kind". With rows A, B, A a click on the last row counts to 2 and finds the
            // second A in the text.
            const int row = m_structureList->row(it);
            int nth = 0;
            for (int i = 0; i <= row; ++i)
                nth += m_structureList->item(i)->text() == it->text();
            find_template_field(it->text(), nth);
        });
    });
    st->addWidget(elemLbl, 0, 0);
    st->addWidget(contentLbl, 0, 1);
    st->addWidget(m_structureList, 1, 0);
    st->addWidget(m_structureView, 1, 1);
    auto* stButtons = new QHBoxLayout;
    stButtons->addWidget(button(m_structure, "refresh_fields_btn", QStringLiteral("\u21BB"), [this] { highlight_template_fields(); }));
    stButtons->addWidget(button(m_structure, "delete_field_btn", QStringLiteral("Del"), [this] { delete_template_element(); }));
    auto* stClose = new QPushButton(m_structure);
    stClose->setObjectName(QStringLiteral("structure_close_btn"));
    connect(stClose, &QPushButton::clicked, this, [this] { guarded([this] { close_template_structure(); }); });
    stButtons->addWidget(stClose);
    st->addLayout(stButtons, 2, 0, 1, 2);
    // The box is not added to the row layout, so it floats over the page at this fixed place;
    // show_template_structure raises it above the others.
    m_structure->setGeometry(260, 40, 700, 400);
    m_structure->hide();
    m_pages->addTab(layoutSheet, QString());

    // page "Print Preview"
    auto* previewSheet = new QWidget;
    previewSheet->setObjectName(QStringLiteral("preview_sheet"));
    auto* pv = new QHBoxLayout(previewSheet);
    auto* tools = new QGroupBox(previewSheet);
    tools->setObjectName(QStringLiteral("tools_group"));
    auto* tv = new QVBoxLayout(tools);
    m_preview = new TNicePreview(previewSheet);
    using Mode = TNicePreview::Mode;
    tv->addWidget(button(tools, "default_btn", QString(), [this] { m_preview->PreviewMode(Mode::Normal); }));
    tv->addWidget(button(tools, "zoomin_btn", QStringLiteral("+"), [this] { m_preview->PreviewMode(Mode::ZoomIn); }));
    tv->addWidget(button(tools, "zoomout_btn", QStringLiteral("-"), [this] { m_preview->PreviewMode(Mode::ZoomOut); }));
    tv->addWidget(button(tools, "drag_btn", QStringLiteral("\u270B"), [this] { m_preview->PreviewMode(Mode::Drag); }));
    tv->addWidget(button(tools, "fit1_btn", QStringLiteral("\u2194"), [this] { m_preview->ViewFitToWidth(); }));
    tv->addWidget(button(tools, "fit2_btn", QStringLiteral("\u25A1"), [this] { m_preview->ViewWholePage(); }));
    tv->addWidget(button(tools, "two_pages_btn", QStringLiteral("2"), [this] { m_preview->ViewTwoPage(); }));
    tv->addWidget(button(tools, "four_pages_btn", QStringLiteral("4"), [this] { m_preview->ViewFourPage(); }));
    tv->addWidget(button(tools, "preview_setup_btn", QStringLiteral("Setup"), [this] { printer_setup(); }));
    tv->addWidget(button(tools, "pdf_btn", QStringLiteral("PDF"), [this] { create_pdf(); }));
    tv->addWidget(button(tools, "print_btn", QString(), [this] { print_preview(); }));
    tv->addStretch();
    pv->addWidget(tools);
    pv->addWidget(m_preview, 1);
    m_pages->addTab(previewSheet, QString());
    // Connected after both tabs are added, because adding the first tab already changes the
    // current one and would build a preview before the form is complete. A change back to the
    // layout page also rebuilds the preview, and with it ends the selection.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { guarded([this] { build_preview(); }); });

    // Needs both the preview, which knows the printer's paper, and the page widgets made above, so
    // it stands at the end.
    set_page_size(m_preview->PageWidth(), m_preview->PageHeight());
    resize(1100, 800);
}

// Runs at each showing, so a language changed in between appears the next time the window opens.
// The second argument of each tr_ call is the English text.
void Tprinting_form::translate_gui()
{
    setWindowTitle(tr_("printing", "Print"));
    const auto menus = m_menu->findChildren<QMenu*>();
    for (QMenu* m : menus) {
        if (m->objectName() == QStringLiteral("file_menu"))
            m->setTitle(tr_("file", "File"));
        if (m->objectName() == QStringLiteral("template_menu"))
            m->setTitle(tr_("template", "Template"));
    }
    struct ActionText {
        const char* name;
        const char* key;
        const char* def;
    };
    for (const auto& a : {ActionText{"close_item", "close", "&Close"}, ActionText{"load_item", "load", "Load"},
                          ActionText{"save_item", "save", "Save"}, ActionText{"create_pdf", "create_pdf", "Create PDF"}})
        if (auto* act = findChild<QAction*>(QLatin1String(a.name)))
            act->setText(tr_(a.key, a.def));
    struct Hint {
        const char* name;
        const char* key;
        const char* def;
    };
    const Hint hints[] = {
        {"new_text_btn", "text_hint", "Add new Text"},
        {"new_image_btn", "image_hint", "Add new Image"},
        {"new_table_btn", "table_hint", "Add new Table"},
        {"printer_setup_btn", "print_hint", "Printer Setup Dialog"},
        {"preview_setup_btn", "print_hint", "Printer Setup Dialog"},
        {"up_btn", "up_hint", "Move Up"},
        {"down_btn", "down_hint", "Move Down"},
        {"trash_btn", "trash_hint", "Delete Element"},
        {"left_btn", "left_hint", "Left Align"},
        {"center_btn", "center_hint", "Center Align"},
        {"right_btn", "right_hint", "Right Align"},
        {"tableheader_btn", "tableheader_hint", "Table Header Color"},
        {"tablefont_btn", "tablefont_hint", "Table Font Properties"},
        {"tableback_btn", "tableback_hint", "Table Back Color"},
        {"border_btn", "textborder_hint", "TextBox Border"},
        {"textfont_btn", "textfont_hint", "TextBox Font Properties"},
        {"textcolor_btn", "textcolor_hint", "TextBox Back Color"},
        {"template_btn", "template_hint", "Show Template Fields"},
        {"zoomin_btn", "zoomin_hint", "Zoom In"},
        {"zoomout_btn", "zoomout_hint", "Zoom Out"},
        {"drag_btn", "drag", "Drag"},
        {"fit1_btn", "fit1_hint", "Fit to Page Width"},
        {"fit2_btn", "fit2_hint", "Actual Size"},
        {"two_pages_btn", "2pages", "Two Pages"},
        {"four_pages_btn", "4pages", "Four Pages"},
        {"delete_field_btn", "delete_template_hint", "Delete Template Element"},
    };
    for (const Hint& h : hints)
        if (auto* w = findChild<QWidget*>(QLatin1String(h.name)))
            w->setToolTip(tr_(h.key, h.def));
    // The cast holds because buildUi makes m_tablePanel as a QGroupBox.
    static_cast<QGroupBox*>(m_tablePanel)->setTitle(tr_("table_title", "Table"));
    m_structure->setTitle(tr_("template_structure", "Template Structure"));
    // These lookups use the result without a check: the object names must stay as buildUi sets
    // them.
    findChild<QLabel*>(QStringLiteral("template_elem_lbl"))->setText(tr_("template_elem", "Template Elements"));
    findChild<QLabel*>(QStringLiteral("textfield_content_lbl"))->setText(tr_("textfield_content", "Textfield Content"));
    findChild<QPushButton*>(QStringLiteral("structure_close_btn"))->setText(tr_("Close", "&Close"));
    m_pages->setTabText(0, tr_("layout", "Layout"));
    m_pages->setTabText(1, tr_("preview", "Print Preview"));
    findChild<QGroupBox*>(QStringLiteral("tools_group"))->setTitle(tr_("Tools", "Tools"));
    findChild<QToolButton*>(QStringLiteral("default_btn"))->setText(tr_("default", "Default"));
    findChild<QToolButton*>(QStringLiteral("print_btn"))->setText(tr_("print", "Print"));
    const QString filesHint = tr_("file_list_hint", "Show List of Currently Loaded Mesurements");
    for (const char* n : {"text_filelist_btn", "table_filelist_btn"})
        if (auto* w = findChild<QWidget*>(QLatin1String(n)))
            w->setToolTip(filesHint);
}

void Tprinting_form::showEvent(QShowEvent* e)
{
    m_preview->ViewFitToWidth();
    translate_gui();
    // show_template_structure turns the tools and the list off. A window closed while the
    // structure was open would otherwise come back with them disabled.
    m_tools->setEnabled(true);
    m_list->setEnabled(true);
    QDialog::showEvent(e);
}

void Tprinting_form::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
}

void Tprinting_form::done(int r)
{
    QDialog::done(r);
    // The callback is taken out before it is called, so it runs once for each show_modal and may
    // itself open the window again with a new callback.
    if (auto closed = std::exchange(m_closed, nullptr))
        closed();
}

// The callback is set before exec, which returns only after done has called it. The object named
// over lives as long as the window is open.
void Tprinting_form::show_modal(const std::function<void()>& closed)
{
    m_closed = closed;
    const platform::OverActingWindow over(*this);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// Each of these flags is set just before its own dialog opens and cleared when that dialog
// returns, so the result tells whether one of them is open now.
bool Tprinting_form::dialog_active() const
{
    return _opendialog_active || _save_dialog_active || _openpicture_active || _openfont_active ||
           _printersetup_active || _color_active;
}

void Tprinting_form::copy_demo_template()
{
    const QString source = platform::programFolder() + QStringLiteral("/cfg/") + kDemoTemplate;
    const QString folder = TIniHandler::getInstance().TemplateDir();
    const QString target = folder + QLatin1Char('/') + kDemoTemplate;
    // A template already in the user's folder is left alone, so changes made to it survive. The
    // folder is asked for last, so none is made when there is nothing to copy.
    if (!QFile::exists(target) && QFile::exists(source) && make_output_folder(folder, QString()))
        platform::copyFileAtomic(source, target);
}

// The source is not owned: the caller keeps it alive while it is set here, or passes null, because
// field_sources reads it at each parse. Null also hides the two marker buttons.
void Tprinting_form::set_chart_marker_box(const Chart_Marker_Source* box)
{
    f_chart_marker_box = box;
    m_textMarkerBtn->setVisible(box != nullptr);
    m_tableMarkerBtn->setVisible(box != nullptr);
}

// Collected anew at each call, so a recording loaded or a marker changed since the last parse is
// seen by the next one.
FieldSources Tprinting_form::field_sources() const
{
    FieldSources s;
    const auto& list = T_Mesured_Data_List::getInstance();
    for (int i = 0; i < list.count(); ++i)
        s.recordings.push_back(list.at(i));
    if (f_chart_marker_box)
        s.markers = f_chart_marker_box->captions();
    return s;
}

QString Tprinting_form::parse_text(const QString& text) const
{
    return ::parse_text(text, field_sources());
}

// The pointer stays good while other elements are added or reordered, since the list moves only
// the owning pointers. Removing the element or loading a template ends it. An unknown or cleared
// name gives null.
T_print_element* Tprinting_form::element(const QString& name) const
{
    const int i = index_of(name);
    return i < 0 ? nullptr : f_element_list[std::size_t(i)].get();
}

// The first match counts. Names also link an element to its widget and to its entry in m_filled,
// so they have to be unique.
int Tprinting_form::index_of(const QString& name) const
{
    for (std::size_t i = 0; i < f_element_list.size(); ++i)
        if (f_element_list[i]->_name == name)
            return int(i);
    return -1;
}

QWidget* Tprinting_form::control(const QString& name) const
{
    // A cleared m_act_name is a null string, which findChild takes as "whatever the name". Without
    // this check the first box on the page would be returned when nothing is chosen.
    if (name.isEmpty())
        return nullptr;
    return m_layout->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

// The page widget's width and height are the page size in pixels for placing, aligning and the
// PDF. With a width of 794 the page ends at 799, the shadow at 812 and the canvas at 844.
void Tprinting_form::set_page_size(int w, int h)
{
    m_layout->setGeometry(kPageOffset, kPageOffset, w, h);
    m_shadow->setGeometry(kShadowOffset, kShadowOffset, w, h);
    m_canvas->resize(w + kScrollExtra, h + kScrollExtra);
}

void Tprinting_form::keep_elements_on_page(int w, int h)
{
    // An element off the narrower or shorter page of another printer setting would print nowhere:
    // it moves onto the page, whole where the page holds it, and the user is told which moved.
    const auto onto = [w, h](const T_print_element& e) {
        T_print_element placed = e;
        // Size comes before place: only when the width is at most the page's is the upper end of
        // the clamp not negative. On a page 600 wide, a box at 500 with width 200 moves to 400;
        // one 700 wide shrinks to 600 and moves to 0.
        placed._w = std::min(placed._w, w);
        placed._h = std::min(placed._h, h);
        placed._x = std::clamp(placed._x, 0, w - placed._w);
        placed._y = std::clamp(placed._y, 0, h - placed._h);
        return placed;
    };
    const auto off = [&](const std::unique_ptr<T_print_element>& e) {
        const T_print_element placed = onto(*e);
        return placed._x != e->_x || placed._y != e->_y || placed._w != e->_w || placed._h != e->_h;
    };
    if (std::none_of(f_element_list.begin(), f_element_list.end(), off))
        return;
    // Ending the selection stores a place still being dragged, so off is asked again for each
    // element below rather than using the first answer.
    end_selection();
    QStringList moved;
    for (auto& e : f_element_list)
        if (off(e)) {
            commit(*e, onto(*e));
            moved << e->_name;
        }
    build_layout();
    show_chosen_place();
    platform::showMessage(this, tr_("moved_onto_page", "%1 moved onto the page, which is now %2 x %3 pixels")
                                    .arg(moved.join(QStringLiteral(", ")))
                                    .arg(w)
                                    .arg(h));
}

// Steps the caller's counter until neither a widget nor an element has the name. With Text_0 and
// Text_1 present and a counter of 0 it returns Text_2 and leaves the counter at 2; the next call
// finds that name taken and goes on.
QString Tprinting_form::unique_name(const QString& prefix, int& counter) const
{
    while (control(prefix + QString::number(counter)) || element(prefix + QString::number(counter)))
        ++counter;
    return prefix + QString::number(counter);
}

// Keeps the marked row by its number, not by the element's name. After a deletion the mark is
// therefore on the next element, and callers that need another row set it themselves.
void Tprinting_form::refill_list()
{
    const int row = m_list->currentRow();
    m_list->clear();
    for (const auto& e : f_element_list)
        m_list->addItem(e->_name);
    if (row >= 0 && row < m_list->count())
        m_list->setCurrentRow(row);
}

void Tprinting_form::add_text_element()
{
    end_selection();
    auto e = std::make_unique<T_print_element>();
    e->_type = print_kind::Text;
    e->_name = unique_name(QStringLiteral("Text_"), f_txt_cnt);
    e->_x = 50;
    // The scroll position is added so that the new box appears in the part of the page in view:
    // scrolled down by 300, it is placed at 350.
    e->_y = m_scroll->verticalScrollBar()->value() + 50;
    e->_w = 200;
    e->_h = 100;
    add_new_element(std::move(e));
}

// A picture wider than the page is scaled to fitW with its proportions kept. On a page 794 wide,
// add_graph_element passes 79 and 636, so a chart of 1200 x 600 gets a height of 636 / 2 = 318. A
// narrower one keeps its size at the left margin. The height plays no part in the choice.
void Tprinting_form::place_picture(T_print_element& e, QSize size, int fitX, int fitW) const
{
    if (m_layout->width() < size.width()) {
        e._x = fitX;
        e._w = fitW;
        const double ratio = size.height() == 0 ? 1.0 : double(size.width()) / size.height();
        e._h = int(std::nearbyint(fitW / ratio));
    } else {
        e._x = kLayoutLeftMargin;
        e._w = std::max(1, size.width());
        e._h = std::max(1, size.height());
    }
    e._y = 50;
}

// Throws with the reason when the list cannot take e. The second argument names the element e
// would stand in for and is null for an added one. Nothing is changed in either case.
void Tprinting_form::admit(const T_print_element& e, const T_print_element* replaced) const
{
    if (const QString why = admit_among(f_element_list, e, replaced); !why.isEmpty())
        throw std::runtime_error(why.toStdString());
}

// The check comes before the assignment, so a refused change leaves the element as it was. Callers
// prepare a changed copy and never edit e first.
void Tprinting_form::commit(T_print_element& e, const T_print_element& changed)
{
    admit(changed, &e);
    e = changed;
}

void Tprinting_form::append_element(std::unique_ptr<T_print_element> e)
{
    insert_element(std::move(e), f_element_list.size());
}

void Tprinting_form::add_new_element(std::unique_ptr<T_print_element> e)
{
    // The name is kept because the pointer is moved away on the next line. The element is looked
    // up again afterwards, when it stands in the list.
    const QString name = e->_name;
    append_element(std::move(e));
    // The element just made is the one the list marks and X, Y, W and H move.
    if (const T_print_element* made = element(name)) {
        m_act_name = name;
        show_element(*made);
    }
}

void Tprinting_form::insert_element(std::unique_ptr<T_print_element> e, std::size_t at)
{
    // Checked before the list is touched, so a refused element is simply dropped and list and page
    // stay in step.
    admit(*e);
    // The position is cut to the list's length: a remembered chart may come back after elements
    // before it were deleted.
    f_element_list.insert(f_element_list.begin() + std::ptrdiff_t(std::min(at, f_element_list.size())), std::move(e));
    refill_list();
    build_layout();
}

// Chart numbers follow the files: with a count of 0 this makes Graph_1 from temp_1.svg in the
// export folder. The count itself goes up on the last line, so a refused chart does not use up a
// number.
void Tprinting_form::add_graph_element()
{
    end_selection();
    const int number = f_graph_cnt + 1;
    const QString path = TIniHandler::getInstance().ExportDir() + QStringLiteral("/temp_%1.svg").arg(number);
    const QSize size = pictureSize(path);
    auto e = std::make_unique<T_print_element>();
    e->_type = print_kind::Graph;
    e->_name = QStringLiteral("Graph_%1").arg(number);
    e->_path = path;
    const int pageW = m_layout->width();
    place_picture(*e, size, pageW / 10, pageW - pageW / 5);
    // Taking the remembered place out means that the first chart after a clearing returns to it,
    // and further charts are placed as new ones.
    if (const std::optional<ClearedChart> old = std::exchange(f_cleared_chart, std::nullopt)) {
        // The cleared chart's place and width; its height from the new picture, never stretched.
        const double ratio = size.isEmpty() ? double(old->w) / std::max(1, old->h) : double(size.width()) / size.height();
        // With a former width of 400 and a new picture of 800 x 400 the ratio is 2 and the height
        // becomes 200. When the new picture has no size, the old proportions are used instead.
        e->_x = old->x, e->_y = old->y, e->_w = old->w, e->_h = std::max(1, int(std::nearbyint(old->w / ratio)));
        insert_element(std::move(e), old->order);
    } else {
        append_element(std::move(e));
    }
    f_graph_cnt = number;
}

void Tprinting_form::load_graf()
{
    guarded([this] {
        // The page takes the printer's size first, since the width of the page decides where and
        // how large the chart is placed.
        fit_layout_to_printer();
        add_graph_element();
        build_preview();
    });
}

// Zero removes the charts and remembers the first one's place and position in the order, so that
// the next chart can take them. Another number only sets the count from which add_graph_element
// goes on.
void Tprinting_form::set_graph_cnt(int n)
{
    f_graph_cnt = n;
    if (n != 0)
        return;
    // Stores a place still being dragged, so the chart is remembered where the user sees it.
    end_selection();
    const auto first = std::find_if(f_element_list.begin(), f_element_list.end(),
                                    [](const auto& e) { return e->is(print_kind::Graph); });
    if (first != f_element_list.end())
        f_cleared_chart = ClearedChart{std::size_t(first - f_element_list.begin()), (*first)->_x, (*first)->_y,
                                       (*first)->_w, (*first)->_h};
    std::erase_if(f_element_list, [](const auto& e) { return e->is(print_kind::Graph); });
    refill_list();
    build_layout();
    show_chosen_place();
}

void Tprinting_form::add_image_element()
{
    end_selection();
    const QString gfx = TIniHandler::getInstance().GrafikDir();
    _openpicture_active = true;
    const QString chosen = platform::getOpenFileName(this, QString(), gfx,
                                                     QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif *.svg)"));
    _openpicture_active = false;
    if (chosen.isEmpty())
        return;
    QString path = chosen;
    // The bytes are read once and then compared, copied and measured, so the copy and the size
    // belong to the same content even if the file changes meanwhile.
    const QByteArray bytes = readPicture(chosen);
    if (QFileInfo(chosen).absolutePath() != QFileInfo(gfx).absoluteFilePath()) {
        QDir().mkpath(gfx);
        // A picture of the same name already there may be another one, which
        // elements and templates still name: the copy gets a name of its own.
        const auto sameBytes = [&bytes](const QString& p) {
            return platform::readPlainFile(p, bytes.size(), nullptr) == std::optional<QByteArray>(bytes);
        };
        // A name is taken when something stands there, a link to nowhere included, and its bytes
        // differ. A file with the same bytes counts as free, so choosing the same picture twice
        // uses one copy, and the test below then skips the writing.
        path = numbered_path(gfx + QLatin1Char('/') + QFileInfo(chosen).fileName(), [&sameBytes](const QString& p) {
            const QFileInfo there(p);
            return (there.exists() || there.isSymLink()) && !sameBytes(p);
        });
        QString error;
        if (!sameBytes(path) && !write_user_output(path, bytes, &error))
            throw std::runtime_error(QStringLiteral("Cannot copy %1 to %2: %3").arg(chosen, gfx, error).toStdString());
    }
    const QSize size = pictureSize(path, bytes);
    auto e = std::make_unique<T_print_element>();
    e->_type = print_kind::Image;
    e->_name = unique_name(QStringLiteral("Image_"), f_img_cnt);
    e->_path = path;
    place_picture(*e, size, 0, m_layout->width());
    add_new_element(std::move(e));
}

void Tprinting_form::add_table_element()
{
    end_selection();
    const int result = platform::prompts()
                           .ask(this, platform::PromptRequest{platform::PromptRequest::Kind::Message,
                                                              QStringLiteral("Insert New Table"),
                                                              {},
                                                              platform::PromptIcon::None,
                                                              {},
                                                              {},
                                                              {},
                                                              [this](QWidget*) {
                                                                  return m_tableDefine->exec() == QDialog::Accepted
                                                                             ? platform::mrOk
                                                                             : platform::mrCancel;
                                                              }})
                           .result;
    if (result == platform::mrOk) {
        auto e = std::make_unique<T_print_element>();
        e->_type = print_kind::Table;
        e->_name = unique_name(QStringLiteral("Table_"), f_table_cnt);
        e->_x = 50;
        e->_y = 50;
        e->_w = 200;
        e->_h = 100;
        e->_row_cnt = m_tableDefine->rows();
        e->_col_cnt = m_tableDefine->columns();
        e->_header_color = kNewTableHeaderColor;
        // A new element starts with one width of "60". Without emptying the list, a table of three
        // columns would end up with four widths.
        e->_col_widths = QStringList();
        for (int c = 0; c < e->_col_cnt; ++c)
            e->_col_widths << QStringLiteral("60");
        add_new_element(std::move(e));
        return;
    }
    refill_list();
    build_layout();
}

// Grid row 0 is a 2-pixel strip, row 1 the header line, and the table's text begins at grid row 1.
// Filling can change the element: a readings field replaces its text and may set its row and
// column counts.
void Tprinting_form::fill_table(QTableWidget& grid, T_print_element& e)
{
    grid.setRowCount(std::max(1, e._row_cnt) + 1);
    grid.setColumnCount(std::max(1, e._col_cnt));
    if (is_table_field(e._hidden_text)) {
        const QString root = TWorkingDirHandler::getInstance().data_root();
        e._text.clear(); // without its readings the table shows empty cells, and prints them
        if (auto t = user_meas_table(e._hidden_text, field_sources(), root)) {
            // The readings grow the table only as far as the template can hold it.
            T_print_element grown = e;
            grown._row_cnt = t->rows;
            grown._col_cnt = t->cols;
            // The larger counts are taken only when the list still admits them; otherwise the
            // table keeps its size. The reason is shown once until another template is loaded,
            // because the page is rebuilt often.
            if (const QString why = admit_among(f_element_list, grown, &e); why.isEmpty()) {
                e = grown;
            } else if (m_missing_told.insert(why).second) {
                platform::showMessage(this, why);
            }
            // With 5 rows of readings admitted, _row_cnt is 5 and the grid gets min(5, 6) = 5
            // rows, of which 4 hold text. If they are refused and _row_cnt is 2, it gets min(5, 3)
            // = 3 rows, and the text keeps the two lines shown.
            const int rows = std::min(t->rows, std::max(1, e._row_cnt) + 1);
            const int cols = std::min(t->cols, std::max(1, e._col_cnt));
            grid.setRowCount(rows);
            grid.setColumnCount(cols);
            QList<QStringList> body;
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c)
                    grid.setItem(r, c, new QTableWidgetItem(t->cells[std::size_t(r)][c]));
                if (r > 0)
                    body << t->cells[std::size_t(r)].mid(0, cols);
            }
            e._text = CellText(body); // what the table shows is what it prints
        }
    } else if (e._hidden_text.isEmpty()) {
        const auto rows = CellRows(e._text);
        // Line k of the text belongs to grid row k + 1. Lines and cells beyond the grid are not
        // shown, but they stay in the element's text.
        for (int k = 0; k < rows.size() && k + 1 < grid.rowCount(); ++k)
            for (int c = 0; c < rows[k].size() && c < grid.columnCount(); ++c)
                grid.setItem(k + 1, c, new QTableWidgetItem(rows[k][c]));
    }
    for (int c = 0; c < grid.columnCount(); ++c) {
        bool ok = false;
        const int w = c < e._col_widths.size() ? e._col_widths[c].toInt(&ok) : 0;
        // A width that is missing, not a number, or not above 0 falls back to 60 pixels.
        grid.setColumnWidth(c, ok && w > 0 ? w : 60);
    }
    grid.setRowHeight(0, 2);
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c) {
            // Each cell gets an item even when it is empty, because the colours are set on items
            // and take_cell ignores a cell without one.
            if (!grid.item(r, c))
                grid.setItem(r, c, new QTableWidgetItem);
            grid.item(r, c)->setBackground(qcolor(r == 1 ? e._header_color : e._back_color));
        }
    // The 2-pixel row is fixed: neither arrows nor TAB take the keys into it, where they would be lost unseen.
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.item(0, c)->setFlags(Qt::NoItemFlags);
}

// Builds the widget for one element and gives it the element's name, by which control and the
// signal handlers find the pair again. It may change the element: a picture's path, a box's shown
// text or a table's readings. An unknown type gets no widget and so is neither shown nor printed.
QWidget* Tprinting_form::make_control(T_print_element& e)
{
    QWidget* w = nullptr;
    if (e.is(print_kind::Text)) {
        auto* box = new QPlainTextEdit(m_layout);
        box->setFrameShape(e._border ? QFrame::Box : QFrame::NoFrame);
        box->setLineWidth(1);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setTabChangesFocus(false);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->document()->setDocumentMargin(kTextMargin - 1);
        box->setFont(elementFont(e, true));
        box->setTabStopDistance(5.0 * e._fontsize); // the stops the preview uses
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, qcolor(e._back_color));
        pal.setColor(QPalette::Text, qcolor(e._font_color));
        box->setPalette(pal);
        fill_box(*box, e);
        // Mouse events of a text box or grid arrive at its viewport and not at the widget, so the
        // filter is needed there too. eventFilter maps them back to the box.
        box->viewport()->installEventFilter(this);
        // The slot keeps the name and not a reference to the element, so a late signal finds
        // nothing once the element is gone.
        connect(box, &QPlainTextEdit::textChanged, this, [this, name = e._name] { take_box_text(name); });
        w = box;
    } else if (e.is(print_kind::Image) || e.is(print_kind::Graph)) {
        auto* pic = new PictureBox(m_layout);
        if (e.is(print_kind::Graph)) {
            // A chart file that is missing leaves the box empty without a message.
            if (QFile::exists(e._path))
                pic->load(e._path);
        } else {
            // A picture missing at its stored path is looked for under the same file name in the
            // graphics folder. When it is found there, the element takes over that path, so a
            // later save names the new place.
            const QString inGraphics = TIniHandler::getInstance().GrafikDir() + QLatin1Char('/') + QFileInfo(e._path).fileName();
            if (QFileInfo(e._path).isFile()) {
                pic->load(e._path);
                pic->setToolTip(e._path);
            } else if (QFileInfo(inGraphics).isFile()) {
                e._path = inGraphics;
                pic->load(e._path);
                pic->setToolTip(e._path);
            } else {
                const QString missing = tr_("connot_find", "Cannot be found");
                // Told once a load: the page is built again at every change.
                if (m_missing_told.insert(e._path).second)
                    platform::showMessage(this, tr_("the_image", "The Image File") + QStringLiteral(":\n\r") + e._path +
                                                    QStringLiteral("\n\r") + missing + QLatin1Char('!'));
                pic->load(platform::programFolder() + kImageNotFound);
                pic->setToolTip(e._path + QLatin1Char(' ') + missing + QLatin1Char('!'));
            }
        }
        w = pic;
    } else if (e.is(print_kind::Table)) {
        auto* grid = new QTableWidget(m_layout);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setFrameShape(QFrame::NoFrame);
        grid->setShowGrid(true);
        grid->setFont(elementFont(e, true));
        grid->setTabKeyNavigation(true);
        // Qt's own least section size would make the 2-pixel row and narrow columns larger than
        // asked.
        grid->horizontalHeader()->setMinimumSectionSize(1);
        grid->verticalHeader()->setMinimumSectionSize(1);
        // With 8-point text a row is 11 + 8 = 19 pixels high. The preview and the PDF take the row
        // heights from this grid.
        grid->verticalHeader()->setDefaultSectionSize(elementFont(e, false).pixelSize() + 8);
        QPalette pal = grid->palette();
        pal.setColor(QPalette::Base, qcolor(e._back_color));
        pal.setColor(QPalette::Text, qcolor(e._font_color));
        grid->setPalette(pal);
        // Paper draws the cells only; beyond them what lies under the table shows, here as there.
        grid->viewport()->setAutoFillBackground(false);
        // Filled before the signals are connected below, so that setting cells and widths is not
        // taken for the user's editing and written back to the element.
        fill_table(*grid, e);
        if (grid->rowCount() > 1)
            grid->setCurrentCell(1, 0); // keys never go to the 2-pixel row
        grid->viewport()->installEventFilter(this);
        connect(grid, &QTableWidget::itemChanged, this, [this, name = e._name](QTableWidgetItem* item) {
            take_cell(name, item->row(), item->column());
        });
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this, name = e._name](int column, int, int width) { take_column_width(name, column, width); });
        w = grid;
    } else {
        return nullptr;
    }
    w->setObjectName(e._name);
    // A width or height of 0 in an element becomes 1, so the box can still be seen and grasped.
    w->setGeometry(e._x, e._y, std::max(1, e._w), std::max(1, e._h));
    w->installEventFilter(this);
    // A child added to a window already on screen stays hidden until it is shown.
    w->show();
    return w;
}

// Makes the widgets anew from the elements. A place dragged but not yet stored is lost here, so
// callers run store_element or end_selection first. Boxes are made in list order, which stacks
// later elements on top, as the preview and the PDF draw them.
void Tprinting_form::build_layout()
{
    const bool hadHandles = m_handles != nullptr;
    m_handles.reset();
    free_controls();
    for (auto& e : f_element_list)
        make_control(*e);
    // The chosen element is forgotten only when this call had to drop the handles. release_handles
    // drops them beforehand, so after it the element stays chosen and the edits still act on it.
    if (hadHandles)
        m_act_name.clear();
}

void Tprinting_form::free_controls()
{
    // The list is a copy, so deleting while walking through it does no harm. The boxes are deleted
    // at once and not later, because new ones with the same names follow and control must find
    // those.
    const auto old = m_layout->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : old) {
        w->blockSignals(true); // a box going away changes no element
        delete w;
    }
}

void Tprinting_form::hide_panels()
{
    m_textPanel->hide();
    m_tablePanel->hide();
    m_imagePanel->hide();
}

// Marks the element in the list, fills the place edits and shows the panel for its kind.
// f_act_text_name becomes the target for inserted fields for texts and tables, and is emptied for
// pictures and charts, which take no fields.
void Tprinting_form::show_element(const T_print_element& e)
{
    m_list->setCurrentRow(index_of(e._name));
    m_position->setEnabled(true);
    m_x->setText(QString::number(e._x));
    m_y->setText(QString::number(e._y));
    m_w->setText(QString::number(e._w));
    m_h->setText(QString::number(e._h));
    hide_panels();
    if (e.is(print_kind::Image)) {
        m_imagePanel->show();
        f_act_text_name.clear();
    } else if (e.is(print_kind::Text)) {
        m_textPanel->show();
        m_borderBtn->setChecked(e._border);
        f_act_text_name = e._name;
        // The button for the field structure is shown only if the template text holds a token of
        // the highlight list.
        bool hasField = false;
        for (const auto& t : HighLightList())
            hasField = hasField || e._hidden_text.contains(t.token);
        m_templateBtn->setVisible(hasField);
    } else if (e.is(print_kind::Table)) {
        m_tablePanel->show();
        f_act_text_name = e._name;
    } else {
        f_act_text_name.clear();
    }
}

void Tprinting_form::select_element(QWidget* control)
{
    // A double-click while handles are shown just ends that selection, whichever box it hits; a
    // second one is needed to select another.
    if (m_handles) {
        end_selection();
        return;
    }
    T_print_element* e = element(control->objectName());
    if (!e)
        return;
    m_act_name = e->_name;
    show_element(*e);
    m_handles = std::make_unique<Markierungen>(control);
    m_handles->set_handle(this);
    // our double-click must come before the handles, which take every other press
    control->removeEventFilter(this);
    // Qt asks the filter installed last first, so taking this one off and installing it again puts
    // it ahead of the filter of the handles.
    control->installEventFilter(this);
}

// The old selection must end first, because select_element would otherwise only end it and select
// nothing.
void Tprinting_form::select_by_index(int index)
{
    end_selection();
    if (index < 0 || index >= int(f_element_list.size()))
        return;
    if (QWidget* c = control(f_element_list[std::size_t(index)]->_name))
        select_element(c);
}

// With handles shown, the dragged place is stored and then the choice is forgotten. Without them
// m_act_name stays, for example after add_new_element, and only the panels go. The row marked in
// the list is kept, and move_element and delete_element work by it.
void Tprinting_form::end_selection()
{
    if (m_handles) {
        if (T_print_element* e = element(m_act_name))
            store_element(*e);
        m_act_name.clear();
        m_handles.reset();
    }
    hide_panels();
}

// Copies the widget's place and size into the element. It reports a refusal by a message instead
// of throwing, because it also runs as a first step of other commands, which then go on with the
// values last stored.
void Tprinting_form::store_element(T_print_element& e)
{
    QWidget* c = control(e._name);
    if (!c)
        return;
    // A place or size the template cannot hold goes back to the one stored.
    T_print_element placed = e;
    placed._x = c->x();
    placed._y = c->y();
    placed._w = c->width();
    placed._h = c->height();
    if (const QString why = admit_among(f_element_list, placed, &e); why.isEmpty()) {
        e = placed;
    } else {
        // The handles have to follow the box back, or they would stay where the user dragged it.
        c->setGeometry(e._x, e._y, e._w, e._h);
        if (m_handles && m_handles->control() == c)
            m_handles->NewPos();
        platform::showMessage(this, why);
    }
}

// Turns the template text into the text shown and notes in spans where the fields' output stands,
// which take_box_text needs for merging. The earlier record under this name is replaced, so
// remembered texts start afresh.
void Tprinting_form::fill_box(QPlainTextEdit& box, T_print_element& e)
{
    Filled filled;
    filled.shown = ::parse_text(e._hidden_text, field_sources(), &filled.spans);
    {
        const QSignalBlocker quiet(box); // the text comes from the element: nothing to take back
        box.setPlainText(QString(filled.shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    // Read back from the box, so that later comparisons are made with the text as the editor holds
    // it and not as it was handed in.
    filled.shown = textOf(box);
    e._text = filled.shown;
    // Pairs the shown text with its template text, so an undo back to this text finds its fields
    // again. Texts without fields need no entry, as both forms are equal.
    if (e._hidden_text != e._text)
        filled.seen.emplace(e._text, e._hidden_text);
    m_filled[e._name] = filled;
    show_structure_of(e);
}

void Tprinting_form::show_structure_of(const T_print_element& e)
{
    // No element matches while the structure window is closed, since m_structure_target is then
    // empty.
    if (e._name != m_structure_target)
        return;
    m_structureView->setPlainText(e._hidden_text);
    highlight_template_fields();
}

// Carries typing over to the template text. If the box shows a text it has shown before, as after
// an undo, the template text remembered for it is used; otherwise the change against the last
// shown text is merged into the current one. Shown text and spans are then renewed, because the
// next merge starts from them.
void Tprinting_form::take_box_text(const QString& name)
{
    T_print_element* e = element(name);
    auto* box = qobject_cast<QPlainTextEdit*>(control(name));
    if (!e || !box || !e->is(print_kind::Text))
        return;
    e->_text = textOf(*box);
    Filled& f = m_filled[name];
    const auto before = f.seen.find(e->_text);
    e->_hidden_text = before != f.seen.end() ? before->second : merge_text(e->_text, e->_hidden_text, f.shown, f.spans);
    f.shown = e->_text;
    ::parse_text(e->_hidden_text, field_sources(), &f.spans);
    // emplace keeps an entry that is already there, so a text stays tied to the template text it
    // was first seen with.
    if (e->_hidden_text != e->_text)
        f.seen.emplace(e->_text, e->_hidden_text);
    show_structure_of(*e);
}

void Tprinting_form::take_cell(const QString& name, int row, int column)
{
    T_print_element* e = element(name);
    auto* grid = qobject_cast<QTableWidget*>(control(name));
    // Row 0 is the 2-pixel strip and has no text. Grid row 2 is row 1 of the stored text.
    if (!e || !grid || !e->is(print_kind::Table) || row < 1 || !grid->item(row, column))
        return;
    QTableWidgetItem* item = grid->item(row, column);
    e->_text = WithCell(e->_text, row - 1, column, item->text());
    // The cell shows what the element keeps of a pasted text, as it prints.
    if (const QString kept = cellAt(CellRows(e->_text), row - 1, column); kept != item->text()) {
        // Without the blocker, setting the text would raise itemChanged and come back into this
        // method.
        const QSignalBlocker quiet(grid);
        item->setText(kept);
    }
}

void Tprinting_form::take_column_width(const QString& name, int column, int width)
{
    T_print_element* e = element(name);
    if (!e || !e->is(print_kind::Table) || column < 0)
        return;
    // Columns without a stored width are filled up with the default first. With "40" stored,
    // dragging column 2 to 90 gives "40", "60", "90".
    while (e->_col_widths.size() <= column)
        e->_col_widths << QStringLiteral("60");
    e->_col_widths[column] = QString::number(width);
}

// The point is in the coordinates of the box's viewport, as indexAt and cursorForPosition expect
// it. A press on the 2-pixel row moves nothing, so the keys do not go there.
void Tprinting_form::take_pressed_place(QWidget* control, QPoint onSurface)
{
    // The handles take the press to move the element; the cell or the place in
    // the text pressed is still where the next keys go.
    if (auto* grid = qobject_cast<QTableWidget*>(control)) {
        const QModelIndex at = grid->indexAt(onSurface);
        if (at.isValid() && at.row() > 0) {
            grid->setCurrentCell(at.row(), at.column());
            grid->setFocus(Qt::MouseFocusReason);
        }
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        box->setTextCursor(box->cursorForPosition(onSurface));
        box->setFocus(Qt::MouseFocusReason);
    }
}

// Dropping the handles before the rebuild keeps m_act_name, so the user can go on changing the
// same element by the edits. The place must have been stored before, since the boxes are made anew
// from the elements.
void Tprinting_form::release_handles()
{
    m_handles.reset();
    build_layout();
}

void Tprinting_form::apply_edit(int which)
{
    guarded([&] { apply_position(which); });
}

void Tprinting_form::apply_position(int which)
{
    // Caught only to put the edits right; the same exception is then passed on for guarded to deal
    // with.
    try {
        switch (which) {
        case 0: apply_x(); break;
        case 1: apply_y(); break;
        case 2: apply_w(); break;
        default: apply_h(); break;
        }
    } catch (const std::exception&) {
        // A refused place or size leaves the element where it was, and the edits show where that is.
        if (const T_print_element* e = element(m_act_name))
            show_element(*e);
        throw;
    }
}

namespace {
// A place or size typed in pixels of the page; nothing outside the page's range is taken, and a
// width or height is at least 1.
int editNumber(const QLineEdit* ed, const char* name, int least, int most)
{
    // Only whole numbers pass: an empty edit or "130.5" fails the conversion and is refused like a
    // number out of range.
    bool ok = false;
    const int v = ed->text().toInt(&ok);
    if (ok && v >= least && v <= most)
        return v;
    // "1.000" is 1 in one habit and 1000 in the other: the user is told that, not a range.
    const QString why = EditTwoReadings(ed->text()) ? QStringLiteral("has two readings: type a whole number from %1 to %2")
                                                    : QStringLiteral("is no whole number from %1 to %2");
    // The limits are put into the reason before it is appended, so a percent sign typed by the
    // user is not taken for a placeholder. 1200 in X gives: X: '1200' is no whole number from 0 to
    // 1000.
    throw std::runtime_error(
        QStringLiteral("%1: '%2' ").arg(QLatin1String(name), ed->text()).append(why.arg(least).arg(most)).toStdString());
}

// The least of each place edit: X and Y from 0, W and H from 1.
int leastOf(int which)
{
    return which < 2 ? 0 : 1;
}
} // namespace

// Sets one of the four place values after checking it against the page and the list. The widget
// moves only once the element has accepted the value, so a refusal leaves both as they were.
void Tprinting_form::apply_bound(int which, int value)
{
    QWidget* c = control(m_act_name);
    T_print_element* e = element(m_act_name);
    if (!c || !e)
        return;
    // Takes over what was dragged since the last store, so the other three values are the ones the
    // user sees.
    store_element(*e);
    T_print_element placed = *e;
    switch (which) {
    case 0: placed._x = value; break;
    case 1: placed._y = value; break;
    case 2: placed._w = value; break;
    default: placed._h = value; break;
    }
    {
        // The changed place or size keeps the element on the page, or it would print nowhere.
        const bool across = which == 0 || which == 2;
        // Only the direction being changed is checked: on a page 794 wide, X 700 with W 200
        // reaches 900 and is refused, while Y and H are not looked at.
        const int reach = across ? placed._x + placed._w : placed._y + placed._h;
        const int page = across ? m_layout->width() : m_layout->height();
        if (reach > page)
            throw std::runtime_error(QStringLiteral("%1: %2 puts %3 beyond the page, which is %4 pixels %5")
                                         .arg(QLatin1String(kPositionNames[which]))
                                         .arg(value)
                                         .arg(e->_name)
                                         .arg(page)
                                         .arg(across ? QStringLiteral("wide") : QStringLiteral("high"))
                                         .toStdString());
        commit(*e, placed);
    }
    c->setGeometry(e->_x, e->_y, e->_w, e->_h);
    if (m_handles)
        m_handles->NewPos();
    // Reads the geometry back, so the element holds what the widget really took.
    store_element(*e);
}

void Tprinting_form::step_position(int which, int delta)
{
    QLineEdit* const edits[4] = {m_x, m_y, m_w, m_h};
    const int most = which == 0 ? kMostX : kMostYWH;
    guarded([&] {
        // An arrow steps from the number shown; a text that is none is refused, not taken as 0.
        const int v = editNumber(edits[which], kPositionNames[which], leastOf(which), most);
        // The limits hold here too: W at 1 stays at 1 when stepped down. The new number is written
        // into the edit because apply_position reads it from there, and if it is refused,
        // show_element puts the stored one back.
        edits[which]->setText(QString::number(std::clamp(v + delta, leastOf(which), most)));
        apply_position(which);
    });
}

void Tprinting_form::apply_x()
{
    apply_bound(0, editNumber(m_x, kPositionNames[0], leastOf(0), kMostX));
}
void Tprinting_form::apply_y()
{
    apply_bound(1, editNumber(m_y, kPositionNames[1], leastOf(1), kMostYWH));
}
// 1500 bounds only what may be typed. A width of 1200 passes this test and is then measured
// against the page in apply_bound.
void Tprinting_form::apply_w()
{
    apply_bound(2, editNumber(m_w, kPositionNames[2], leastOf(2), kMostYWH));
}
void Tprinting_form::apply_h()
{
    apply_bound(3, editNumber(m_h, kPositionNames[3], leastOf(3), kMostYWH));
}

void Tprinting_form::align(int how)
{
    T_print_element* e = element(m_act_name);
    if (!e)
        return;
    store_element(*e);
    const int pageW = m_layout->width();
    T_print_element placed = *e;
    // On a page 794 wide, a box of width 200 goes to 48 on the left, 297 in the middle or 594 on
    // the right, where it touches the page's edge.
    placed._x = how == 0 ? kLayoutLeftMargin : how == 1 ? (pageW - e->_w) / 2 : pageW - e->_w;
    commit(*e, placed);
    m_x->setText(QString::number(e->_x));
    release_handles();
}

// Works on the row marked in the list. Moving an element down draws it later, and so above the
// ones it overlaps. At either end of the list nothing happens.
void Tprinting_form::move_element(int step)
{
    end_selection();
    const int row = m_list->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= int(f_element_list.size()))
        return;
    std::swap(f_element_list[std::size_t(row)], f_element_list[std::size_t(to)]);
    refill_list();
    m_list->setCurrentRow(to);
    build_layout();
}

void Tprinting_form::delete_element()
{
    end_selection();
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(f_element_list.size()))
        return;
    // The record of shown texts goes with the element, or a later one of the same name would be
    // merged against the old text. The name is read before the element is erased.
    m_filled.erase(f_element_list[std::size_t(row)]->_name);
    f_element_list.erase(f_element_list.begin() + row);
    refill_list();
    build_layout();
    show_chosen_place();
}

// Brings list and edits in line with m_act_name after elements were removed, moved or replaced.
void Tprinting_form::show_chosen_place()
{
    if (const T_print_element* e = element(m_act_name)) {
        QLineEdit* const edits[4] = {m_x, m_y, m_w, m_h};
        const int place[4] = {e->_x, e->_y, e->_w, e->_h};
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(QString::number(place[i]));
        return;
    }
    // No element is chosen, or the chosen one is gone: the list marks none, and the place edits
    // show and take no place, so a new element of its name gets none of its numbers.
    m_act_name.clear();
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    for (QLineEdit* e : {m_x, m_y, m_w, m_h})
        e->clear();
    m_position->setEnabled(false);
}

void Tprinting_form::toggle_border()
{
    T_print_element* e = element(m_act_name);
    if (!e || !e->is(print_kind::Text))
        return;
    store_element(*e);
    // The button is checkable and has already changed when its click arrives, so its state is the
    // one wanted.
    e->_border = m_borderBtn->isChecked();
    release_handles();
}

void Tprinting_form::choose_font()
{
    T_print_element* e = element(m_act_name);
    if (!e || !(e->is(print_kind::Text) || e->is(print_kind::Table)))
        return;
    // The place is stored first, because release_handles at the end builds the box anew from the
    // element.
    store_element(*e);
    QFont font(e->_font_name);
    font.setPointSize(e->_fontsize);
    const TFontStyle s = FontStyleFromText(e->_fontstyle);
    font.setBold(s.bold), font.setItalic(s.italic), font.setUnderline(s.underline), font.setStrikeOut(s.strikeout);
    TFontColorDialog dlg(font, qcolor(e->_font_color), this);
    _openfont_active = true;
    const bool confirmed = platform::execModal(this, dlg);
    _openfont_active = false;
    if (confirmed) {
        font = dlg.selected_font();
        const QColor color = dlg.selected_color();
        T_print_element styled = *e;
        styled._font_name = font.family();
        // A font sized in pixels reports -1 points; the old size is then kept.
        styled._fontsize = font.pointSize() > 0 ? font.pointSize() : e->_fontsize;
        styled._font_color = tcolor(color);
        styled._fontstyle = FontStyleToText({font.bold(), font.italic(), font.underline(), font.strikeOut()});
        commit(*e, styled);
    }
    release_handles();
}

namespace {
// The shared colour chooser, preset and shown modally; the colour when confirmed.
std::optional<TColor> askColor(QWidget* parent, TColor preset)
{
    const std::optional<QColor> c = ask_color(parent, qcolor(preset));
    return c ? std::optional<TColor>(tcolor(*c)) : std::nullopt;
}
} // namespace

// The member pointer names the colour to change. With tableOnly set, a text box is left alone,
// since the header colour matters to tables only. Cancelling keeps the colour but still rebuilds
// the page and drops the handles.
void Tprinting_form::choose_color(TColor T_print_element::*which, bool tableOnly)
{
    T_print_element* e = element(m_act_name);
    if (!e || !(e->is(print_kind::Table) || (!tableOnly && e->is(print_kind::Text))))
        return;
    store_element(*e);
    _color_active = true;
    const auto c = askColor(this, e->*which);
    _color_active = false;
    if (c)
        e->*which = *c;
    release_handles();
}

void Tprinting_form::choose_back_color() { choose_color(&T_print_element::_back_color, false); }
void Tprinting_form::choose_header_color() { choose_color(&T_print_element::_header_color, true); }

void Tprinting_form::change_picture()
{
    T_print_element* e = element(m_act_name);
    if (!e || !e->is(print_kind::Image))
        return;
    m_list->setCurrentRow(index_of(e->_name));
    const QString folder = QFileInfo(e->_path).absolutePath();
    // The dialog opens where the present picture lies, or in the graphics folder if that place no
    // longer exists.
    const QString dir = QDir(folder).exists() ? folder : TIniHandler::getInstance().GrafikDir();
    _openpicture_active = true;
    const QString chosen = platform::getOpenFileName(this, QString(), dir,
                                                     QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif *.svg)"));
    _openpicture_active = false;
    if (chosen.isEmpty())
        return;
    // Place and size stay, so the new picture is stretched into the old box.
    e->_path = chosen;
    end_selection();
    refill_list();
    build_layout();
}

// The target is f_act_text_name, the text or table shown last, which still holds after the handles
// are gone. A text gets the field added at its end; for a table the field replaces the whole
// template text. The element is shown again after the rebuild, so that the button for its fields
// appears.
void Tprinting_form::insert_template(const QString& field)
{
    guarded([&] {
        T_print_element* target = element(f_act_text_name);
        if (!target)
            return;
        T_print_element& e = *target;
        store_element(e);
        T_print_element filled = e;
        if (e.is(print_kind::Text)) {
            filled._hidden_text += field;
        } else if (e.is(print_kind::Table)) {
            filled._hidden_text = field;
            // A readings field sizes the table to the readings: that size must fit the template.
            if (auto t = user_meas_table(field, field_sources(), TWorkingDirHandler::getInstance().data_root())) {
                filled._row_cnt = t->rows;
                filled._col_cnt = t->cols;
            }
        }
        commit(e, filled);
        release_handles();
        show_element(e);
    });
}

bool Tprinting_form::event(QEvent* e)
{
    if (e->type() == platform::MessageEvent::type()) {
        const auto& m = static_cast<platform::MessageEvent*>(e)->message();
        if (m.msg == platform::WM_POSITION_MSG) {
            // The message numbers its values differently from the edits: 3 is the height and 4 the
            // width. Only the number shown changes here; the element gets its place from the
            // widget in store_element.
            QLineEdit* target = m.wParam == 1 ? m_x : m.wParam == 2 ? m_y : m.wParam == 3 ? m_h : m.wParam == 4 ? m_w : nullptr;
            if (target)
                target->setText(QString::number(m.lParam));
        }
        return true;
    }
    return QDialog::event(e);
}

// Serves the boxes, their viewports, the page and the four place edits. True keeps an event from
// its widget, false lets it through.
bool Tprinting_form::eventFilter(QObject* watched, QEvent* ev)
{
    QWidget* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    // the element control itself, or the viewport of a text box or grid
    QWidget* ctl = w->parentWidget() == m_layout ? w : (w->parentWidget() && w->parentWidget()->parentWidget() == m_layout ? w->parentWidget() : nullptr);
    // Swallowed after selecting, so the editor below does not also act on the double-click.
    if (ctl && ev->type() == QEvent::MouseButtonDblClick) {
        guarded([&] { select_element(ctl); });
        return true;
    }
    // The viewport of a selected box would keep the mouse to itself. Its events are translated
    // into the box's own coordinates and sent to the box, where the handles can take them for
    // moving.
    if (ctl && w != ctl && m_handles && m_handles->control() == ctl &&
        (ev->type() == QEvent::MouseButtonPress || ev->type() == QEvent::MouseMove ||
         ev->type() == QEvent::MouseButtonRelease)) {
        auto* me = static_cast<QMouseEvent*>(ev);
        QMouseEvent forwarded(me->type(), w->mapTo(ctl, me->position().toPoint()), me->globalPosition(), me->button(),
                              me->buttons(), me->modifiers());
        // Takes the point before translation, since the cell or text place is looked up in
        // viewport coordinates.
        if (ev->type() == QEvent::MouseButtonPress)
            take_pressed_place(ctl, me->position().toPoint());
        QCoreApplication::sendEvent(ctl, &forwarded);
        // The box saw the press before the double-click: it must see the release
        // too, or a grid stays pressed and takes the next keys as a search.
        return ev->type() != QEvent::MouseButtonRelease;
    }
    // A press on the page outside the boxes ends the selection. The focus goes to the scroll area,
    // where keyReleaseEvent accepts Delete for the marked element.
    if (w == m_layout && ev->type() == QEvent::MouseButtonPress) {
        guarded([this] { end_selection(); });
        m_scroll->setFocus();
        return false;
    }
    const auto enter = [ev] {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter; // the keypad's Enter too
    };
    if ((w == m_x || w == m_y || w == m_w || w == m_h) && ev->type() == QEvent::KeyRelease && enter()) {
        apply_edit(w == m_x ? 0 : w == m_y ? 1 : w == m_w ? 2 : 3);
        return true;
    }
    return false;
}

void Tprinting_form::keyReleaseEvent(QKeyEvent* e)
{
    // Delete removes the marked element only while the list or the page has
    // the focus, never while the user types in a box.
    QWidget* f = focusWidget();
    const bool onList = f == m_list;
    const bool onPage = f == m_scroll || f == m_layout || f == m_canvas;
    if (e->key() == Qt::Key_Delete && (onList || onPage)) {
        guarded([this] { delete_element(); });
        return;
    }
    QDialog::keyReleaseEvent(e);
}

void Tprinting_form::save_template()
{
    // Takes a place still being dragged into the element before the file is written.
    end_selection();
    _save_dialog_active = true;
    const QString path = platform::getSaveFileName(this, QString(), TIniHandler::getInstance().TemplateDir(),
                                                   QStringLiteral("PrintTemplate (*.xml *.XML)"));
    _save_dialog_active = false;
    if (path.isEmpty())
        return;
    QString file = path;
    // "Plan" becomes "Plan.XML", while a name that already has some ending keeps it.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".XML");
    save_template_file(file);
}

void Tprinting_form::save_template_file(const QString& path)
{
    T_print_layout layout;
    layout.page_width = m_preview->PageWidth();
    layout.page_height = m_preview->PageHeight();
    layout.orientation = m_preview->_orientation();
    // The layout gets copies, because it owns its elements while the form goes on using its own.
    for (const auto& e : f_element_list)
        layout.elements.push_back(std::make_unique<T_print_element>(*e));
    const TIniHandler& ini = TIniHandler::getInstance();
    // Only a template, or a new file, is ever replaced by a template.
    QString target;
    // Returns the reason for a refusal, or fills in target, the path actually written. The folder
    // is noted at the end, after the file was written without an error.
    if (const QString why = saved_document_refusal(path, T_Xml_Kind::PrintTemplate, &target); !why.isEmpty())
        throw std::runtime_error(QStringLiteral("Cannot write %1").arg(why).toStdString());
    QString error;
    if (!platform::writeFileAtomic(target, template_bytes(layout, {ini.ExportDir(), ini.GrafikDir()}), &error))
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, error).toStdString());
    stored_folders::kept_there(target);
}

void Tprinting_form::load_template()
{
    _opendialog_active = true;
    const QString path = platform::getOpenFileName(this, QString(), TIniHandler::getInstance().TemplateDir(),
                                                   QStringLiteral("PrintTemplate (*.xml *.XML)"));
    _opendialog_active = false;
    if (path.isEmpty())
        return;
    // Only after a file was chosen: cancelling the dialog leaves the selection as it was.
    end_selection();
    load_template_file(path);
}

// Replaces the page by the template's. A path that does not exist changes nothing. The handles are
// dropped without storing, as their element is about to go; the old boxes stay until build_layout,
// but their signals look elements up by name.
void Tprinting_form::load_template_file(const QString& path)
{
    if (!QFile::exists(path))
        return;
    m_handles.reset();
    m_act_name.clear();
    f_act_text_name.clear();
    f_txt_cnt = f_img_cnt = f_graph_cnt = 0;
    f_cleared_chart.reset();
    f_element_list.clear();
    m_filled.clear();
    // Missing pictures and tables that do not fit are reported again for the new template.
    m_missing_told.clear();
    const auto r = read_template(path, TIniHandler::getInstance().ExportDir(), f_element_list);
    f_txt_cnt = r.txt_cnt;
    f_img_cnt = r.img_cnt;
    // The next chart takes this count plus one, so it must not lie below the highest chart number
    // in use. With Graph_1 and Graph_3 the count is 2 and the highest is 3, and the next chart
    // becomes Graph_4.
    f_graph_cnt = std::max(r.graph_cnt, r.highest_graph);
    // A page size the template does not state stays as it is now.
    int w = m_layout->width(), h = m_layout->height();
    if (r.page_width)
        w = *r.page_width;
    if (r.page_height)
        h = *r.page_height;
    // The preview answers with the sheet it took, and the page is given that size, not the one
    // asked for.
    const QSize sheet = m_preview->take_paper(QSize(w, h), r.orientation.value_or(QString()));
    set_page_size(sheet.width(), sheet.height());
    refill_list();
    build_layout();
    show_chosen_place();
    build_preview();
    // Told at the end, so the page already shows what could be read.
    if (!r.error.isEmpty())
        platform::showMessage(this, r.error);
}

// The page widget gets its new size before the elements are moved, because that step rebuilds the
// boxes and tells the user of the move.
void Tprinting_form::fit_layout_to_printer()
{
    m_preview->ReadPrinterConfig();
    set_page_size(m_preview->PageWidth(), m_preview->PageHeight());
    keep_elements_on_page(m_preview->PageWidth(), m_preview->PageHeight());
}

void Tprinting_form::printer_setup()
{
    _printersetup_active = true;
    platform::PromptRequest req;
    req.title = QStringLiteral("Printer Setup");
    req.custom = [this](QWidget* parent) {
        QPageSetupDialog dlg(&m_preview->printer(), parent);
        return dlg.exec() == QDialog::Accepted ? int(platform::mrOk) : int(platform::mrCancel);
    };
    const int result = platform::prompts().ask(this, req).result;
    _printersetup_active = false;
    if (result == platform::mrOk) {
        fit_layout_to_printer();
        build_preview();
    }
}

// Draws in layout pixels. Place, colours and a table's text come from the element; pictures, line
// breaks, column widths and row heights from its widget, so an element without a widget draws
// nothing.
void Tprinting_form::draw_element(QPainter& p, const T_print_element& e) const
{
    QWidget* c = control(e._name);
    const QRect r(e._x, e._y, e._w, e._h);
    if (e.is(print_kind::Graph) || e.is(print_kind::Image)) {
        // PictureBox has no Q_OBJECT, so qobject_cast cannot be used for it.
        if (auto* pic = dynamic_cast<PictureBox*>(c))
            pic->draw(p, r);
        return;
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(c); box && e.is(print_kind::Text)) {
        const QFont font = elementFont(e, true);
        p.setFont(font);
        p.fillRect(r, qcolor(e._back_color));
        if (e._border) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            // A 1-pixel outline reaches one pixel beyond the rectangle's width and height; taking
            // one off keeps it inside the box.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        p.setPen(qcolor(e._font_color));
        const int size = e._fontsize;
        // Lines stand one and a half font sizes apart, counted in whole pixels: size 8 gives 12,
        // size 9 gives 13.
        const int step = size + size / 2;
        const QFontMetrics fm(font);
        const QStringList lines = shownLines(*box);
        for (int k = 0; k < lines.size(); ++k) {
            const int top = e._y + kTextMargin + k * step;
            // drawText with a point starts at the baseline, so the ascent is added to the top of
            // the line.
            const int baseline = top + fm.ascent();
            const QStringList pieces = lines[k].split(QLatin1Char('\t'));
            // Each piece between TABs is drawn at its own start, so xs must hold one position for
            // each piece.
            const std::vector<int> xs = TNicePreview::tab_positions(pieces, e._x + kTextMargin, size);
            for (int i = 0; i < pieces.size(); ++i)
                p.drawText(QPoint(xs[std::size_t(i)], baseline), pieces[i]);
        }
        return;
    }
    if (auto* grid = qobject_cast<QTableWidget*>(c); grid && e.is(print_kind::Table)) {
        p.setFont(elementFont(e, true));
        const QList<QStringList> cells = CellRows(e._text);
        const int L = 1;
        const int frame = grid->frameWidth();
        // Begins below the 2-pixel row, which is never printed.
        int top = frame + grid->rowHeight(0);
        for (int row = 1; row < grid->rowCount(); ++row) {
            int left = frame;
            for (int col = 0; col < grid->columnCount(); ++col) {
                // Each cell reaches one pixel over its column and row on each side. A column 60
                // wide starting at 0 covers -1 to 60 and the next starts at 59, so neighbouring
                // borders overlap and no gap shows.
                const QRect cell(e._x + left - L, e._y + top - L, grid->columnWidth(col) + 2 * L,
                                 grid->rowHeight(row) + 2 * L);
                p.fillRect(cell, qcolor(row == 1 ? e._header_color : e._back_color));
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(Qt::NoBrush);
                p.drawRect(cell.adjusted(0, 0, -1, -1));
                p.setPen(qcolor(e._font_color));
                p.drawText(cell.adjusted(4, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, cellAt(cells, row - 1, col));
                left += grid->columnWidth(col);
            }
            top += grid->rowHeight(row);
        }
    }
}

// Ends the selection first, so a dragged place is in the elements before they are drawn. The
// elements are drawn in list order, and a later one covers an earlier one.
void Tprinting_form::build_preview()
{
    end_selection();
    m_preview->Clear();
    QPainter* p = m_preview->BeginPage();
    for (const auto& e : f_element_list)
        draw_element(*p, *e);
    m_preview->EndPage();
}

// Prints the pages the preview holds. The wait cursor is taken back before a failure is told,
// since override cursors stack until they are restored.
void Tprinting_form::print_preview()
{
    QPrinter& printer = m_preview->printer();
    platform::PromptRequest req;
    req.title = tr_("print", "Print");
    req.custom = [&printer](QWidget* parent) {
        QPrintDialog dlg(&printer, parent);
        return dlg.exec() == QDialog::Accepted ? int(platform::mrOk) : int(platform::mrCancel);
    };
    if (platform::prompts().ask(this, req).result != platform::mrOk)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_preview->PrintAll(printer);
    QApplication::restoreOverrideCursor();
    if (!ok)
        platform::showMessage(this, QStringLiteral("Printing failed."));
}

// The folder is made before the dialog that opens in it, and the selection ends before writing,
// because write_pdf takes the places from the elements.
void Tprinting_form::create_pdf()
{
    const QString folder = TIniHandler::getInstance().ExportDir() + QStringLiteral("/pdf");
    if (QString why; !make_output_folder(folder, QStringLiteral("Cannot create working directory "), &why))
        throw std::runtime_error(why.toStdString());
    _save_dialog_active = true;
    QString file = platform::getSaveFileName(this, QString(), folder, QStringLiteral("PDFDocument (*.pdf *.PDF)"));
    _save_dialog_active = false;
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".PDF");
    end_selection();
    auto engine = platform::createPrintEngine(this);
    if (!engine)
        throw std::runtime_error(platform::kPrintEngineMissing);
    write_pdf(*engine, file);
    open_saved_file(this, file);
}

// Works in inches, layout pixels divided by 96, so 48 pixels are half an inch. It goes through the
// elements in the same order as the preview and also reads line breaks and grid sizes from the
// widgets.
void Tprinting_form::write_pdf(TVPEngine& engine, const QString& fileName)
{
    constexpr double px = kLayoutPixelsPerInch;
    engine.OpenDoc();
    engine.PageFormat(vpe::VPAPER_A4);
    // the page is the layout's paper, not always A4
    const double pageW = m_layout->width() / px, pageH = m_layout->height() / px;
    const bool landscape = m_preview->_orientation() == QStringLiteral("Landscape");
    // For landscape the engine gets the short side as width and the long side as height, together
    // with the landscape orientation. A page of 1123 x 794 pixels is passed as about 8.27 by 11.70
    // inches.
    engine.PageWidth(landscape ? std::min(pageW, pageH) : pageW);
    engine.PageHeight(landscape ? std::max(pageW, pageH) : pageH);
    engine.PageOrientation(landscape ? vpe::VORIENT_LANDSCAPE : vpe::VORIENT_PORTRAIT);
    engine.UnitTransformation(vpe::kInch);
    engine.RulersMeasure(1);
    engine.DevPrintQuality(-4);
    engine.CurrentPage(1);
    engine.PenSize(0.01);
    for (const auto& ep : f_element_list) {
        const T_print_element& e = *ep;
        const double X = e._x / px, Y = e._y / px, W = e._w / px, H = e._h / px;
        QWidget* c = control(e._name);
        const TFontStyle style = FontStyleFromText(e._fontstyle);
        // Sets each style on or off every time, because the engine keeps its settings from one
        // element to the next.
        auto setFont = [&](double size) {
            engine.SetFont(e._font_name, size);
            engine.FontSize(size);
            engine.TextBold(style.bold);
            engine.TextItalic(style.italic);
            engine.TextUnderline(style.underline);
            engine.TextStrikeOut(style.strikeout);
        };
        if (e.is(print_kind::Graph)) {
            // Without its chart the bitmap of that number is a leftover of another chart:
            // the page shows the chart empty, and so does the PDF.
            if (!QFile::exists(e._path))
                continue;
            engine.PenSize(0);
            // The engine gets the bitmap that lies beside the chart: for temp_1.svg it is
            // temp_1.bmp in the same folder.
            const QString bmp = QFileInfo(e._path).path() + QLatin1Char('/') + QFileInfo(e._path).completeBaseName() + QStringLiteral(".bmp");
            // A negative third and fourth value means a width and height counted from the first
            // point, not a second corner. The other calls here pass their sizes in the same way.
            engine.Picture(X, Y, -W, -H, bmp);
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(c); box && e.is(print_kind::Text)) {
            // The box's ground, then its lines as the layout breaks them, inside the
            // same inner margin, so paper breaks them where the layout and the preview do.
            engine.PenSize(0);
            engine.BkgMode(vpe::VBKG_SOLID);
            engine.BkgColor(e._back_color);
            engine.Box(X, Y, -W, -H);
            setFont(e._fontsize);
            // The ground is already painted by the box, so the text is written without one of its
            // own.
            engine.BkgMode(vpe::VBKG_TRANSPARENT);
            engine.TextColor(e._font_color);
            const double m = kTextMargin / px;
            // In a box narrower than its two margins W - 2 * m is negative, and its negation would
            // turn into a positive value, which the engine reads as a corner. The floor of 0
            // prevents that.
            engine.Write(X + m, Y + m, -std::max(0.0, W - 2 * m), -std::max(0.0, H - 2 * m),
                         shownLines(*box).join(QStringLiteral("\r\n")));
            if (e._border) {
                engine.SetPen(0.01, vpe::PS_SOLID, kBlack);
                engine.Box(X, Y, -W, -H);
            }
        } else if (auto* grid = qobject_cast<QTableWidget*>(c); grid && e.is(print_kind::Table)) {
            const double L = 1 / px;
            const QList<QStringList> cells = CellRows(e._text);
            const int frame = grid->frameWidth();
            int top = frame + grid->rowHeight(0);
            for (int row = 1; row < grid->rowCount(); ++row) {
                int left = frame;
                for (int col = 0; col < grid->columnCount(); ++col) {
                    // As in the preview, a cell starts one pixel early and is one pixel wider than
                    // its column, so neighbouring cells overlap: a column of 60 ends at 60 and the
                    // next starts at 59.
                    const double cl = left / px + X - L, ct = top / px + Y - L;
                    const double cw = -(grid->columnWidth(col) / px + L), ch = -(grid->rowHeight(row) / px + L);
                    engine.BkgMode(vpe::VBKG_SOLID);
                    engine.BkgColor(row == 1 ? e._header_color : e._back_color);
                    engine.TextColor(e._font_color);
                    setFont(e._fontsize);
                    engine.Write(cl, ct, cw, ch, cellAt(cells, row - 1, col));
                    engine.SetPen(0.01, vpe::PS_SOLID, kBlack);
                    // The outline is drawn over the text, so it must have no ground, or it would
                    // cover what was just written.
                    engine.BkgMode(vpe::VBKG_TRANSPARENT);
                    engine.Box(cl, ct, cw, ch);
                    left += grid->columnWidth(col);
                }
                top += grid->rowHeight(row);
            }
        } else if (e.is(print_kind::Image)) {
            // the picture itself, scaled into the box: no side file is written
            engine.PenSize(0);
            engine.Picture(X, Y, -W, -H, e._path);
        }
    }
    QString error;
    if (!write_user_document(engine, fileName, &error))
        throw std::runtime_error((QStringLiteral("Cannot write ") + error).toStdString());
}

// While the structure is open, the tools and the element list are off, so the element shown cannot
// be deleted or replaced from there. Setting m_structure_target lets show_structure_of follow what
// is typed into the box meanwhile.
void Tprinting_form::show_template_structure()
{
    T_print_element* target = element(f_act_text_name);
    if (!target)
        return;
    T_print_element& e = *target;
    store_element(e);
    m_structure_target = e._name;
    m_structureView->setPlainText(e._hidden_text);
    m_structure->show();
    m_structure->raise();
    m_tools->setEnabled(false);
    m_list->setEnabled(false);
    highlight_template_fields();
}

// Lists the fields token by token, and within a token by their place in the text. A row number is
// therefore no position in the text, and callers count rows of the same tag instead. Changing the
// format moves no character, so positions found earlier stay right.
void Tprinting_form::highlight_template_fields()
{
    m_structureList->clear();
    QTextCursor all(m_structureView->document());
    all.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    plain.setFontPointSize(8);
    plain.setFontWeight(QFont::Normal);
    all.setCharFormat(plain);
    const QString text = m_structureView->toPlainText();
    for (const auto& t : HighLightList()) {
        for (int p = text.indexOf(t.token); p >= 0; p = text.indexOf(t.token, p + 1)) {
            QTextCursor c(m_structureView->document());
            c.setPosition(p);
            c.setPosition(p + int(t.token.size()), QTextCursor::KeepAnchor);
            QTextCharFormat red;
            red.setForeground(Qt::red);
            red.setFontPointSize(10);
            red.setFontWeight(QFont::Normal);
            c.setCharFormat(red);
            m_structureList->addItem(t.tag);
        }
    }
}

namespace {
// Where the nth (from 1) occurrence of the token listed as `tag` starts in `text`; -1 when there is none.
int nthField(const QString& text, const QString& tag, int nth)
{
    for (const auto& t : HighLightList()) {
        if (t.tag != tag)
            continue;
        // Searching from one past the last hit finds the next occurrence: for the token "ab" in
        // "ab ab", the first is at 0 and the second at 3. An nth of 0 gives -1.
        int p = -1;
        for (int i = 0; i < nth; ++i) {
            p = text.indexOf(t.token, p + 1);
            if (p < 0)
                return -1;
        }
        return p;
    }
    return -1;
}
} // namespace

// Selects the field in the structure view, which brings it into sight, and returns its position
// there or -1. The token lookup needs no check, because nthField finds a position only for a tag
// in the same list.
int Tprinting_form::find_template_field(const QString& tag, int nth) const
{
    const int p = nthField(m_structureView->toPlainText(), tag, nth);
    if (p < 0)
        return -1;
    const auto& list = HighLightList();
    const auto t = std::find_if(list.begin(), list.end(), [&tag](const HighlightToken& h) { return h.tag == tag; });
    QTextCursor c(m_structureView->document());
    c.setPosition(p);
    c.setPosition(p + int(t->token.size()), QTextCursor::KeepAnchor);
    m_structureView->setTextCursor(c);
    return p;
}

// The field is searched twice, since the view counts a line break as one character and the
// element's CR LF as two: behind one break, position 2 in the view is 3 in the element. Counting
// equal tags up to the chosen row links the two.
void Tprinting_form::delete_template_element()
{
    QListWidgetItem* it = m_structureList->currentItem();
    T_print_element* e = element(m_structure_target);
    if (!it || !e)
        return;
    const int row = m_structureList->row(it);
    int nth = 0;
    for (int i = 0; i <= row; ++i)
        nth += m_structureList->item(i)->text() == it->text();
    if (find_template_field(it->text(), nth) < 0)
        return;
    // The field goes from the element's text at once: what is typed into the box
    // while the structure shows must not be lost to an older copy at "Close".
    const int p = nthField(e->_hidden_text, it->text(), nth);
    T_print_element edited = *e;
    for (const FieldMatch& m : find_fields(edited._hidden_text))
        if (m.start == p) {
            // The match covers the whole field, which may be longer than its token. The loop must
            // stop here, as the positions of the remaining matches belong to the text before the
            // removal.
            edited._hidden_text.remove(m.start, m.length);
            break;
        }
    commit(*e, edited);
    if (auto* box = qobject_cast<QPlainTextEdit*>(control(e->_name)))
        fill_box(*box, *e); // also shows the fields left
    else
        show_structure_of(*e);
}

// The target is emptied before release_handles rebuilds the page, so filling the boxes no longer
// writes into the closed structure view. A dragged place is stored only when handles are shown,
// since without them nothing can have been dragged.
void Tprinting_form::close_template_structure()
{
    m_structure->hide();
    m_tools->setEnabled(true);
    m_list->setEnabled(true);
    // The element already holds its text with the fields the structure removed.
    if (T_print_element* e = element(std::exchange(m_structure_target, QString())); e && m_handles)
        store_element(*e);
    release_handles();
}
