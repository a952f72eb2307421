#pragma once
// The picture strip of a site: thumbnails side by side in a scroll box above
// one large picture (the monitor). A thumbnail grows while the mouse is over
// it, a click shows it in the monitor, dragging the background scrolls.

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include <QLabel>
class QScrollArea;

// One picture file.
class T_IMG {
public:
    T_IMG() = default;
    explicit T_IMG(const QString& name) { set_name(name); }

    const QString& _name() const { return f_name; }
    // Longest side of a picture as it is held; larger ones are read scaled down.
    static constexpr int kMaxReadSide = 2048;
    // Stores the path and, when the file can be read, loads its picture and
    // its natural size.
    void set_name(const QString& name);
    // Whether the file holds a picture the program can read, its data as well as its header.
    static bool is_picture(const QString& path);
    const QImage& _image() const { return f_image; }
    void set_image(const QImage& image) { f_image = image; }
    int _width() const { return f_width; }
    void set_width(int w) { f_width = w; }
    int _height() const { return f_height; }
    void set_height(int h) { f_height = h; }

private:
    QString f_name;
    QImage f_image;
    int f_width = 0;
    int f_height = 0;
};

class T_ImageFlow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 8;           // around and between thumbnails
    static constexpr int kHeightAllowance = 36; // box height minus this is the thumbnail height
    static constexpr int kHoverGrowth = 6;      // on every side
    static constexpr QRgb kBackground = 0xFF86'94A8;

    // Fills AOwner and follows its size.
    explicit T_ImageFlow(QWidget* AOwner);
    ~T_ImageFlow() override;

    void add_img(std::unique_ptr<T_IMG> a_img);
    // Frees the first picture of that exact path; nothing when there is none.
    void remove_img_by_name(const QString& a_name);
    // Empty for an index outside the list.
    QString get_name(int ind) const;
    int count() const { return static_cast<int>(f_img_list.size()); }
    const T_IMG* img(int ind) const;
    void clean_list();
    // Rebuilds the thumbnails and makes the first picture current.
    void paint_list();

    int _act_index() const { return f_act_index; }
    // Shows that picture in the monitor; an index outside the list leaves no
    // current picture (-1) and an empty monitor.
    void set_act_index(int index);
    void set_monitor(QLabel* monitor) { f_monitor = monitor; }

    QScrollArea* scrollBox() const { return f_scrollBox; }
    // The thumbnails in list order.
    QList<QWidget*> thumbnails() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool thumbnailEvent(QWidget* thumb, QEvent* event);
    bool backgroundEvent(QWidget* w, QEvent* event);
    void showThumbnail(QWidget* thumb);
    void fitOwner();
    void scrollBy(QPoint viewportPos);

    std::vector<std::pair<QString, std::unique_ptr<T_IMG>>> f_img_list;
    int f_act_index = -1;
    QScrollArea* f_scrollBox = nullptr;
    QWidget* f_content = nullptr;
    QPointer<QLabel> f_monitor;
    int xs = 0, ys = 0, dx = 0, dy = 0;
    bool f_pressed = false;
    QPointer<QWidget> f_hovered;
    QRect f_orig;
};
