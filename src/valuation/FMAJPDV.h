#pragma once
// "NOLURANK: Actualisation des prix de vente": changes, for the selected
// articles, one sales price by a percentage or by a new margin worked from
// the cost, and, when asked, sets a new overhead that works again from the
// cost each price with a margin. The whole run is one transaction.

#include "platform/ui/Form.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace valuation {

class SelectionFrame;
struct SalesPriceOrder;

class FMAJPDV : public ui::Form {
    Q_OBJECT

public:
    FMAJPDV();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void priceTicked(int n);
    void optionChosen(QRadioButton* chosen);
    void colourBoxes();
    void overheadTicked();
    bool readOrder(SalesPriceOrder& order);
    void executer();

    SelectionFrame* Selection;
    QGroupBox* Frame;
    QCheckBox *CHK_PVU[2], *CHK_CoefFRG;
    QRadioButton* OPT_PVU[2][2];
    QLineEdit *CTX_PC[2], *CTX_COEF[2], *CTX_CoefFRG;
    QPushButton *Cmd_OK, *Cmd_Quitter;
};

}  // namespace valuation
