// The catalogue logic behind the data window's grids. Its rows count from
// the first data row (0); the window's from the title bar (0).

#include "db_form_links.h"
#include "db_handler.h"

#include <QTableWidget>

namespace {
class TCatalogueGrids : public TDbGridLogic {
public:
    void update_serial_grid(QTableWidget* serial_grid) override { h().update_serial_grid(serial_grid); }
    void rename_grids(QTableWidget* serial_grid, QTableWidget* file_grid) override
    {
        h().rename_grids(serial_grid, file_grid);
    }
    void set_selected_sn(const QString& sn, QTableWidget* serial_grid, QTableWidget* file_grid) override
    {
        h().set_selected_sn(sn, serial_grid, file_grid);
    }
    int _selected_SN() const override { return h().selected_SN() + 1; }
    void serial_gridMouseDown(int row, QTableWidget* file_grid, QTableWidget* serial_grid) override
    {
        if (row > 0)
            h().serial_grid_clicked(row - 1, serial_grid, file_grid);
    }
    void serial_gridSelectCell(int, int row, QTableWidget* file_grid, QTableWidget* serial_grid) override
    {
        if (row <= 0)
            return;
        h().serial_grid_clicked(row - 1, serial_grid, file_grid);
        if (row <= serial_grid->rowCount())
            serial_grid->setCurrentCell(row - 1, 1);
    }
    void file_gridMouseDown(bool right_button, int col, int row, QTableWidget* file_grid,
                            QTableWidget* serial_grid) override
    {
        if (row == 0)
            h().file_grid_title_clicked(col, file_grid, serial_grid);
        else if (row > 0)
            h().file_grid_mouse_down(row - 1, col, right_button, file_grid);
    }
    void scan(const QString& directory, QProgressBar* progress, QLabel* label, QTableWidget* serial_grid) override
    {
        h().scan(directory, progress, label, serial_grid);
    }
    void delete_file_entry(const QTableWidget* file_grid, int row) override
    {
        h().delete_file_entry(T_DB_Handler::entry_id(file_grid, row - 1));
    }
    void delete_serialnumber_entry(const QString& sn) override { h().delete_serialnumber_entry(sn); }
    void set_owner(QObject*) override {}

private:
    static T_DB_Handler& h() { return T_DB_Handler::getInstance(); }
};
} // namespace

std::shared_ptr<TDbGridLogic> catalogue_grid_logic()
{
    return std::make_shared<TCatalogueGrids>();
}
