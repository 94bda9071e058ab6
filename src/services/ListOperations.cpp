/*
 * Runs select, search, sort, print and export on a list, plus the quick operations of the
 * four-button bars. Operation_liste and Operation_liste_Pos split the data control's query into
 * the shared Liste_Op, note the window's starting condition, record the active column there and
 * open a modal dialog that works from that state. The split has to come first, because the
 * starting condition is taken from the part it fills. Recherche_Rapide splits into local variables
 * instead, leaves Liste_Op alone and keeps its starting query on the data control.
 */
#include "services/ListOperations.h"

#include "services/Decouper_SQL.h"
#include "services/FCHERCHE.h"
#include "services/FCLASSE.h"
#include "services/FSELECT.h"
#include "services/ListHelpers.h"
#include "services/Liste_Op.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <optional>

namespace services {

namespace {

// Splits the data control's query into the three parts of Liste_Op.
void splitListQuery(const ui::DataControl& data) {
    ListeOp& op = Liste_Op;
    Decouper_SQL(data.recordSource(), op.Liste_SQL_Select, op.Liste_SQL_Where, op.Liste_SQL_OrderBy);
    // Needs the select and where texts that Decouper_SQL has just written, so these two calls
    // cannot be swapped.
    splitParams(data.recordSourceParams(), op.Liste_SQL_Select, op.Liste_SQL_Where, op.Liste_Params_Select,
                op.Liste_Params_Where, op.Liste_Params_OrderBy);
}

// The first list operation on a window notes the list's condition at that
// moment ("***" when it has none) in the window's Tag.
void noteStartCondition(ui::Grid& grid) {
    QWidget* window = grid.window();
    // A Tag already filled is kept, so later operations cannot replace the starting condition with
    // one that a selection has since narrowed. This is also why "no condition" is stored as "***":
    // an empty Tag would count as not yet noted.
    if (!ui::tagOf(window).trimmed().isEmpty()) return;
    if (Liste_Op.Liste_SQL_Where.trimmed().isEmpty()) setStartCondition(*window, QStringLiteral("***"), {});
    else setStartCondition(*window, Liste_Op.Liste_SQL_Where, Liste_Op.Liste_Params_Where);
}

// Notes the active column: its cell, data field, cell type and header.
// False, after a beep and a message, when the column shows no data field.
bool noteActiveColumn(ui::Grid& grid) {
    ListeOp& op = Liste_Op;
    op.Liste_Cellule = {grid.activeCol(), grid.activeRow()};
    grid.setCol(op.Liste_Cellule.Col);
    op.Liste_Champ = grid.dataField(op.Liste_Cellule.Col);
    // Without a data field there is nothing to build a condition or an order on. Returning here
    // leaves Liste_TypeCellule and Liste_Titre as the previous operation set them.
    if (op.Liste_Champ.isEmpty()) {
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Opération impossible sur cette colonne.")));
        return false;
    }
    // The cell type is read at row -1 and the header text at row 0, both in the column set above;
    // the active cell was noted before these moves.
    grid.setRow(-1);
    op.Liste_TypeCellule = static_cast<qint16>(grid.cellType());
    grid.setRow(0);
    op.Liste_Titre = grid.text();
    return true;
}

// Opens the dialog of the operation modally, Liste_Op holding the grid and
// its data control while it is open.
void openDialog(qint16 code, ui::Grid& grid, ui::DataControl* data, std::optional<QPoint> at) {
    Liste_Op.Liste_Data = data;
    Liste_Op.Liste_Grille = &grid;
    // The destructor empties both references on every way out, an exception from a dialog
    // included.
    struct Release {
        ~Release() {
            Liste_Op.Liste_Data = nullptr;
            Liste_Op.Liste_Grille = nullptr;
        }
    } release;
    if (code == OpSelect) {
        ui::form<FSELECT>().showModal();
    } else if (code == OpSearch) {
        FCHERCHE& dialog = ui::form<FCHERCHE>();
        // Only the search dialog uses the position. It is loaded before being moved and given its
        // option, and all of this precedes showModal, which does not return until the dialog
        // closes.
        if (at) {
            dialog.load();
            dialog.moveTwips(at->x(), at->y());
            dialog.chooseOption(FCHERCHE::StartOfField);
        }
        dialog.showModal();
    } else if (code == OpSort) {
        ui::form<FCLASSE>().showModal();
    }
}

void printList(ui::Grid& grid) {
    // A reference to the grid's own options: what is set here stays on the grid after printing.
    ui::GridPrintOptions& print = grid.printOptions();
    print.border = true;
    print.colHeaders = true;
    print.rowHeaders = false;
    print.landscape = true;
    print.gridLines = true;
    print.color = false;
    print.shadows = false;
    // The whole sheet, after the printer dialog; a printer that cannot be
    // used is told (a cancelled dialog is not).
    if (!grid.printSheet(true) && !grid.lastError().isEmpty())
        ui::MsgBox(QStringLiteral("Opération_liste: ") + grid.lastError());
}

bool exportList(ui::Grid& grid, ui::DataControl* data) {
    db::Recordset* rs = data ? data->recordset() : nullptr;
    // Stays empty when there is no data control, no record set or no current record; the position
    // is then not restored at the end.
    const std::optional<db::Bookmark> noted = rs && rs->hasCurrent() ? std::optional(rs->bookmark()) : std::nullopt;
    bool result = true;
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez-vous la création du fichier Excel ?")),
                   ui::vbYesNo + ui::vbQuestion) == ui::vbYes) {
        const bool protect = grid.protect();
        // Protection is lifted just for the export and put back whether or not the file was
        // written.
        grid.setProtect(false);
        grid.printOptions().colHeaders = true;
        // The grid's tool tip names the file: "Stock 01/02" gives "Stock 01_02.XLS", in the
        // current directory.
        const QString name = cleanFileName(grid.toolTip()) + QStringLiteral(".XLS");
        bool written = false;
        {
            // Its own block ends the hourglass before a message box opens.
            ui::Hourglass busy;
            written = grid.exportToExcel(QDir::current().filePath(name), QStringLiteral("Feuille1"));
        }
        grid.setProtect(protect);
        if (written)
            ui::MsgBox(shell::TRAD(QStringLiteral("Votre fichier Excel a été créé dans ")) +
                       QDir::toNativeSeparators(QDir::currentPath()) + QStringLiteral("\n  Nom du fichier: ") + name);
        else
            ui::MsgBox(QStringLiteral("Opération_liste: ") + grid.lastError());
    } else {
        result = false;
    }
    // A bookmark belongs to the record set it came from, so it is used only if the control still
    // holds that same one. The record set is moved directly, hence the call that tells the
    // control.
    if (noted && data->recordset() == rs) {
        rs->setBookmark(*noted);
        data->repositioned();
    }
    return result;
}

}  // namespace

