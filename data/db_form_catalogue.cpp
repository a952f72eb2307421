// The catalogue logic behind the data window's grids. Its rows count from
// the first data row (0); the window's from the title bar (0).

#include "db_form_links.h"
#include "db_handler.h"
#include "sqlite_catalogue.h"

#include "core/Translator.h"

#include <QTableWidget>

namespace {
// Adapts the window's row numbers, where 0 is the title bar, to the catalogue handler's, where 0
// is the first data row, and passes each call on. The objects hold no state: selection, sort order
// and serial list live in the one shared handler, so several of them act on the same state.
// Incoming rows lose one, the selected row gains one.
class TCatalogueGrids : public TDbGridLogic {
public:
    void update_serial_grid(QTableWidget* serial_grid) override { h().update_serial_grid(serial_grid); }
    void rename_grids(QTableWidget* serial_grid, QTableView* file_grid) override
    {
        h().rename_grids(serial_grid, file_grid);
    }
    void set_selected_sn(const QString& sn, QTableWidget* serial_grid, QTableView* file_grid) override
    {
        // The match ignores case; a number not in the grid marks the first row.
        h().set_selected_sn(sn, serial_grid, file_grid);
    }
    int _selected_SN() const override { return h().selected_SN() + 1; }
    void serial_gridMouseDown(int row, QTableView* file_grid, QTableWidget* serial_grid) override
    {
        if (row > 0)
            h().serial_grid_clicked(row - 1, serial_grid, file_grid);
    }
    void serial_gridSelectCell(int, int row, QTableView* file_grid, QTableWidget* serial_grid) override
    {
        if (row <= 0)
            return;
        h().serial_grid_clicked(row - 1, serial_grid, file_grid);
        // The bound counts from the title bar: with 5 serial numbers, row 5 passes and becomes
        // table row 4. Column 1 holds the text, column 0 only the marker.
        if (row <= serial_grid->rowCount())
            serial_grid->setCurrentCell(row - 1, 1);
    }
    void file_gridMouseDown(bool right_button, int col, int row, QTableView* file_grid,
                            QTableWidget* serial_grid) override
    {
        // A title click flips that column's sort direction and lists the files again; negative
        // rows do nothing.
        if (row == 0)
            h().file_grid_title_clicked(col, file_grid, serial_grid);
        else if (row > 0)
            h().file_grid_mouse_down(row - 1, col, right_button, file_grid);
    }
    T_Scan_Result scan(const QString& directory, QProgressBar* progress, QLabel* label,
                       QTableWidget* serial_grid) override
    {
        // Window events are handled during a scan, so a second call can arrive here; it returns at
        // once without scanning.
        return h().scan(directory, progress, label, serial_grid);
    }
    void delete_file_entry(const QTableView* file_grid, int row) override
    {
        // Row 0 becomes -1, which yields id 0, and the handler removes nothing for ids below 1.
        h().delete_file_entry(T_DB_Handler::entry_id(file_grid, row - 1));
    }
    void delete_serialnumber_entry(const QString& sn) override { h().delete_serialnumber_entry(sn); }
    QStringList serial_removal_details(const QString& sn) override
    {
        const T_SQLite::SiteRowCounts c = T_SQLite::get_instance().count_entries_by_SN(sn);
        const auto tr = [](const char* key, const char* def) {
            return TTranslator::getInstance().translate(QLatin1String(key), QLatin1String(def));
        };
        // The number is filled in before the translation is joined on, so 12 files read "  12 file
        // entries" and a percent sign in a translation stays untouched.
        return {tr("remove_sn_with", "Removed with it from the Database (the files stay on disk):"),
                QStringLiteral("  %1 ").arg(c.files) + tr("remove_sn_files", "file entries"),
                QStringLiteral("  ") + tr("remove_sn_site", "the site information: name, coordinates, remark"),
                QStringLiteral("  %1 ").arg(c.images) + tr("remove_sn_images", "pictures"),
                QStringLiteral("  %1 ").arg(c.notes) + tr("remove_sn_notes", "notes"),
                QStringLiteral("  ") + tr("remove_sn_export", "the settings for data export"),
                QStringLiteral("  %1 ").arg(c.reads) + tr("remove_sn_reads", "entries of the connection history")};
    }
    void set_owner(QObject*) override {}
    std::optional<QString> file_to_open(QTableView* file_grid, int row) override
    {
        return row > 0 ? h().file_to_open(file_grid, row - 1) : std::nullopt;
    }

private:
    // Fetched anew on each call, since resetInstance destroys the handler and a kept reference
    // would dangle.
    static T_DB_Handler& h() { return T_DB_Handler::getInstance(); }
};
} // namespace

std::shared_ptr<TDbGridLogic> catalogue_grid_logic()
{
    return std::make_shared<TCatalogueGrids>();
}
