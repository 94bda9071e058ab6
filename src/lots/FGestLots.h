#pragma once
// "NOLURANK: Postage de la gestion par lots": switches lot management on or
// off for the articles chosen by the criteria; on gives each of them without
// a lot a first lot holding its stock, off deletes their lots.

#include "platform/ui/Form.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace valuation {
class SelectionFrame;
}

namespace lots {

class FGestLots : public ui::Form {
    Q_OBJECT

public:
    FGestLots();

protected:
    void onLoad() override;

private:
    void build();
    void operationTicked(QCheckBox* ticked);
    void executer();

    valuation::SelectionFrame* Selection;
    QCheckBox *Chk_ArtLots, *ChK_ArtNonLots, *Chk_GestlotsOn, *Chk_GestLotsOff;
    QLabel *Label1, *CTL_MES1, *CTL_MES2;
    QPushButton *Cmd_OK, *Cmd_Quitter;
};

}  // namespace lots
