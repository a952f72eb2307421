#pragma once
// The page-layout window: text boxes, pictures, the viewer's charts and
// tables laid out on one page, filled with template fields, saved and loaded
// as print templates, previewed, printed and saved as PDF.

#include "print_links.h"
#include "print_template.h"
#include "template_fields.h"

#include <QDialog>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <set>

class Markierungen;
class QListWidget;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QPushButton;
class QGroupBox;
class QTextEdit;
class QTableWidget;
class QPlainTextEdit;
class QMenuBar;
class QAction;
class TNicePreview;
class Ttable_define_form;
class Tfilelist_Form;
class Tmarker_template_Form;
class TVPEngine;

class Tprinting_form : public QDialog, public Page_Layout_Link {
    Q_OBJECT
public:
    explicit Tprinting_form(QWidget* parent = nullptr);
    ~Tprinting_form() override;

    // Page_Layout_Link
    int graph_cnt() const override { return f_graph_cnt; }
    void set_graph_cnt(int n) override;
    void load_graf() override;
    void set_chart_marker_box(const Chart_Marker_Source* box) override;
    void copy_demo_template() override;
    void show_modal(const std::function<void()>& closed) override;
    bool dialog_active() const override;

    // Dialog flags: true while that dialog shows.
    bool _opendialog_active = false;
    bool _save_dialog_active = false;
    bool _openpicture_active = false;
    bool _openfont_active = false;
    bool _printersetup_active = false;
    bool _color_active = false;

    // Commands (also reached through the window's controls).
    void add_text_element();
    void add_image_element();
    void add_table_element();
    void add_graph_element();
    void build_layout();
    void select_by_index(int index);
    void select_element(QWidget* control);
    void end_selection();
    void store_element(T_print_element& e);
    void apply_x();
    void apply_y();
    void apply_w();
    void apply_h();
    void align(int how); // 0 left, 1 centre, 2 right
    void move_element(int step);
    void delete_element();
    void toggle_border();
    void choose_font();
    void choose_back_color();
    void choose_header_color();
    void change_picture();
    // Inserts a field into the marked text box or table; a refusal is shown.
    void insert_template(const QString& field);
    void save_template();
    void load_template();
    void load_template_file(const QString& path);
    void save_template_file(const QString& path);
    void fit_layout_to_printer();
    void build_preview();
    void printer_setup();
    void print_preview();
    void create_pdf();
    // Writes the layout as PDF into `fileName` through `engine`.
    void write_pdf(TVPEngine& engine, const QString& fileName);
    void show_file_list();
    void show_marker_elements();
    Tfilelist_Form& file_list() { return *m_fileList; }
    void show_template_structure();
    void highlight_template_fields();
    void delete_template_element();
    void close_template_structure();

