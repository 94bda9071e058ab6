#pragma once
// What the gross and net requirement windows have in common: the demand
// grid on the left with its article chooser, the result grid on the right
// over the window's own rows of the local work database, the reference
// date, the value option and total, the button bar, opening, activation and
// closing. FBESB and FBESN add their run, their columns and their
// differences.
//
// The runs write only the window's own table of the local work database,
// so a read-only profile runs them like any other; only the destocking
// writes to shared data.

#include "platform/ui/Form.h"

#include "mrp/RequirementRun.h"
#include "mrp/RowValuation.h"

#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui { class CommonDialog; class DataControl; class Grid; }

namespace mrp {

class RequirementsWindow : public ui::Form {
    Q_OBJECT

public:
    // The demand rows from the top down to the first row with a blank code.
    std::vector<DemandRow> demand() const;
    // The sentence telling the valuation basis, handed to the valued print.
    QString Note_Valorisation;

    // The demand grid's check of the code typed in `row`: true when the code
    // is accepted; may open the code composer (family code) or the chooser
    // (no such article).
    bool Control_Prod(int row, const QString& code);
    // Writes the article RS_TARTI stands on into the demand row.
    void init_arti(int row);

    // The demand-list file: the save and open dialogs, then the file
    // written from the demand grid or read into it.
    void Enregistrer_Fichier();
    void Lecture_Fichier();

protected:
    struct Layout {
        QString barButton;   // CMD_M_BESBRUT, CMD_M_BESNET
        QString menuItem;    // M_BESBRUT, M_BESNET
        QString resultTip;   // tooltip of the result grid, name of its export
        int valueCol;        // column of the value in the result grid
        bool gross;          // FBESB: its own wording of the file messages
    };
    RequirementsWindow(const QString& name, const Layout& layout);

    // Builds the controls; the windows then add their own.
    void build();
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The window's own steps.
    virtual void setUpResultGrid() = 0;
    virtual void loadSteps() {}
    virtual void run() = 0;
    virtual void fillRow(int row) = 0;
    // The two prints of the window, one after the other.
    virtual void imprimer() = 0;

    // Shows the run's messages in order, each with its beep.
    static void tell(const RunOutcome& outcome);
    // Points the result grid at a view of the window's rows.
    void showResult(const QString& view);
    void emptyResult();
    void setValueShown(bool shown);
    static void numberColumn(ui::Grid& grid, int col, int decimals, double min = -999999999, double max = 999999999);
    static void regularColumn(ui::Grid& grid, int col);
    void Cmd_Quitter_Click();

    const Layout layout_;
    RowValuation valuation_;
    bool captionExtended_ = false;

    QLabel *CTL_Label1_0, *CTL_Label1_1, *Label1_0, *CTL_TotValeur, *CTL_TYPVALO;
    ui::Grid *DBG_LIST, *DBG_BESN, *DBG_ListArti;
    ui::DataControl *DBD_ARTI, *DBD_CHXARTI, *DBD_BESN;
    QFrame *FRM_Grilles, *FRM_Macro, *FRM_ListArti;
    QPushButton *TLB_MACRO, *Cmd_Cal_DateRef, *Cmd_OK, *Cmd_Imprimer, *cmd_Excel, *Cmd_Quitter,
        *Cmd_FermerArti;
    QPushButton *Cmd_Fichier[2], *Cmd_Op_ListeArti[4];
    QLineEdit *CTX_DateRef, *CTX_TotValeur;
    QCheckBox* BXK_Valeur;
    ui::CommonDialog* GestFichier;

private:
    // The demand grid and the chooser.
    void connectDemandGrid();
    void DBG_LIST_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void DBG_LIST_KeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void DBG_LIST_Click(int col, int row);
    void DBG_ListArti_KeyDown(int& key);
    void pickArticle();
    void showChooser();
    void hideChooser();
    // The chooser's rows moved to the first code at or after `code`
    // (the last one when there is none).
    void chooserTo(const QString& code);
    void codeHandBack();
    void Cmd_Fichier_Click(int index);

    int Ligne_Code_Compose = 0;
};

}  // namespace mrp
