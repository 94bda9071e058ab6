#pragma once
// "NOLURANK : Edition d'étiquettes": one label per article of a selection,
// in a chosen order, from a chosen line and column of the first sheet (the
// places before it left blank), printed through the template IMPArtEtiq.
// It writes only the local work table, so a read-only right prints as any other.

#include "platform/ui/Form.h"

#include "movements/ArticleLabels.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace movements {

class FETIQ : public ui::Form {
    Q_OBJECT

public:
    FETIQ();

    LabelChoices choices() const;
    bool Prepare_Etiquettes();  // false after a failure, whose message was shown
    void imprimer(int mode);

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkType();
    void checkSousType();
    void checkLineOrColumn(QLineEdit* box);

    QLineEdit *CTX_ArtiDeb, *CTX_ArtiFin, *CTX_ALLEE, *CTX_Type, *CTX_SOUS_TYPE, *CTX_ABC, *CTX_FOURN, *CTX_USER1,
        *CTX_USER2, *CTX_USER3, *CTX_Lig, *CTX_Col;
    QLabel *CTL_User1, *CTL_USER2, *CTL_USER3;
    QComboBox* BXC_Classement;
};

}  // namespace movements
