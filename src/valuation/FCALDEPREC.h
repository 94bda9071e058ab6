#pragma once
// "Calcul des % de dépréciation": for the selected articles, the date of the
// last qualifying stock movement turned into a depreciation percentage by
// the rate grid as shown (sorted on its dates when left), written into
// TARTI_PCPERTE in one transaction.

#include "platform/ui/Form.h"

class QPushButton;

namespace ui { class DataControl; class Grid; }

namespace valuation {

class SelectionFrame;

class FCALDEPREC : public ui::Form {
    Q_OBJECT

public:
    FCALDEPREC();

protected:
    void onLoad() override;

private:
    void executer();

    SelectionFrame* Selection;
    ui::DataControl* DBD_DEPR;
    ui::Grid* DBG_DEPREC;
    QPushButton *Cmd_OK, *Cmd_Quitter;
};

}  // namespace valuation
