#pragma once
// One list of the connected logger's channels drawn into a panel or group
// box: per channel a row with a tick box, the short name, the editable long
// name and the live value. Rows are built at run time from the observer's
// channels; every list of the observer shows the same on/off state.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class T_Device;

class T_Channel_List : public QObject {
    Q_OBJECT
public:
    // Controls with this tag survive `clean`.
    static constexpr int kKeepTag = -999;

    T_Channel_List(QObject* a_Handle, QWidget* a_parent, T_Device* a_device, bool with_check_Box, bool edit_read_only,
                   bool use_channel_colors, bool is_large);

    const QString& _namen() const { return f_namen; }
    void _namen(const QString& v) { f_namen = v; }

    // Frees every control of the parent but tool buttons and those tagged kKeepTag.
    void clean();
    void paint_channel_list();
    void update_meas(int ind, const QString& valu);
    void store_longnames();

    bool _conductivity_selected() const { return f_conductivity_selected; }

    // The tag every control of a row carries: its channel number.
    static int tag(const QWidget& w);
    static void setTag(QWidget& w, int tag);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void addRow(int k, int ch, bool active);
    void channelTicked(int ch, bool ticked);
    // False when the channel's label went while the dialog was open.
    bool chooseColor(int ch);
    void applyState(int ch, bool active);
    void relayout();
    template <class T> T* control(const char* what, int ch) const;
    QString controlName(const char* what, int ch) const;

    QPointer<QObject> f_Handle;
    QPointer<QWidget> f_parent;
    T_Device* f_Device;
    bool f_with_check_Box;
    bool f_edit_read_only;
    bool f_use_channel_colors;
    bool f_is_large;
    QString f_namen;
    // The channel name set the long names shown belong to (-1 the standard set).
    int f_names_set = -1;
    bool f_conductivity_selected = false;
};
