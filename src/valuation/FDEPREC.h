#pragma once
// "Table des taux de dépréciation": the staircase of depreciation rates
// (no movement since a date gives a percentage), edited in place in one grid
// bound to TPCDEPR; each row is written by the binding as it is left.

#include "platform/ui/Form.h"

class QPushButton;

namespace ui { class DataControl; class Grid; }

namespace valuation {

class FDEPREC : public ui::Form {
    Q_OBJECT

public:
    FDEPREC();

protected:
    void onLoad() override;

private:
    ui::DataControl* DBD_DEPR;
    ui::Grid* DBG_DEPREC;
    QPushButton* Cmd_Quitter;
};

}  // namespace valuation
