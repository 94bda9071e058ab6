#pragma once
// "NOLURANK: Liste des suggestions de réapprovisionnement": the criteria,
// trigger threshold, target level and deductions of the reorder suggestions;
// its buttons print the list (REAPLST0) or pass it on as purchase requests.
// Both compute the list first (Suggestions.h). Modal.

#include "platform/ui/Form.h"

#include "replenishment/Suggestions.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace replenishment {

class FSUGREAPPRO : public ui::Form {
    Q_OBJECT

public:
    FSUGREAPPRO();

    // The choices as the window shows them now.
    SuggestionChoices choices() const;
    // The readable selection of the last computation.
    QString Libelle_Selection;

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void imprimer(int mode);
    void transDem();

    QLineEdit *CTX_InitOper, *CTX_FOURN, *CTX_ArtiDeb, *CTX_ArtiFin;
    QLineEdit* CTX_USER[3];
    QLabel* CTL_USER[3];
    QRadioButton* BXO_Seuil[4];
    QRadioButton* BXO_Result[3];
    QFrame *IMG_Seuil, *IMG_Result, *IMG_CDE;
    QCheckBox *CHK_PEC_CDES, *CHK_PEC_DA;
    QPushButton *Cmd_TransDEM, *Cmd_Quitter;
};

}  // namespace replenishment
