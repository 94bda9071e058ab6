#pragma once
// The selection dialog: keeps the rows of the list whose field (the active
// column's) compares with the typed value as chosen, on top of the list's
// condition; an empty value gives the list back its starting condition.
// Reads and writes the list through Liste_Op; closes after one run.

#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace services {

class FSELECT : public ui::Form {
    Q_OBJECT

public:
    FSELECT();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runSelection();

    QComboBox* DBC3_SELECTION;
    QLineEdit* CTX3_SELECTION;
    QPushButton *Cmd_GoSelection, *Cmd_FinSelection;
};

}  // namespace services
