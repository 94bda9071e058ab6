#pragma once
// "NOLURANK: Besoins bruts matiéres": the gross requirements of a demand
// list, the leaves of the bills valid at the reference date summed per
// article, with their value and weight, the site of a list exit and the
// destocking button.

#include "mrp/ListDestocking.h"
#include "mrp/RequirementsWindow.h"

#include <vector>

class QComboBox;

namespace ui { class BoundComboBox; }

namespace mrp {

class FBESB : public RequirementsWindow {
    Q_OBJECT

public:
    FBESB();

    // The site chosen for a list exit; empty when none.
    QString siteCode() const;

    // The stock exits of the list shown, after the question and the reference.
    void Cmd_DeStock_Click();
    // The rows of the list shown, as the destocking takes them: up to the
    // first row without a code.
    std::vector<ListExit> listExits() const;

    // The prints: the demand list, then the materials to supply.
    void printDemand();
    void Imprimer_LstAservir();

protected:
    void setUpResultGrid() override;
    void loadSteps() override;
    void onActivate() override;
    void run() override;
    void fillRow(int row) override;
    void imprimer() override;

private:
    void setWeightShown(bool shown);
    void totals();

    QLabel *ctl_Site, *CTL_TotPoids;
    ui::DataControl* DBD_SITE;
    ui::BoundComboBox* DBC_Site;
    QCheckBox* BXK_Poids;
    QLineEdit* CTX_TotPoids;
    QPushButton* Cmd_DeStock;
};

}  // namespace mrp
