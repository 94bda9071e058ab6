/*
 * Runs a panel of the article card with two grids, lots and storage places, and writes back what
 * the user changes there. Opening it fills the grids, then compares available plus reserved stock
 * with the sum of the place rows and may offer to adjust the available figure. places_ mirrors the
 * place grid, grid row n being places_[n - 1], so edits are found by comparing cells with it and a
 * redraw of the same rows touches only what differs. Leaving the place grid offers to store
 * renamed places; closing the panel offers to delete ticked ones.
 */
#include "stockops/DetailedStockPanel.h"

#include "stockops/DetailedStock.h"
#include "stockops/PanelHelpers.h"

#include "article/FARTI0.h"
#include "platform/db/Error.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "services/InputHelpers.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/Emplacement.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <unordered_map>

namespace stockops {

using shell::TRAD;

namespace {

// Columns of the location grid.
enum Col { Site = 1, Allee, Poste, Qte, Lot, Inventaire, Codart, ASuppr, Code };

// Leaves row -1 of this column as the grid's current cell, so a caller can follow with setMinValue
// and setMaxValue for the same column. Columns start locked; showPlaces unlocks single cells
// afterwards.
void column(ui::Grid& g, int col, const QString& header, double width, ui::CellType type) {
    g.setText(col, 0, header);
    g.setColWidth(col, width);
    g.setDataField(col, QString());
    g.setRow(-1);
    g.setCol(col);
    g.setCellType(type);
    g.setLock(true);
}

// Moves the grid's current cell as a side effect, since setLock takes no coordinates and acts on
// the cell selected by setRow and setCol.
void lockCell(ui::Grid& g, int col, int row, bool lock) {
    g.setRow(row);
    g.setCol(col);
    g.setLock(lock);
}

}  // namespace

// The card is the QObject parent, so Qt destroys the panel with it and card_ stays valid for the
// panel's life. The grids and the opening button are looked up on the card by name; the titles and
// the close button are created here.
DetailedStockPanel::DetailedStockPanel(article::FARTI0& card) : QObject(&card), card_(card) {
    Frm_DetailLoc = cardControl<QFrame>(card, "Frm_DetailLoc");
    DBG_DetLots = cardControl<ui::Grid>(card, "DBG_DetLots");
    DBG_DetailLOC = cardControl<ui::Grid>(card, "DBG_DetailLOC");
    Cmd_DetStk = cardControl<QPushButton>(card, "Cmd_DetStk");
    Chk_TARTI_GestLots = cardControl<ui::BoundCheckBox>(card, "Chk_TARTI_GestLots");
    CTX_TARTI_CODART = cardControl<ui::BoundTextBox>(card, "CTX_TARTI_CODART");
    Cmd_DetStk->setToolTip(QStringLiteral("Quantité détaillée par lot"));

    // Titles above the grids, the grids under them, the close button at the bottom.
    Ctl_DetLots = panelLabel(Frm_DetailLoc, "Ctl_DetLots", QStringLiteral("Détail des lots"), 7300, 60, 3000);
    CTL_DetailLoc = panelLabel(Frm_DetailLoc, "CTL_DetailLoc", QStringLiteral("Détail des emplacements"), 60, 60, 3000);
    ui::setTwipsGeometry(DBG_DetailLOC, QRect(60, 380, 7150, 3100));
    ui::setTwipsGeometry(DBG_DetLots, QRect(7300, 380, 4240, 3100));
    Cmd_Fermer_DetailLoc = panelButton(Frm_DetailLoc, "Cmd_Fermer_DetailLoc", QStringLiteral("Fermer"),
                                       QStringLiteral("Fermer la fenêtre"), 10200, 3560, 1300);

    ui::Grid& lots = *DBG_DetLots;
    lots.setMaxCols(5);
    column(lots, 1, QStringLiteral("Lot n°"), 6, ui::CellType::StaticText);
    column(lots, 2, QStringLiteral("Qté lot"), 8, ui::CellType::Float);
    // These bounds belong to the quantity column because column() has just made it current;
    // another column() call in between would move them elsewhere.
    lots.setMinValue(-999999999);
    lots.setMaxValue(999999999);
    column(lots, 3, QStringLiteral("Imput. 1"), 7, ui::CellType::StaticText);
    column(lots, 4, QStringLiteral("Imput. 2"), 7, ui::CellType::StaticText);
    column(lots, 5, QStringLiteral("Date"), 8, ui::CellType::StaticText);
    lots.setMaxRows(0);

    ui::Grid& g = *DBG_DetailLOC;
    g.setDataSource(nullptr);  // filled from the location rows as stored
    // Code is the last enumerator, so its value is also the number of columns; a column added
    // after it must take its place here.
    g.setMaxCols(Code);
    column(g, Site, QStringLiteral("Site"), 4, ui::CellType::StaticText);
    column(g, Allee, QStringLiteral("Allee"), 5, ui::CellType::Edit);
    column(g, Poste, QStringLiteral("Poste"), 5, ui::CellType::Edit);
    column(g, Qte, QStringLiteral("Quantité"), 9, ui::CellType::Float);
    g.setMinValue(-999999999);
    g.setMaxValue(999999999);
    column(g, Lot, QStringLiteral("Lot"), 4, ui::CellType::StaticText);
    column(g, Inventaire, QStringLiteral("Inventorié le"), 12, ui::CellType::StaticText);
    column(g, Codart, QString(), 4, ui::CellType::StaticText);
    column(g, ASuppr, QStringLiteral("A suppr."), 8, ui::CellType::CheckBox);
    column(g, Code, QString(), 4, ui::CellType::StaticText);
    // These two columns carry the article code and the location code of each row without showing
    // them.
    g.setColHidden(Codart, true);
    g.setColHidden(Code, true);
    g.setMaxRows(0);

    card.declareWriteCommand(Chk_TARTI_GestLots);
    connect(Cmd_DetStk, &QPushButton::clicked, this, [this] { Cmd_DetStk_Click(); });
    connect(Cmd_Fermer_DetailLoc, &QPushButton::clicked, this, [this] { Cmd_Fermer_DetailLoc_Click(); });
    connect(Chk_TARTI_GestLots, &QCheckBox::clicked, this, [this] { Chk_TARTI_GestLots_Click(); });
    // Focus events go to the grid's inner view, not to the grid object, so the filter that
    // triggers the rename question sits there.
    DBG_DetailLOC->view()->installEventFilter(this);
}

bool DetailedStockPanel::locked() const { return card_.readOnly() || card_.Lecture_Seule; }

QString DetailedStockPanel::code() const { return CTX_TARTI_CODART->text(); }

// ---- Opening ----------------------------------------------------------------------------------

void DetailedStockPanel::Cmd_DetStk_Click() {
    const shell::ParamGBlock& par = shell::ParamG;
    const bool places = par.Par_MultiSite || par.Par_MultiEmpl;
    // Shown in the error message to tell how far the opening got: 0 while filling, 1 while
    // comparing, 2 at the question, 3 during the adjustment.
    int stage = 0;
    try {
        fillLots();
        if (places) fillPlaces();
        Frm_DetailLoc->raise();
        Frm_DetailLoc->show();
        // Lets the panel paint its filled grids before a message box can cover or block it.
        QApplication::processEvents();

        db::Recordset* rs = card_.data()->recordset();
        // Without a current record there is no physical stock to compare, but the panel stays open
        // with its grids.
        if (!rs || !rs->hasCurrent()) return;
        const double physical = rs->value(QStringLiteral("TARTI_QTERES")).toDouble() +
                                rs->value(QStringLiteral("TARTI_QTEDISP")).toDouble();
        stage = 1;
        // Cleared before the early returns below, so that the flag is set only while the question
        // and the adjustment run.
        card_.Ajustement_En_Cours = false;
        if (!places || places_.empty()) return;
        double total = 0;
        for (const ShownPlace& r : places_) total += r.place.qte;
        // Both sides are rounded because a sum of doubles seldom matches exactly: 0.1 + 0.2 gives
        // 0.30000000000000004, which would differ from a stored 0.3 and raise the question for
        // nothing.
        if (services::Arrondi(total, par.Par_NBRDEC) == services::Arrondi(physical, par.Par_NBRDEC)) return;
        // A read-only card still shows the differing figures but is not asked to write.
        if (locked()) return;
        card_.Ajustement_En_Cours = true;
        stage = 2;
        const int answer = ui::MsgBox(QStringLiteral("Le stock physique diffère du cumul des quantités des emplacements !!\n"
                                                     "Ajuster le disponible de la fiche ??"),
                                      ui::vbYesNo + ui::vbQuestion);
        if (answer == ui::vbYes) {
            stage = 3;
            Ajuster_Disponible();
        }
        card_.Ajustement_En_Cours = false;
    } catch (const db::Error& e) {
        // Ajuster_Disponible can throw with the flag set, so it is cleared here as well.
        card_.Ajustement_En_Cours = false;
        ui::MsgBox(QStringLiteral("Détail stock: (") + QString::number(stage) + QStringLiteral(") ") + e.description(),
                   ui::vbOKOnly);
    }
}

// Three cases: box unticked hides the lot grid and its title; box ticked with lot management off
// in the parameters leaves them as they are; both on shows and fills them.
void DetailedStockPanel::fillLots() {
    const bool ticked = Chk_TARTI_GestLots->isChecked();
    if (!ticked) {
        Ctl_DetLots->hide();
        DBG_DetLots->hide();
        return;
    }
    if (!shell::ParamG.Par_GestLots) return;
    Ctl_DetLots->show();
    DBG_DetLots->show();
    ui::Grid& g = *DBG_DetLots;
    const std::vector<LotLine> lots = lotLines(code());
    const bool redrawing = g.redraw();
    g.setRedraw(false);  // painted once, when filled
    // Going through 0 rows drops the old cells, so nothing of the previous article remains in the
    // rows created next.
    g.setMaxRows(0);
    g.setMaxRows(static_cast<int>(lots.size()));
    // Grid rows count from 1; row 0 holds the headers.
    int row = 1;
    for (const LotLine& l : lots) {
        g.setText(1, row, QString::number(l.lot));
        g.setValue(2, row, l.qte);
        g.setText(3, row, l.imp1);
        g.setText(4, row, l.imp2);
        g.setText(5, row, l.date.isValid() ? l.date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        ++row;
    }
    g.setRedraw(redrawing);
}

void DetailedStockPanel::fillPlaces() {
    const QString codart = code();
    // Taken before the reads: any change after it moves it.
    const db::ChangeMark mark = shell::DB_Stock.changeMark();
    // Inventory dates by rowid. Rows without a date are left out by the query, get an invalid
    // QDate below and show an empty cell.
    std::unordered_map<qint64, QDate> counted;
    for (const auto& r : shell::DB_Stock.rows(QStringLiteral("SELECT rowid, TARTI_LOC_DatDernInv FROM TARTI_LOC "
                                                             "WHERE TARTI_LOC_Codart = ? AND TARTI_LOC_DatDernInv IS NOT NULL"),
                                              {codart}))
        counted.emplace(r[0].toInt64(), r[1].toDateTime().date());
    std::vector<ShownPlace> rows;
    for (stock::LocationRow& p : stock::locationRows(codart)) {
        const auto it = counted.find(p.rowid);
        rows.push_back({std::move(p), it != counted.end() ? it->second : QDate()});
    }
    // Stored only once both reads have succeeded, so a read that throws leaves the old mark
    // together with the old rows it belongs to.
    placesMark_ = mark;
    showPlaces(std::move(rows));
}

// Takes the rows by value and makes them the new places_, working out each row's location code and
// box lock on the way. Throughout, a null "shown" pointer means the cell's present content is
// unknown and must be read from the grid.
void DetailedStockPanel::showPlaces(std::vector<ShownPlace> rows, const std::vector<TypedPlace>* typed) {
    const shell::ParamGBlock& par = shell::ParamG;
    const QString codart = code();
    QHash<QString, int> ofSite;  // rows per site
    for (const ShownPlace& r : rows) ++ofSite[r.place.site];
    ui::Grid& g = *DBG_DetailLOC;
    // Shown again with the same rows (after a rename): only the cells that
    // changed are written; those the program alone writes are compared with
    // what it wrote last, the aisle, position and box with the grid.
    // Otherwise the grid is filled anew, painted once.
    const bool sameRows = g.maxRows() == static_cast<int>(rows.size()) &&
                          std::equal(rows.begin(), rows.end(), places_.begin(), places_.end(),
                                     [](const auto& a, const auto& b) { return a.place.rowid == b.place.rowid; });
    std::vector<ShownPlace> before;
    // Must come before places_ is overwritten: the old rows are what the cells are compared with.
    if (sameRows) before = std::move(places_);
    places_ = std::move(rows);
    const bool redrawing = g.redraw();
    if (!sameRows) {
        g.setRedraw(false);
        g.setMaxRows(0);
        g.setMaxRows(static_cast<int>(places_.size()));
    }
    // Places can be retyped only with multi-site on and multi-location off, on a card that is not
    // locked.
    const bool editable = par.Par_MultiSite && !par.Par_MultiEmpl && !locked();
    // One flag is enough for the old state because aisle and position are locked alike in all
    // rows. It is read before placesEditable_ is updated at the end.
    const bool placeWasLocked = !placesEditable_;
    for (size_t i = 0; i < places_.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const ShownPlace* was = sameRows ? &before[i] : nullptr;  // null: read the cell
        const TypedPlace* inCells = sameRows && typed && i < typed->size() ? &(*typed)[i] : nullptr;
        auto put = [&g, row](int col, const QString& text, const QString* shown) {
            if ((shown ? *shown : g.text(col, row)) != text) g.setText(col, row, text);
        };
        auto lock = [&g, row](int col, bool on, const bool* shown) {
            if ((shown ? *shown : g.isLocked(col, row)) != on) lockCell(g, col, row, on);
        };
        ShownPlace& now = places_[i];
        const stock::LocationRow& p = now.place;
        // The code depends on aisle and position alone, so an unchanged pair keeps the code
        // already worked out.
        now.code = was && was->place.allee == p.allee && was->place.poste == p.poste
                       ? was->code
                       : stock::Code_Emplacement(p.allee, p.poste);
        // A place can be ticked for deletion only if it holds exactly 0, the card is not locked
        // and the parameters allow it. With multi-site, a site's sole row is kept: for rows of
        // sites A, A and B, B's box is locked even at 0. Multi-location without multi-site locks
        // every box.
        now.boxLocked = p.qte != 0 || locked() || (par.Par_MultiSite && ofSite.value(p.site) == 1) ||
                        (par.Par_MultiEmpl && !par.Par_MultiSite);
        put(Site, p.site, was ? &was->place.site : nullptr);
        put(Allee, p.allee, inCells ? &inCells->allee : nullptr);
        put(Poste, p.poste, inCells ? &inCells->poste : nullptr);
        if (!was || was->place.qte != p.qte) g.setValue(Qte, row, p.qte);
        if (!was || was->place.lot != p.lot) put(Lot, QString::number(p.lot), nullptr);
        if (!was || was->counted != now.counted)
            put(Inventaire, now.counted.isValid() ? now.counted.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                nullptr);
        // placesArticle_ still names the article of the previous fill here; it is updated only
        // after the loop.
        put(Codart, codart, was ? &placesArticle_ : nullptr);
        // The user ticks this box directly in the grid, so its state is read from there. Showing
        // the rows again clears any tick.
        if (!was || g.value(ASuppr, row).toBool()) g.setValue(ASuppr, row, false);
        put(Code, now.code, was ? &was->code : nullptr);
        lock(Allee, !editable, was ? &placeWasLocked : nullptr);
        lock(Poste, !editable, was ? &placeWasLocked : nullptr);
        lock(ASuppr, now.boxLocked, was ? &was->boxLocked : nullptr);
    }
    placesArticle_ = codart;
    placesEditable_ = editable;
    if (!sameRows) g.setRedraw(redrawing);
    // The writes above came from the program, so they must not count as changes by the user.
    g.setChangeMade(false);
    CTL_DetailLoc->show();
    g.show();
}

// Reached only from Cmd_DetStk_Click, whose catch reports what is thrown here. Cancelling, or
// edits still pending after the save, returns with the panel open and the stock untouched.
void DetailedStockPanel::Ajuster_Disponible() {
    if (services::Saisie_Modifiee(card_)) {
        if (ui::MsgBox(TRAD(QStringLiteral("Enregistrez ou Annulez d'abord vos modifications.")), ui::vbOKCancel) !=
            ui::vbOK)
            return;
        // The pending edits are saved with the card's own checks; a refused save adjusts nothing.
        card_.Cmd_Update_Click();
        if (services::Saisie_Modifiee(card_)) return;
    }
    // AlreadyEqual is handled like Written: in both cases the card is read again and the panel
    // closes.
    if (adjustAvailable(code(), shell::ParamG.Par_NBRDEC) == Adjustment::ArticleGone)
        throw db::Error::make(db::err::RecordDeleted);
    relireArticle(card_);
    Frm_DetailLoc->hide();
}

// ---- Renaming ---------------------------------------------------------------------------------

void DetailedStockPanel::DBG_DetailLOC_LostFocus() {
    ui::Grid& g = *DBG_DetailLOC;
    std::vector<PlaceRename> renames;
    std::vector<TypedPlace> typed;
    // Both limits apply because each grid row is paired with an element of places_.
    for (int row = 1; row <= g.maxRows() && row <= static_cast<int>(places_.size()); ++row) {
        const ShownPlace& s = places_[static_cast<size_t>(row - 1)];
        // One entry per row, renamed or not, because showPlaces finds them by row index.
        typed.push_back({g.text(Allee, row), g.text(Poste, row)});
        const QString& allee = typed.back().allee;
        const QString& poste = typed.back().poste;
        // Compared with the code as loaded, kept here: its cell shows a
        // blank code empty.
        if ((allee == s.place.allee && poste == s.place.poste) || stock::Code_Emplacement(allee, poste) == s.code)
            continue;
        renames.push_back({s.place, s.code, allee, poste});
    }
    if (renames.empty()) return;
    try {
        // After the renames alone, the rows as stored are those shown,
        // renamed: they are not read again.
        bool known = false;
        // The lock is tested first, so a locked card is never asked.
        if (!locked() && ui::MsgBox(TRAD(QStringLiteral("Voulez vous enregistrer les changements d'emplacements ?")),
                                    ui::vbYesNo + ui::vbQuestion) == ui::vbYes)
            known = renamePlaces(code(), renames, placesMark_) && code() == placesArticle_;
        // Reached after a No, on a locked card, or when the rows may have changed otherwise.
        // Reading again replaces what was typed with the stored values.
        if (!known) {
            fillPlaces();
            return;
        }
        // Holds pointers into renames, which must not grow or shrink while the map is in use.
        std::unordered_map<qint64, const PlaceRename*> renamed;
        for (const PlaceRename& r : renames) renamed.emplace(r.place.rowid, &r);
        // A copy, because showPlaces still needs the old places_ to tell which cells differ.
        std::vector<ShownPlace> rows = places_;
        for (ShownPlace& s : rows)
            if (const auto it = renamed.find(s.place.rowid); it != renamed.end()) {
                s.place.allee = it->second->allee;
                s.place.poste = it->second->poste;
            }
        // Nothing else writes in the grid while the question is shown.
        showPlaces(std::move(rows), &typed);
    } catch (const db::Error& e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        // A refused rename wrote nothing, so the typed places are replaced by those stored.
        fillPlaces();
    }
}

// Only observes: the event always goes on to the base class, so the grid handles its focus loss as
// usual. A hidden panel raises no question.
bool DetailedStockPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !leavesWindow(event) && !Frm_DetailLoc->isHidden())
        DBG_DetailLOC_LostFocus();
    return QObject::eventFilter(watched, event);
}

