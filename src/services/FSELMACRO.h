#pragma once
// "Selectionnez la macro à exécuter :": the list of the macros on offer
// (Macro_SQL on Macro_Base), shown modally by Lancer_Macro when there are
// several. Enter or a double click plays the chosen one once the list has
// closed, so that its keys reach the window that was active before; Esc or
// the leave button closes it without playing anything.

#include "platform/ui/Form.h"

class QPushButton;

namespace ui { class DataControl; class Grid; }

namespace services {

class FSELMACRO : public ui::Form {
    Q_OBJECT

public:
    FSELMACRO();

protected:
    void onLoad() override;
    void onActivate() override;

private:
    void playChosen();

    ui::Grid* DBG_LSTMAC;
    ui::DataControl* DBD_LSTMAC;
    QPushButton* Cmd_Quitter;
};

}  // namespace services
