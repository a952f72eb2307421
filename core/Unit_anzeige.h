#pragma once
// The "UNITS" dialog: display units and decimals of pressure, temperature,
// length and conductivity for one of the two unit sets, the user-defined
// units and g. The dialog works on a copy of the units: OK checks every edit,
// takes the copy over and writes everything to the configuration; leaving it
// otherwise changes nothing, also after "Init", which resets the copy only.

#include "unit_factors.h"
#include "unit_targets.h"

#include <QDialog>
#include <array>
#include <optional>
#include <vector>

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

    // `mainWindow` and `graph` are told about changed programming units when the
    // dialog ends; both may be null.
    Tunit_Form(QWidget* Aowner, TUnitSet set, TUnitsMainWindow* mainWindow = nullptr, TLiveLevelGraph* graph = nullptr);

    void renameGUI();
    void set_device_allows_conductivity(bool allowed);
    QWidget* _call_by() const { return f_call_by; }
    TUnitSet unitSet() const { return f_set; }
    // The list entry last chosen or edited (in the dialog's copy).
    const T_UNIT* unit() const { return f_unit; }

    void done(int result) override;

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
    void takeCopy();
    void commitCopy();
    void commitBuiltinTables();
    void tellMainWindow(const T_UnitChange& change);
    std::array<T_UNIT, 4> setUnitsNow() const;
    void refuse(QWidget* field, const QString& fieldName);
    // The refusal of a typed factor or g: a text with two readings is told so, any other as no
    // number greater than 0.
    void refuseText(QLineEdit* field, const QString& fieldName);

    T_UNIT* entryOf(const Row& row);
    T_UNIT* setUnit(TUnitKind kind);
    // The units of the caller's set in the singleton; null for no set.
    const T_UNIT* storedSetUnit(TUnitKind kind) const;
    T_UNIT& userUnit(TUnitKind kind);
    std::optional<int> decimalsOf(const QComboBox* box) const;
    QString fieldName(const QLabel* rowLabel, const QWidget* group) const;

    TUnitSet f_set;
    QWidget* f_call_by;
    TUnitsMainWindow* f_main;
    TLiveLevelGraph* f_graph;
    T_UNIT* f_unit = nullptr;
    // The copy the dialog works on: each quantity's list (the user-defined
    // unit last) and the caller's set, indexed by TUnitKind.
    std::array<std::vector<T_UNIT>, 4> f_lists;
    std::array<T_UNIT, 4> f_set_units;
    // "Init" was pressed: OK writes the built-in tables before the copy.
    bool f_init = false;
    // The caller's set as its windows show it, to tell them what changed.
    std::array<T_UNIT, 4> f_shown;
    double f_shown_g = 0; // the gravity the windows were last told of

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
