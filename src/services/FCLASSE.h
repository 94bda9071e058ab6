#pragma once
// The sort dialog: orders the list on the active column's field, ascending
// or descending, alone or after the list's current order ("Affiner le
// classement"). Works on Liste_Op; closes after one run.

#include "platform/ui/Form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace services {

class FCLASSE : public ui::Form {
    Q_OBJECT

public:
    FCLASSE();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runSort();

    QLabel* FND_LabelClasser;
    QRadioButton* FND3_OPTClasser[2];
    QCheckBox* CHK_TYPTRI;
    QPushButton *Cmd_GoClasser, *Cmd_FinClasser;
};

}  // namespace services