bool Operation_liste(qint16 op, ui::Grid& grid, ui::DataControl* data) {
    try {
        // Handled before the null check because an export can do without a data control; it also
        // leaves Liste_Op and the Tag untouched.
        if (op == OpExport) return exportList(grid, data);
        if (!data) throw db::Error(5, QStringLiteral("Aucune source de données pour la liste."));
        splitListQuery(*data);
        noteStartCondition(grid);
        // Printing needs no data field, so it is done before the active column is examined.
        if (op == OpPrint) {
            printList(grid);
            return true;
        }
        // The range is tested first: a code such as 7 returns without the beep or message of
        // noteActiveColumn.
        if (op < OpSelect || op > OpSort || !noteActiveColumn(grid)) return true;
        openDialog(op, grid, data, std::nullopt);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Opération_liste: ") + e.description());
    }
    return true;
}

bool Operation_liste_Pos(qint16 op, ui::Grid& grid, ui::DataControl* data, qint32 left, qint32 top) {
    // Print and export codes, like a missing data control, are turned away before Liste_Op is
    // changed.
    if (op < OpSelect || op > OpSort || !data) return true;
    try {
        splitListQuery(*data);
        noteStartCondition(grid);
        if (!noteActiveColumn(grid)) return true;
        openDialog(op, grid, data, QPoint(left, top));
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Opération_liste: ") + e.description());
    }
    return true;
}

void Recherche_Rapide(ui::DataControl& data, ui::Grid& grid, qint16 mode) {
    // Here the tag holds the whole query, not just its condition, and is filled on the first call
    // only; mode 3 returns to it.
    if (data.tag().isEmpty()) setStartCondition(data, data.recordSource(), data.recordSourceParams());
    const int col = grid.activeCol();
    grid.setCol(col);
    const QString field = grid.dataField(col);
    grid.setRow(0);
    const QString title = grid.text();
    QString select, where, order;
    db::Params selectParams, whereParams, orderParams;
    Decouper_SQL(data.recordSource(), select, where, order);
    splitParams(data.recordSourceParams(), select, where, selectParams, whereParams, orderParams);

    try {
        // Mode 3 is let through without a data field, since going back to the first query does not
        // depend on the column.
        if (mode >= 0 && mode <= 2 && field.isEmpty()) {
            ui::Beep();
            ui::MsgBox(shell::TRAD(QStringLiteral("Opération impossible sur cette colonne.")));
        } else if (mode == 0) {
            const QString answer =
                ui::InputBox(shell::TRAD(QStringLiteral("Critère de sélection (")) + title + QStringLiteral(") : "))
                    .trimmed();
            const Condition condition = beginsWithShown(field, fieldKind(data, field), answer);
            // The new condition takes the place of the current one, so whereParams is left out:
            // selecting "AB" and then "C" lists what begins with "C", not both. The values are
            // joined in the order of their placeholders: select, condition, order.
            rereadList(grid, data, buildQuery(select, condition.sql, order, false),
                        joinParams(selectParams, condition.params, orderParams));
        } else if (mode == 1) {
            const QString answer =
                ui::InputBox(shell::TRAD(QStringLiteral("Expression à rechercher (")) + title + QStringLiteral(") : "));
            // The answer is passed on untrimmed, unlike in mode 0.
            const Condition condition = containsShown(field, fieldKind(data, field), answer);
            if (data.findFirst(condition.sql, condition.params) && !data.recordset()->noMatch())
                showCurrentRecord(grid, data, col);
        } else if (mode == 2) {
            // The column's field replaces the previous order, so orderParams is dropped while the
            // condition and its values stay.
            rereadList(grid, data, buildQuery(select, where, field, false),
                        joinParams(selectParams, whereParams));
        } else if (mode == 3) {
            // The values are compared as well as the text, because selections on "AB" and "CD" can
            // share the same text with a ? placeholder. When both are unchanged the list is not
            // read again.
            if (data.tag() != data.recordSource() || startParams(data) != data.recordSourceParams())
                rereadList(grid, data, data.tag(), startParams(data));
        }
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Recherche_Rapide: ") + e.description());
    }
    // Reached after an error too: the active cell returns to the starting column, on whatever row
    // is now active.
    grid.setActiveCell(col, grid.activeRow());
}

}  // namespace services
