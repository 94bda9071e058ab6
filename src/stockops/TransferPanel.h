#pragma once
// The card's panel "Déplacement entre localisations": quantities of the
// article shown moved from some of its location rows to one place.
#include "stockops/Transfer.h"

#include <QObject>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace article { class FARTI0; }
namespace ui { class Grid; class DataControl; class BoundComboBox; class BoundTextBox; }

namespace stockops {

class TransferPanel : public QObject {
    Q_OBJECT

public:
    explicit TransferPanel(article::FARTI0& card);

    void Cmd_Deplacement_Click();
    void Cmd_Depl_OK_Click();
    void Cmd_Fermer_Depl_Click();

private:
    // Lists the article's location rows; false when it has none.
    bool listLocationRows();
    // Proposes the default place (one line, or one per lot); false after a refusal.
    bool listDefaultPlace();
    void showLines();
    // The list built again from the rows as stored, after a conflict.
    void relist();
    TransferPlace defaultPlace() const;

    article::FARTI0& card_;
    QFrame* Frm_Deplacement;
    ui::Grid* DBG_Depl_Orig;
    QComboBox* DBC_SiteCible;
    QLabel* ctl_SiteCible;
    QLineEdit *CTX_AlleeCible, *CTX_PosteCible;
    QPushButton *Cmd_Deplacement, *Cmd_Depl_OK, *Cmd_Fermer_Depl;
    ui::BoundComboBox* DBC_TARTI_SITE;
    ui::BoundTextBox *CTX_TARTI_CODART, *CTX_TARTI_ALLEE, *CTX_TARTI_POSTE;
    QWidget* Chk_TARTI_GestLots;
    ui::DataControl* Dbd_loc;
    std::vector<TransferLine> lines_;  // the list as built, with the quantities it showed
};

}  // namespace stockops
