#pragma once
// "NOLURANK: Traçabilité montante": to which customers a material received
// from a supplier went. The material is named by the supplier's delivery
// note (supplier, note number, article) or by its serial or material lot
// number; typing in one group empties the other. Each print button runs the
// search into the local work tables and prints them through the TRACM
// templates. The window writes only those local tables, so a read-only
// profile searches and prints as any other.

#include "platform/ui/Form.h"

#include "lots/UpwardTrace.h"

class QLineEdit;
class QPushButton;

namespace lots {

class FTRACM : public ui::Form {
    Q_OBJECT

public:
    FTRACM();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void imprimer(int output);

    QLineEdit *CTX_FOURN, *CTX_BL, *CTX_CODART, *CTX_IDLot;
    QPushButton* Cmd_Quitter;
};

}  // namespace lots
