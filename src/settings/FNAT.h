#pragma once
// "Table des natures de mouvements": the natures of stock movements (TNAT),
// edited in place in one grid bound to the table. A changed or new row is
// written when the user leaves it; a row selected by its header is deleted
// by Delete at once, without a question. Codes are neither checked against
// the movements nor for uniqueness here: what the table refuses (a code
// used twice) is reported by the grid's binding and the row stays on screen.

#include "platform/ui/Form.h"

class QPushButton;

namespace ui { class DataControl; class Grid; }

namespace settings {

class FNAT : public ui::Form {
    Q_OBJECT

public:
    FNAT();

protected:
    void onLoad() override;

private:
    void quit();

    ui::DataControl* DBD_NAT;
    ui::Grid* DBG_NAT;
    QPushButton* Cmd_Quitter;
};

}  // namespace settings
