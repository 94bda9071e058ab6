#pragma once
// "NOLURANK: Personnalisation": the user's own texts of the TPARA row, the
// captions of the article's eight free fields, the captions of the two
// movement references and the two texts that mark an inventory movement.
// Enregistrer writes the row (the first one when the table has none) and
// gives the program-wide copies the new texts at once. Edits not saved are
// dropped when the window closes.

#include "platform/ui/Form.h"

class QPushButton;

namespace ui { class BoundTextBox; class DataControl; }

namespace settings {

class FPERSstk : public ui::Form {
    Q_OBJECT

public:
    FPERSstk();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void repositioned();
    void save();

    ui::DataControl* DBD_TPARA;
    ui::BoundTextBox *CTX_TPARA_LABART[8], *CTX_TPARA_LABIMP1, *CTX_TPARA_LABIMP2, *CTX_TPARA_LIBIMPINV1,
        *CTX_TPARA_LIBIMPINV2;
    QPushButton *Cmd_Update, *Cmd_Quitter;
};

}  // namespace settings
