#pragma once
// "NOLURANK: Paramètres de gestion": the management settings of the TPARA
// row. Its save first asks the questions of the lot and location switches
// (ModeSwitches.h), then rewrites the stock tables and writes the row in one
// transaction, refreshes six of the program-wide copies, and ends the
// program when a switch ran. Edits outside the eight controls the quit
// checks are dropped when the window closes.

#include "platform/ui/Form.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace ui { class BoundCheckBox; class BoundTextBox; class DataControl; }

namespace settings {

class FPARGEST : public ui::Form {
    Q_OBJECT

public:
    FPARGEST();

    // What leaving these fields does.
    void typvaloLeft();
    void pathImageLeft();
    void typdefLeft();

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void selectOptions();
    void save();
    void cancel();
    void quit();
    void disableUndelivered();

    ui::DataControl* DBD_TPARA;
    ui::BoundTextBox *CTX_TPARA_TitreSoc, *CTX_TPARA_NBRDEC, *CTX_TPARA_TYPDEF, *CTX_TPARA_TYPVALO, *CTX_NBRDECMON,
        *CTX_TPARA_PATH_IMAGE, *CTX_SEUIL, *CTX_Result;
    ui::BoundCheckBox *BXK_TPARA_STNEG, *BXK_TPARA_GestLots, *BXK_TPARA_MultiEmpl, *BXK_TPARA_VALOCDE, *BXK_PVauDPA,
        *CHK_PEC_CDES, *CHK_PEC_DA;
    QRadioButton *BXO_Seuil[4], *BXO_Result[3];
    QPushButton *Cmd_Update, *Cmd_Annul, *Cmd_Quitter;
    int rightsLevel_ = 2;           // the field rights' level: 1 reads only
    bool loadedMultiEmpl_ = false;  // the multi-location mode in force, as the window read it
};

}  // namespace settings