// ---- Closing ----------------------------------------------------------------------------------

void DetailedStockPanel::Cmd_Fermer_DetailLoc_Click() {
    ui::Grid& g = *DBG_DetailLOC;
    std::vector<stock::LocationRow> ticked;
    for (int row = 1; row <= g.maxRows() && row <= static_cast<int>(places_.size()); ++row)
        if (g.value(ASuppr, row).toBool()) ticked.push_back(places_[static_cast<size_t>(row - 1)].place);
    bool confirmed = false;
    // One Yes ends the loop and covers all the ticked rows; after a No the question returns, at
    // most once per ticked row. With nothing ticked or a locked card it is not asked.
    for (size_t i = 0; i < ticked.size() && !confirmed && !locked(); ++i)
        confirmed = ui::MsgBox(TRAD(QStringLiteral("Confirmez vous la suppression des emplacements cochés ?")),
                               ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
    if (confirmed) {
        try {
            deleteEmptyPlaces(code(), ticked);
        } catch (const db::Error& e) {
            ui::MsgBox(e.description(), ui::vbOKOnly);
        }
        // Read again whether the deletion succeeded or was refused, since a refusal means the rows
        // shown are out of date.
        fillPlaces();
        cardControl<ui::DataControl>(card_, "Dbd_loc")->refresh();
    } else {
        for (int row = 1; row <= g.maxRows(); ++row) g.setValue(ASuppr, row, false);
    }
    Frm_DetailLoc->lower();
    Frm_DetailLoc->hide();
    g.setChangeMade(false);
}

// ---- Lot management ---------------------------------------------------------------------------

void DetailedStockPanel::Chk_TARTI_GestLots_Click() {
    // Only turning lot management on is checked; turning it off passes.
    if (!Chk_TARTI_GestLots->isChecked()) return;
    db::Recordset* rs = card_.data()->recordset();
    if (!rs || !rs->hasCurrent()) return;
    const double physical =
        rs->value(QStringLiteral("TARTI_QTEDISP")).toDouble() + rs->value(QStringLiteral("TARTI_QTERES")).toDouble();
    // Zero is accepted: -3 available with 3 reserved passes, while -5 with 3 gives -2 and is
    // refused.
    if (physical >= 0) return;
    // setChecked does not emit clicked, so this handler is not entered again.
    Chk_TARTI_GestLots->setChecked(false);
    ui::MsgBox(QStringLiteral("Le passage en gestion par lot n'est pas possible pour un article ayant un stock négatif."),
               ui::vbOKOnly);
}

}  // namespace stockops
