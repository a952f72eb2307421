#pragma once
// The "UNITS" dialog: display units and decimals of pressure, temperature,
// length and conductivity for one of the two unit sets, the user-defined
// units and g. A choice takes effect in memory at once; OK checks every edit
// first and then writes everything to the configuration.

#include "unit_factors.h"
#include "unit_targets.h"

#include <QDialog>
#include <array>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Which set of units a dialog works on, after the window that opened it.
enum class TUnitSet { Programming, Viewer, None };

class Tunit_Form : public QDialog {
    Q_OBJECT
public:
    // g is only taken when strictly between these; otherwise the standard value.
    static constexpr double kGravityLow = 9.7639;
    static constexpr double kGravityHigh = 9.832;
    static constexpr double kStandardGravity = 9.80665;
    static constexpr double kTypicalAirPressureBar = 0.98;
    static constexpr int kMaxDecimals = 5;

    // `mainWindow` and `graph` are told about programming-set choices; both may be null.
    Tunit_Form(QWidget* Aowner, TUnitSet set, TUnitsMainWindow* mainWindow = nullptr, TLiveLevelGraph* graph = nullptr);

    void renameGUI();
    void set_device_allows_conductivity(bool allowed);
    QWidget* _call_by() const { return f_call_by; }
    TUnitSet unitSet() const { return f_set; }
    // The list entry last chosen or edited.
    const T_UNIT* unit() const { return f_unit; }

private:
    struct Row {
        TUnitKind kind;
        QLabel* name = nullptr;
        QComboBox* combo = nullptr;
        QLabel* base = nullptr;
        QLineEdit* factor = nullptr;
        QLabel* unitLbl = nullptr;
        QComboBox* decimals = nullptr;
    };
    struct UserRow {
        TUnitKind kind;
        QLabel* name = nullptr;
        QLineEdit* nameEd = nullptr;
        QLabel* base = nullptr;
        QLineEdit* factor = nullptr;
        QComboBox* decimals = nullptr;
    };
    enum { kPressure, kTemperature, kLength, kConductivity, kRowCount };
    enum { kUserPressure, kUserLength, kUserConductivity, kUserRowCount };

    void buildControls();
    void fillControls();
    void setCaptionAndPicture();
    void unitChosen(Row& row);
    void decimalsChanged(Row* row);
    bool decimalsValid();
    bool takeOverDecimals();
    void userFactorEntered(UserRow& row);
    void okClicked();
    void initClicked();
    void tellMainWindow(TUnitKind kind, const T_UNIT& unit);
    void refuse(QWidget* field, const QString& fieldName);

    T_UNIT* entryOf(const Row& row) const;
    T_UNIT* setUnit(TUnitKind kind) const;
    T_UNIT& userUnit(TUnitKind kind) const;
    const T_UnitList& listOf(TUnitKind kind) const;
    std::optional<int> decimalsOf(const QComboBox* box) const;
    QString fieldName(const QLabel* rowLabel, const QWidget* group) const;

    TUnitSet f_set;
    QWidget* f_call_by;
    TUnitsMainWindow* f_main;
    TLiveLevelGraph* f_graph;
    T_UNIT* f_unit = nullptr;

    std::array<Row, kRowCount> rows{};
    std::array<UserRow, kUserRowCount> userRows{};
    QGroupBox* unit_GroupBox = nullptr;
    QGroupBox* user_unit = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* remark_lbl = nullptr;
    QLabel* conversion_lbl = nullptr;
    QLabel* decimal_lbl = nullptr;
    QLabel* conversion_lbl2 = nullptr;
    QLabel* decimal_lbl2 = nullptr;
    QLineEdit* gravity_ed = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* init_btn = nullptr;
    QPushButton* ok_btn = nullptr;
};
