#pragma once
// "NOLURANK: Historique des mouvements": the movement history report. The
// user chooses articles, a period, a lot, a site, a movement type, a
// supplier, the two free references and a nature, then the sort order,
// subtotals and valuation; each print button builds the record selection,
// the criteria line and the formula texts (HistoSelection.h), fills the
// report request for the templates HISTLST0 and shows the viewer. The window
// writes nothing, so a read-only profile prints as any other.

#include "platform/ui/Form.h"

#include "movements/HistoSelection.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui { class BoundComboBox; class DataControl; }

namespace movements {

class FHISTO : public ui::Form {
    Q_OBJECT

public:
    FHISTO();

    // The choices as the boxes and lists hold them now.
    HistoChoices choices() const;

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void imprimer(int mode);
    void typeChosen(bool byClick);
    void classementChosen();

    QLineEdit *CTX_ArtiDeb, *CTX_ArtiFin, *CTX_DateDeb, *CTX_DateFin, *CTX_LOT, *CTX_Fourn, *CTX_IMPUT1, *CTX_IMPUT2;
    QPushButton *CMD_CAL_DATDeb, *CMD_CAL_DATFin, *Cmd_Quitter;
    QLabel *CTL_Site, *CTL_LOT, *CTL_IMPUT1, *CTL_IMPUT2, *CTL_NatureMvt;
    ui::DataControl *DBD_SITE, *DBD_Nat;
    ui::BoundComboBox *DBC_SITE, *DBC_NatureMvt;
    QComboBox *BXC_Type, *BXC_Classement;
    QCheckBox *BXK_STOT, *BXK_VALOR;
    QFrame *SHP1_STOT, *SHP1_VALOR;
};

}  // namespace movements
