#pragma once
// "Choix des lots": the user spreads one stock exit over the candidate lots
// and locations listed in Lots_Choix. With the Tag "NOLURANK" (an exit
// typed on the article card) the quantities are proposed first in, first
// out and the reference columns take the captions of the parameters.
// "&Appliquer" (or F10) copies the quantities to take into Lot_Qte once they
// add up to the exit's total; "Aba&ndon" (or Esc in the grid) sets them all
// to 0. The window writes no table.
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;
namespace ui { class Grid; }

namespace stock {

class FCHXLOTS : public ui::Form {
    Q_OBJECT
public:
    FCHXLOTS();

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Charge_Lots();
    void cellChanged(int col, int row);
    void apply();    // "&Appliquer"
    void abandon();  // "Aba&ndon"

    QLineEdit *CTX_Codart, *CTX_QteOut, *CTX_Site;
    ui::Grid* DBG_ChoixLot;
    QPushButton *Cmd_Terminer, *Cmd_Annuler;
    int candidates_ = 0;
    bool refused_ = false;  // the last quantity typed was refused
};

}  // namespace stock