    QString parse_text(const QString& text) const;
    FieldSources field_sources() const;
    const PrintElements& elements() const { return f_element_list; }
    T_print_element* element(const QString& name) const;
    QWidget* control(const QString& name) const;
    QString act_name() const { return m_act_name; }
    int _text_index() const { return index_of(f_act_text_name); }
    int txt_cnt() const { return f_txt_cnt; }
    Ttable_define_form& table_define() { return *m_tableDefine; }
    TNicePreview& preview() { return *m_preview; }
    QWidget* page() const { return m_layout; }
    Markierungen* handles() const { return m_handles.get(); }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void buildUi();
    void translate_gui();
    void refill_list();
    void show_element(const T_print_element& e);
    // The place edits show where the chosen element is now; with none chosen they show and take no place.
    void show_chosen_place();
    void release_handles();
    // A press on the selected element's grid or text box chooses the cell or text place under it.
    void take_pressed_place(QWidget* control, QPoint onSurface);
    void hide_panels();
    void set_page_size(int w, int h);
    void keep_elements_on_page(int w, int h);
    QString unique_name(const QString& prefix, int& counter) const;
    int index_of(const QString& name) const;
    QWidget* make_control(T_print_element& e);
    void fill_table(QTableWidget& grid, T_print_element& e);
    void free_controls(); // the element controls of the page, which then change no element
    // What the user types on the page reaches the element at once.
    void take_box_text(const QString& name);
    // The box shows the element's text with its fields filled in.
    void fill_box(QPlainTextEdit& box, T_print_element& e);
    // "Template Structure" follows the text it shows.
    void show_structure_of(const T_print_element& e);
    void take_cell(const QString& name, int row, int column);
    void take_column_width(const QString& name, int column, int width);
    void draw_element(QPainter& p, const T_print_element& e) const;
    void apply_edit(int which);
    // X, Y, W or H (0 to 3) from its edit.
    void apply_position(int which);
    // An arrow beside X, Y, W or H: the number shown moved by `delta` within its range, then applied.
    void step_position(int which, int delta);
    // A picture wider than the page is fitted at fitX, fitW; others keep their size at the margin.
    void place_picture(T_print_element& e, QSize size, int fitX, int fitW) const;
    // Throws the template reader's refusal of `e` when the template cannot
    // hold it (in place of `replaced`, an element of the template, if given).
    void admit(const T_print_element& e, const T_print_element* replaced = nullptr) const;
    // Every change of an element's values passes here: `changed` replaces
    // `e` only when the template can hold it; else nothing changes and the
    // reader's refusal is thrown.
    void commit(T_print_element& e, const T_print_element& changed);
    void append_element(std::unique_ptr<T_print_element> e);
    // An element the user made with a tool button: appended and chosen.
    void add_new_element(std::unique_ptr<T_print_element> e);
    // Places `e` at `at` in the drawing order (later ones are drawn over it).
    void insert_element(std::unique_ptr<T_print_element> e, std::size_t at);
    void apply_bound(int which, int value); // 0 left, 1 top, 2 width, 3 height
    void choose_color(TColor T_print_element::*which, bool tableOnly);
    // Runs a command so that no exception escapes into Qt; a failure is shown.
    void guarded(const std::function<void()>& f);
    int find_template_field(const QString& tag, int nth) const;

    PrintElements f_element_list;
    int f_txt_cnt = 0, f_img_cnt = 0, f_graph_cnt = 0, f_table_cnt = 0;
    // Where the charts cleared for a new one stood: the first's place, size and
    // place in the drawing order; the next chart takes its place, width and
    // order (its height from its own picture), under what the user put on it.
    struct ClearedChart {
        std::size_t order = 0;
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<ClearedChart> f_cleared_chart;
    QString m_act_name;
    // The target of inserted fields, by element: list places change with moves and deletes.
    QString f_act_text_name;
    QString m_structure_target; // the element whose fields "Template Structure" shows
    const Chart_Marker_Source* f_chart_marker_box = nullptr;
    std::unique_ptr<Markierungen> m_handles;
    struct Filled {
        QString shown;
        FieldSpans spans;
        // The hidden texts of what the box showed with fields since it was filled:
        // an undo, or a cut pasted back, brings a text back with its fields.
        std::map<QString, QString> seen;
    };
    std::map<QString, Filled> m_filled; // what the text boxes show, and their fields
    std::set<QString> m_missing_told;   // missing pictures and refused table growths told since the template was loaded
    std::function<void()> m_closed;

    QMenuBar* m_menu = nullptr;
    QTabWidget* m_pages = nullptr;
    QListWidget* m_list = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_layout = nullptr;
    QWidget* m_shadow = nullptr;
    QWidget* m_canvas = nullptr;
    QWidget* m_textPanel = nullptr;
    QWidget* m_tablePanel = nullptr;
    QWidget* m_imagePanel = nullptr;
    QToolButton* m_borderBtn = nullptr;
    QToolButton* m_templateBtn = nullptr;
    QToolButton* m_textMarkerBtn = nullptr;
    QToolButton* m_tableMarkerBtn = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_w = nullptr;
    QLineEdit* m_h = nullptr;
    QWidget* m_position = nullptr; // the place edits and their arrows
    QGroupBox* m_structure = nullptr;
    QTextEdit* m_structureView = nullptr;
    QListWidget* m_structureList = nullptr;
    QWidget* m_tools = nullptr;
    TNicePreview* m_preview = nullptr;
    std::unique_ptr<Ttable_define_form> m_tableDefine;
    std::unique_ptr<Tfilelist_Form> m_fileList;
    std::unique_ptr<Tmarker_template_Form> m_markerForm;
    std::map<QString, QWidget*> m_texts; // control -> translation target, by key
};
