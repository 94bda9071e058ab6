#pragma once
// "Forçage des valeurs": every article in one grid bound to the article
// table, where the user forces the PMP, the two sales prices, the minimum
// stock, the economic quantity and the weight of many articles at once. A
// column takes typing only once opened, and only a user with full access
// opens one; a new PMP works the two prices out again from their margins,
// and the row is written as one record update when the user leaves it. The
// list can be selected, searched, sorted, exported, and printed with the
// template IMPVALEURS, which shows which value columns were open.

#include "platform/ui/Form.h"

#include <cstdint>

class QPushButton;
class QToolButton;

namespace ui { class DataControl; class Grid; }

namespace valuation {

class FGVALEUR : public ui::Form {
    Q_OBJECT

public:
    FGVALEUR();

    // Closes a column to typing; -1 closes every cell of the grid.
    void Verrouille_Colonne(int col);
    // Opens a column to typing; nothing for columns 1 to 4.
    void Deverrouille_Colonne(int col);
    // Prints the listed articles, in the list's order.
    void Imprimer_Liste();
    void Cmd_ToolBar_Click(int index);

    // 2: full access, 1: read-only; fixed at load.
    std::int16_t accessLevel() const { return level_; }

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    void onResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void layOut();
    void openByDoubleClick(int col);
    void cellClicked(int col, int row);
    void cellChanged(int col, int row);
    void fillUnits(int row);
    void editRefused(int code);
    void toggleMaximised();

    ui::DataControl* DBD_TARTI;
    ui::Grid* DBG_ListeArti;
    QPushButton *Cmd_FermerSai, *Cmd_OuvrirSai, *Cmd_FermerTous, *Cmd_OuvrirTous, *Cmd_Quitter;
    QToolButton* TLB_MACRO;

    std::int16_t level_ = 2;
};

}  // namespace valuation
