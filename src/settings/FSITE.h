#pragma once
// "Table des sites": the storage sites (TSITE) in one grid. The codes of the
// sites read from the table are locked; new rows are typed at the end. The
// save writes the typed rows, and the first sites saved while the table is
// empty switch the firm to multi-site (SiteConversion.h); Delete on a
// selected row deletes that site once nothing refers to it, and the last
// site takes the firm back to a single site. Each save and each deletion is
// one transaction over the product database and the siblings' databases;
// every question comes before it, "Opération effectuée" after it.

#include "platform/ui/Form.h"

class QPushButton;

namespace ui { class DataControl; class Grid; }

namespace settings {

class FSITE : public ui::Form {
    Q_OBJECT

public:
    FSITE();

protected:
    void onLoad() override;

private:
    void build();
    void reread();
    void lockFetchedRow(int row);
    void codeLeft(int col, int row, bool& cancel);
    void gridKeyDown(int& key);
    void save();
    void deleteActiveSite();
    void quit();

    ui::DataControl* DBD_SITE;
    ui::Grid* DBG_SITE;
    QPushButton *Cmd_Update, *Cmd_Annul, *Cmd_Quitter;
};

}  // namespace settings
