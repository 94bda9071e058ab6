#pragma once
// "Saisie d'inventaire": the inventory entry window. The user gives the
// inventory date, a site when sites exist and optionally an article type,
// builds the counting sheet with "OK", types the counted quantities in the
// grid (or imports them from the workbook, or restores a saved entry), may
// save the unfinished entry, and validates it, which adjusts the stock and
// journals the differences. With a read-only right the sheet can be built,
// typed and imported, but neither validated nor saved.

#include "platform/ui/Form.h"

#include <QDate>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ui { class BoundComboBox; class DataControl; class Grid; }

namespace movements {

class FSAIINV : public ui::Form {
    Q_OBJECT

public:
    FSAIINV();

    // The actions of the buttons, also called by the window itself.
    void CMD_REFRESH_Click();
    void BXK_Force_Click();
    void CMD_Update_Click();
    bool CMD_SaveInvent_Click();  // false when nothing was saved
    void CMD_Restore_Click();
    void cmd_InsExcel_Click();
    void Cmd_Annul_Click();
    void Cmd_Quitter_Click();
    void Cmd_ToolBar_Click(int index);

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void gridKeyDown(int& key);
    void gridLeaveCell(int col, int row, bool& cancel);
    void gridDataFill(int row);
    bool formatCount(int row);  // false when the count is no number
    void checkDate();
    void checkType();

    QDate inventoryDate() const;
    QString siteCode() const;
    // The grid's typed counts written to the sheet; whether a line holds a count.
    void writeGrid();
    bool sheetHasCounts();
    void rereadSheet();
    void reportFailure(const QString& operation, const std::exception& e);

    QLineEdit *CTX_DATINVENT, *CTX_TYPE;
    QLabel *CTL_Site, *CTL_Infos;
    ui::DataControl *DBD_SITE, *DBD_SAIINV;
    ui::BoundComboBox* DBC_SITE;
    QCheckBox* BXK_Force;
    QPushButton *CMD_REFRESH, *CMD_Update, *Cmd_Annul, *cmd_InsExcel, *CMD_SaveInvent, *CMD_Restore, *Cmd_Quitter;
    QFrame *Frm_Boutons_Barre, *Frm_Macro;
    QToolButton* TLB_MACRO;
    ui::Grid* DBG_Liste;
    bool firstActivation_ = true;
};

}  // namespace movements
