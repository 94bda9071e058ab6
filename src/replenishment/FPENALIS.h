#pragma once
// "Taux de possession du stock": what holding the stock costs in a year, in
// six blocks (stock-taking, stores rent, upkeep of the handling equipment,
// handling, financial costs, depreciation-losses-insurance), the yearly
// holding expense and the holding rate I (the expense over the value of the
// average stock), stored in the one row of TTPEN. A save also sets
// Taux_Possession. Modal.

#include "replenishment/Worksheet.h"

#include <QHash>

namespace replenishment {

class FPENALIS : public Worksheet {
    Q_OBJECT

public:
    FPENALIS();

protected:
    void onLoad() override;
    void boxLeft(QLineEdit* box) override;
    void computeAll() override;
    void takeResult() override;
    QString saveName() const override { return QStringLiteral("Cmd_Update"); }
    QString cancelName() const override { return QStringLiteral("Cmd_Annul"); }
    bool cancelRecomputes() const override { return false; }

private:
    enum Block { FRI, LOY, ENT, MAN, FRF, DPA };
    void build();
    QLineEdit* input(Block block, const char* name, const char* field, Kind kind, const QRect& twips, int maxLength = 0);
    QLineEdit* box(const char* name) const;
    void compute(Block block);
    void totalAndRate();

    QHash<QLineEdit*, Block> blockOf_;
    QList<QLineEdit*> inputsOf_[6];
    QLineEdit* totals_[6] = {};
    QLineEdit *CTX2_TTPEN_TOT_DepenseAn, *CTX2_TTPEN_I;
};

}  // namespace replenishment
