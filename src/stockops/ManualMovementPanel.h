#pragma once
// The card's panel of manual stock movements, on its page "Entrées /
// Sorties": the entry and exit buttons open it, the user types date,
// quantity, price, references, nature, site and place, and the confirmation
// hands the movement to the stock engine (an exit possibly taken from the
// reserved stock), then the card re-reads its article. The panel writes no
// table itself.
#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace article { class FARTI0; }
namespace ui { class BoundComboBox; class BoundTextBox; }

namespace stockops {

class ManualMovementPanel : public QObject {
    Q_OBJECT

public:
    explicit ManualMovementPanel(article::FARTI0& card);

    void Cmd_Entree_Click();
    void Cmd_Sortie_Click();
    // Opens the movement: 1 an entry, 0 an exit.
    void INIT_MVTS(int mode);
    bool Init_Champs_Mvt();
    // The article's highest lot plus 1, 1 without lots; error 6 past 32767.
    int Prochain_Lot();
    void Fin_Mvt();
    void Cmd_MvtsOK_Click();
    void Cmd_MvtsAnnuler_Click();
    void DBC_SiteCible_Change();

    static const QString kEntreeEnCours;
    static const QString kSortieEnCours;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(int mode);
    // The caption of the open movement; the entry and exit buttons show only without one.
    void setCaption(const QString& caption);
    // The caption that names the movement open, empty when none is.
    QString openCaption() const;
    void closePanel();  // the end of every confirmation that does not keep the panel
    void confirm();
    bool keyPress(QObject* watched, int key, const QString& text);
    void leaveDate();
    void leavePrice();

    article::FARTI0& card_;
    // The card's controls the panel reads or fills.
    QLabel* CTL2_MVTSEnCours;
    QLineEdit *CTX2_TMVTS_DATE, *CTX2_TMVTS_IMP1, *CTX2_TMVTS_IMP2;
    QComboBox *DBC_TARTI_NatureMvt, *DBC_Entree_Site, *DBC_SiteCible;
    QFrame* Pic_Entree;
    ui::BoundTextBox *CTX_TARTI_CODART, *CTX_TARTI_ALLEE, *CTX_TARTI_POSTE;
    ui::BoundComboBox* DBC_TARTI_SITE;
    QWidget* Chk_TARTI_GestLots;
    // The panel's own.
    QPushButton *Cmd_Entree, *Cmd_Sortie, *Cmd_MvtsOK, *Cmd_MvtsAnnuler;
    QLabel *CTL2_TMVTS_QTE, *CTL2_TMVTS_PU, *CTL2_TMVTS_LOT, *CTL_Entree_Allee, *CTL_Entree_Poste;
    QLineEdit *CTX2_TMVTS_QTE, *CTX2_TMVTS_PU, *CTX2_TMVTS_LOT, *CTX_Entree_Allee, *CTX_Entree_Poste;
    QCheckBox* CHK2_SurReservation;
};

}  // namespace stockops
