#pragma once
// "NOLURANK: Liste des articles": the article list at a date. The user
// chooses the articles (code range, site, aisle, type and sub-type, ABC
// class, supplier, free fields, last inventory date), a stock filter, the
// sort order and what the list shows (quantities, values, one row per
// article); each print button builds the list in the local work tables,
// carries it back to the inventory date when one is typed and hands it to
// the viewer with the ARTILST0 template (InventoryPrint.h). The window
// writes only local work tables, so a read-only profile prints as any other.

#include "platform/ui/Form.h"

#include <QPointer>

#include "movements/InventoryRequest.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui { class BoundComboBox; class DataControl; }

namespace movements {

class FINVLST0 : public ui::Form {
    Q_OBJECT

public:
    FINVLST0();

    // The criteria and options as the boxes hold them now.
    InventoryChoices choices() const;
    InventoryPrintOptions printOptions() const;

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void imprimer(int mode);
    void quantitiesClicked();
    void stockFilterClicked(QCheckBox* ticked);
    bool checkLeft(QLineEdit* box);
    bool checkType();
    bool checkSousType();
    bool checkDatDernInv();

    QLineEdit *CTX_ArtiDeb, *CTX_ArtiFin, *CTX_ALLEE, *CTX_Type, *CTX_SOUS_TYPE, *CTX_ABC, *CTX_FOURN;
    QLineEdit *CTX_USER1, *CTX_USER2, *CTX_USER3, *CTX_DatDernInv, *CTX_DatInvent;
    QLabel *CTL_Site, *CTL_User1, *CTL_USER2, *CTL_USER3, *CTL_DatInvent;
    ui::DataControl* DBD_SITE;
    ui::BoundComboBox* DBC_SITE;
    QCheckBox *CHK_STK_NULL, *CHK_STK_NONNULL, *CHK_STK_NEG, *CHK_STK_POS;
    QComboBox* BXC_Classement;
    QCheckBox *BXK_SansDetail, *BXK_VALORISE, *BXK_QUANTITE;
    QPushButton* Cmd_Quitter;
    bool firstActivation_ = true;
    QPointer<QLineEdit> leftUnchecked_;  // the box just left, until its check has run
};

}  // namespace movements
