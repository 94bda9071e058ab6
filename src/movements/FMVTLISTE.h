#pragma once
// "Liste des Mouvements de Stock": the movement journal TMVTS, newest first,
// coloured by movement code, narrowed to entries or exits, with the list
// operations and a way back from a select or a sort. F4 opens a panel on
// one movement that can delete it (a correction of the journal alone: no
// stock counter changes). The list itself is read-only.

#include "platform/ui/Form.h"

#include "services/RecordSourceStack.h"

#include <QVariant>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui { class DataControl; class Grid; }

namespace movements {

class FMVTLISTE : public ui::Form {
    Q_OBJECT

public:
    FMVTLISTE();

    void OPT_TypeMvt_Click(int index);
    void OPT_Select_Click();
    void Cmd_ToolBar_Click(int index);
    void Cmd_RestaureSQL_Click();
    void CMD_REFRESH_Click();
    void DBG_Liste_Click(int col, int row);
    // The detail panel on the grid's active row (F4).
    void openDetail();
    void CMD_Suppr_Click();
    void CMD_Modif_Click();
    void CMD_OKModif_Click();
    void closeDetail();

    const services::RecordSourceStack& sourceStack() const { return stack_; }

protected:
    void onLoad() override;
    void onActivate() override;

private:
    void build();
    void buildDetail();
    void colourRow(int row);
    void filter(const QString& sql);

    ui::Grid* DBG_Liste;
    ui::DataControl* DBD_MVTS;
    QRadioButton *OPT_TypeMvt0, *OPT_TypeMvt1, *OPT_Select;
    QPushButton *Cmd_RestaureSQL, *CMD_REFRESH, *Cmd_Quitter;
    QGroupBox* FRM_Detail;
    QLineEdit *CTX_Date, *CTX_CodOpe, *CTX_CodSec, *CTX_EVP, *CTX_AFF, *CTX_NBRHPLA, *CTX_NBRHREA;
    QLabel *CTL_NOMOPE, *CTL_SECTION, *CTL_Aide;
    QPushButton *CMD_Suppr, *CMD_Modif, *CMD_OKModif, *CMD_AnnulModif, *CMD_Fermer;
    QWidget* Frm_Barre;

    services::RecordSourceStack stack_;
    bool panelEnabled_ = false;
    // The movement shown in the panel, as it was read when the panel opened.
    QVariant shownNumber_;
    std::vector<db::Value> shownRow_;
};

}  // namespace movements
