#pragma once
// "NOLURANK: Mise à jour / liste des prix de revient": rolls the standard
// cost price of the selected manufactured articles up from their bills and
// routings, and either writes it into the article file (with the weight, the
// sales prices and the launch cost) or lists it in the report IMPPDR, printed
// or previewed. A read-only profile keeps the two report modes only.

#include "platform/ui/Form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace valuation {

class SelectionFrame;

class FMAJPDR : public ui::Form {
    Q_OBJECT

public:
    FMAJPDR();

    // The chosen option: 0 update, 1 print, 2 preview.
    int option() const;

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void optionChosen();
    void showProgress(const QString& code);
    void executer();
    void showReport(int mode, const QString& selectionText);

    QLabel *LBL_COMMENT, *CTL_TYPVALO, *CTL_Infos;
    SelectionFrame* Selection;
    QRadioButton* BXO_Option[3];
    QCheckBox *Chk_Poids, *CHK_PVU;
    QPushButton *Cmd_OK, *Cmd_Quitter;
};

}  // namespace valuation
