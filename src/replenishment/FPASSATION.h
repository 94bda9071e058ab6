#pragma once
// "NOLURANK: Coût de passation de commande": the yearly expenses of the
// purchasing function in seven blocks (salaries, premises, sundry costs,
// travel, purchase requests, internal handling, control), their yearly total
// and the cost of placing one order A, stored in the one row of TPASS. A
// save also sets Cout_Passation. Modal.

#include "replenishment/Worksheet.h"

#include <QHash>

namespace replenishment {

class FPASSATION : public Worksheet {
    Q_OBJECT

public:
    FPASSATION();

protected:
    void onLoad() override;
    void boxLeft(QLineEdit* box) override;
    void computeAll() override;
    void takeResult() override;
    QString saveName() const override { return QStringLiteral("Cmd_update_Click"); }
    QString cancelName() const override { return QStringLiteral("Cmd_Annul_Click"); }
    bool cancelRecomputes() const override { return true; }

private:
    enum Block { SRV, LOY, FRD, DPL, CDA, MAN, CTL, CostA };
    void build();
    // A box with its caption at the left of a block; `feeds` the blocks it is read by.
    QLineEdit* input(const char* caption, const char* name, const char* field, Kind kind, int left, int top,
                     std::initializer_list<Block> feeds, int maxLength = 0);
    QLineEdit* blockTotal(const char* name, int left, int top);
    QLineEdit* box(const char* name) const;
    void compute(Block block);
    // Shows a block total; a change of text recomputes what reads it.
    void setTotal(QLineEdit* total, double value);
    void computeYearly();
    void computeA();

    QHash<QLineEdit*, QList<Block>> feeds_;
    QLineEdit *CTX3_SRV_TotSalResp, *CTX3_SRV_TotSalAch, *CTX3_SRV_TotSalSecr;
    QLineEdit *CTX3_TotSRV, *CTX3_TotLOY, *CTX3_TotFRD, *CTX3_TotDPL, *CTX3_TotCDA, *CTX3_TotMAN, *CTX3_TotCTL;
    QLineEdit *CTX2_TPASS_TOT_DepenseAn, *CTX2_TPASS_A;
};

}  // namespace replenishment
