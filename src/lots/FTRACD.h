#pragma once
// "NOLURANK: Traçabilité descendante": which supplier deliveries the
// materials of a delivered product came from. The product is named by the
// customer delivery and the article, by the finished-product lot or by the
// made-to-measure job; each print button runs the search into the local work
// tables and prints them through the TRACD templates. The window writes only
// those local tables, so a read-only profile searches and prints as any other.

#include "platform/ui/Form.h"

#include "lots/DownwardTrace.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui { class BoundComboBox; class DataControl; }

namespace lots {

class FTRACD : public ui::Form {
    Q_OBJECT

public:
    FTRACD();

    // The search mode, taken from the enabled inputs.
    int mode() const;
    // The job of the combo's row whose number is the combo's text, "" when none.
    QString chosenJob() const;

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void choose(int option);
    void imprimer(int output);
    bool checked();

    QGroupBox* frame;
    QRadioButton* BXO_CHOIX[3];
    QLabel *CTL_BL, *CTL_CODART, *CTL_LOTPF, *CTL_NumAff;
    QLineEdit *CTX_BL, *CTX_CODART, *CTX_LOTPF;
    ui::DataControl* DBD_AFF;
    ui::BoundComboBox* DBC_NumAff;
    QPushButton* Cmd_Quitter;
};

}  // namespace lots
