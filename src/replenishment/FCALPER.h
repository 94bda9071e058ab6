#pragma once
// "NOLURANK: Calculs de fin de période": the user gives a period, the article
// criteria and the fields to update, and runs the end-of-period calculations
// (PeriodCalculation.h) over the selected articles. Non-modal, without a
// button on the window bar.

#include "platform/ui/Form.h"

#include "replenishment/PeriodCalculation.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace replenishment {

class FCALPER : public ui::Form {
    Q_OBJECT

public:
    FCALPER();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void Cmd_OK_Click();
    // The period read from its boxes; false when a box was refused (message shown).
    bool readPeriod(QDate& first, QDate& last);
    PeriodCriteria criteria();
    PeriodOptions options() const;

    QLineEdit *CTX_DateDeb, *CTX_DateFin, *CTX_ArtiDeb, *CTX_ArtiFin, *CTX_DateCrea, *CTX_Type, *CTX_USER1, *CTX_USER2;
    QPushButton *CMD_CAL_DATDeb, *CMD_CAL_DATFin, *CMD_CAL_DATCrea, *Cmd_OK, *Cmd_Quitter;
    QLabel *CTL_User1, *CTL_USER2;
    QCheckBox *Chk_ABC, *Chk_U, *Chk_S, *Chk_T, *Chk_STKMIN, *Chk_QTEECO;
};

}  // namespace replenishment
