#pragma once
// "NOLURANK: Calcul des besoins nets": the net requirements of a demand
// list, netted level by level against the available stock, with the
// articles to launch marked "*" and kit components shown under their kit.

#include "mrp/RequirementsWindow.h"

namespace mrp {

class FBESN : public RequirementsWindow {
    Q_OBJECT

public:
    FBESN();

    // The prints: the demand list, then the net requirements; a failure of
    // either is thrown to the print button.
    void printNetDemand();
    void printNetRequirements();

protected:
    void setUpResultGrid() override;
    void loadSteps() override;
    void run() override;
    void fillRow(int row) override;
    void imprimer() override;
};

}  // namespace mrp
