/*
 * Drives the card's panel that moves an article's stock between its locations. Opening it fills
 * lines_ from the location rows, or from the default place when there are none, and showLines
 * copies that list into the grid. On validation the typed quantities are read back into lines_,
 * planTransfer works out the steps, the user answers the deletion questions and writeTransfer
 * stores the whole. Grid row n stands for lines_[n - 1], so the vector and the grid have to be
 * refilled together. Showing another article closes the panel.
 */
#include "stockops/TransferPanel.h"

#include "stockops/PanelHelpers.h"

#include "article/FARTI0.h"
#include "platform/db/Error.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "services/InputHelpers.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/LocationRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace stockops {

using shell::TRAD;

namespace {

constexpr int kToMove = 6;  // the column the user types in

void say(const char* text) { ui::MsgBox(TRAD(QString::fromUtf8(text)), ui::vbOKOnly); }

}  // namespace

// Takes the card's existing controls by name, adds the panel's own labels, boxes and buttons to
// Frm_Deplacement, then prepares the grid and connects the buttons. The card is the QObject parent
// and so deletes this object with itself.
TransferPanel::TransferPanel(article::FARTI0& card) : QObject(&card), card_(card) {
    Frm_Deplacement = cardControl<QFrame>(card, "Frm_Deplacement");
    DBG_Depl_Orig = cardControl<ui::Grid>(card, "DBG_Depl_Orig");
    DBC_SiteCible = cardControl<QComboBox>(card, "DBC_SiteCible");
    ctl_SiteCible = cardControl<QLabel>(card, "ctl_SiteCible");
    Cmd_Deplacement = cardControl<QPushButton>(card, "Cmd_Deplacement");
    DBC_TARTI_SITE = cardControl<ui::BoundComboBox>(card, "DBC_TARTI_SITE");
    CTX_TARTI_ALLEE = cardControl<ui::BoundTextBox>(card, "CTX_TARTI_ALLEE");
    CTX_TARTI_POSTE = cardControl<ui::BoundTextBox>(card, "CTX_TARTI_POSTE");
    Chk_TARTI_GestLots = cardControl<QWidget>(card, "Chk_TARTI_GestLots");
    Dbd_loc = cardControl<ui::DataControl>(card, "Dbd_loc");
    CTX_TARTI_CODART = cardControl<ui::BoundTextBox>(card, "CTX_TARTI_CODART");

    // The frame: the destination on top, the origin list, then the buttons.
    ui::setTwipsGeometry(Frm_Deplacement, QRect(5300, 900, 6300, 3000));
    panelLabel(Frm_Deplacement, nullptr, QStringLiteral("Déplacement entre localisations"), 60, 40, 4000)
        ->setStyleSheet(QStringLiteral("font-weight: bold"));
    panelLabel(Frm_Deplacement, nullptr, QStringLiteral("Cible"), 60, 420, 600);
    ctl_SiteCible->setText(QStringLiteral("Site"));
    ui::setTwipsGeometry(ctl_SiteCible, QRect(700, 420, 450, 285));
    ui::setTwipsGeometry(DBC_SiteCible, QRect(1150, 400, 1700, 315));
    panelLabel(Frm_Deplacement, nullptr, QStringLiteral("Allée"), 3000, 420, 550);
    CTX_AlleeCible = panelBox(Frm_Deplacement, "CTX_AlleeCible", 3550, 400, 800);
    panelLabel(Frm_Deplacement, nullptr, QStringLiteral("Poste"), 4500, 420, 550);
    CTX_PosteCible = panelBox(Frm_Deplacement, "CTX_PosteCible", 5050, 400, 800);
    ui::setTwipsGeometry(DBG_Depl_Orig, QRect(60, 720, 6180, 1750));
    Cmd_Depl_OK = panelButton(Frm_Deplacement, "Cmd_Depl_OK", QStringLiteral("Déplacer"),
                              QStringLiteral("Valider le déplacement"), 3500, 2540, 1300);
    Cmd_Fermer_Depl = panelButton(Frm_Deplacement, "Cmd_Fermer_Depl", QStringLiteral("Fermer"),
                                  QStringLiteral("Fermer le déplacement"), 4900, 2540, 1300);

    // The quantity to move, the only column typed in.
    ui::Grid& g = *DBG_Depl_Orig;
    g.setMaxCols(kToMove);
    g.setText(kToMove, 0, QStringLiteral("Qté à déplacer"));
    // One width per column from 1 to kToMove: a column added without its width here would make the
    // loop read past the array.
    const double widths[] = {4, 5, 5, 4, 12, 14};
    for (int c = 1; c <= kToMove; ++c) g.setColWidth(c, widths[c - 1]);
    // Row and column are set before the type, decimals and limits, which are given without a
    // position. The rows themselves come later, from showLines.
    g.setRow(-1);
    g.setCol(kToMove);
    g.setCellType(ui::CellType::Float);
    g.setDecimals(2);
    // The lower limit is negative because toMove keeps the sign typed.
    g.setMinValue(-99999999.99);
    g.setMaxValue(99999999.99);
    g.setLock(false);
    g.setMaxRows(0);

    try {
        fillCodeCombo(*DBC_SiteCible, QStringLiteral("SELECT TSITE_CODE, TSITE_LIBELLE FROM TSITE "
                                                     "WHERE TSITE_Inactif = false ORDER BY TSITE_CODE"));
    } catch (const db::Error&) {
        // a list that cannot be read stays empty: the validation then asks for a site
    }

    card.declareWriteCommand(Cmd_Deplacement);
    card.declareWriteCommand(Cmd_Depl_OK);
    connect(Cmd_Deplacement, &QPushButton::clicked, this, [this] { Cmd_Deplacement_Click(); });
    connect(Cmd_Depl_OK, &QPushButton::clicked, this, [this] { Cmd_Depl_OK_Click(); });
    connect(Cmd_Fermer_Depl, &QPushButton::clicked, this, [this] { Cmd_Fermer_Depl_Click(); });
    // Another article shown: the list would name the previous one's rows.
    card.onArticleChanged = [this, before = card.onArticleChanged] {
        // The handler installed earlier is captured and run first, so that setting this one does
        // not cut it off. isHidden() tells the frame's own state, where isVisible() would also be
        // false while the card's window is hidden.
        if (before) before();
        if (!Frm_Deplacement->isHidden()) Cmd_Fermer_Depl_Click();
    };
}

// ---- Opening ----------------------------------------------------------------------------------

void TransferPanel::Cmd_Deplacement_Click() {
    if (card_.readOnly() || card_.Lecture_Seule) return;
    // The default place and the lot tick box are read from the card's controls, so unsaved input
    // would enter the list as if it were stored.
    if (services::Saisie_Modifiee(card_)) {
        say("Enregistrez ou annulez votre saisie");
        return;
    }
    const bool multiSite = shell::ParamG.Par_MultiSite;
    DBC_SiteCible->setCurrentIndex(-1);
    DBC_SiteCible->setVisible(multiSite);
    ctl_SiteCible->setVisible(multiSite);
    DBG_Depl_Orig->setColHidden(1, !multiSite);
    // defaultPlace takes its site from this combo, so in multi-site mode an empty one would give
    // lines without a site.
    if (multiSite && DBC_TARTI_SITE->boundText().isEmpty()) {
        say("En multi sites, le site par défaut doit être informé");
        return;
    }
    try {
        // The order matters: listLocationRows empties lines_ and fills it from the rows, and the
        // default place is tried only when that gave nothing. When both return false the panel
        // stays closed.
        if (!listLocationRows() && !listDefaultPlace()) return;
    } catch (const db::Error& e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        return;
    }
    Frm_Deplacement->raise();
    Frm_Deplacement->show();
}

bool TransferPanel::listLocationRows() {
    lines_.clear();
    // The last field is fromRow: true here, so a row that has since disappeared is treated as a
    // conflict.
    for (const stock::LocationRow& r : stock::locationRows(CTX_TARTI_CODART->text()))
        lines_.push_back({{r.site, r.allee, r.poste}, r.lot, r.qte, 0, true});
    showLines();
    return !lines_.empty();
}

TransferPlace TransferPanel::defaultPlace() const {
    return {DBC_TARTI_SITE->boundText(), CTX_TARTI_ALLEE->text(), CTX_TARTI_POSTE->text()};
}

// Appends to lines_, so listLocationRows must have emptied it just before. The lines leave out
// fromRow, which stays false: their origin is created at the default place when the transfer is
// written.
bool TransferPanel::listDefaultPlace() {
    const TransferPlace place = defaultPlace();
    // One of the two is enough; the refusal needs both to be empty.
    if (place.allee.isEmpty() && place.poste.isEmpty()) {
        say("la localisation principale (Alléé/poste) n'est pas informée");
        return false;
    }
    db::Recordset* rs = card_.data()->recordset();
    if (!rs || !rs->hasCurrent()) return false;
    // Lots count only when the article's box is ticked and the general setting is on; otherwise a
    // single line with lot 0 is proposed.
    const bool lots = static_cast<QCheckBox*>(Chk_TARTI_GestLots)->isChecked() && shell::ParamG.Par_GestLots;
    if (lots) {
        const auto rows = shell::DB_Stock.rows(
            QStringLiteral("SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = ? ORDER BY TARTIS_LOT"),
            {CTX_TARTI_CODART->text()});
        if (rows.empty()) {
            say("Lots introuvables");
            return false;
        }
        for (const auto& r : rows) lines_.push_back({place, static_cast<int>(r[0].toInt64()), r[1].toDouble(), 0});
    } else {
        // The quantity held is the sum of both fields: 12 in TARTI_QTEDISP and 3 in TARTI_QTERES
        // list 15.
        const double physical = rs->value(QStringLiteral("TARTI_QTEDISP")).toDouble() +
                                rs->value(QStringLiteral("TARTI_QTERES")).toDouble();
        lines_.push_back({place, 0, physical, 0});
    }
    showLines();
    return true;
}

void TransferPanel::showLines() {
    ui::Grid& g = *DBG_Depl_Orig;
    // The former state is restored at the end, not simply true, so a caller that had already
    // stopped the redraw keeps it stopped.
    const bool redrawing = g.redraw();
    g.setRedraw(false);  // painted once, when filled
    // Columns 1 to 5 are rewritten below but not kToMove, so going through zero rows is what drops
    // the quantities typed for the former list.
    g.setMaxRows(0);
    g.setMaxRows(static_cast<int>(lines_.size()));
    int row = 1;
    for (const TransferLine& l : lines_) {
        g.setText(1, row, l.place.site);
        g.setText(2, row, l.place.allee);
        g.setText(3, row, l.place.poste);
        g.setText(4, row, QString::number(l.lot));
        g.setValue(5, row, l.held);
        ++row;
    }
    g.setRedraw(redrawing);
}

// ---- Validation -------------------------------------------------------------------------------

void TransferPanel::Cmd_Depl_OK_Click() {
    if (card_.readOnly() || card_.Lecture_Seule) return;
    const bool multiSite = shell::ParamG.Par_MultiSite;
    // Without multi-site the destination's site is left empty, whatever the hidden combo holds.
    TransferPlace destination{multiSite ? comboCode(*DBC_SiteCible) : QString(), CTX_AlleeCible->text(),
                              CTX_PosteCible->text()};
    if (lines_.empty()) {
        say("Aucun emplacement d'origine");
        return;
    }
    // Nothing at all entered is told apart from a missing site, so this test has to come before
    // the next one.
    if (destination.site.isEmpty() && destination.allee.isEmpty() && destination.poste.isEmpty()) {
        say("Saisir une destination");
        return;
    }
    if (multiSite && destination.site.isEmpty()) {
        say("Site de destination obligatoire");
        return;
    }
    // Site, allee and poste must all be equal, letter case included. The list is compared as it
    // was built, not as the rows are stored now.
    const bool listed = std::any_of(lines_.begin(), lines_.end(),
                                    [&](const TransferLine& l) { return l.place == destination; });
    if (!listed) {
        // An unlisted destination is refused outright unless several locations are allowed. A yes
        // creates nothing yet: the row is written with the transfer.
        if (!shell::ParamG.Par_MultiEmpl) {
            say("Emplacement inconnu");
            return;
        }
        if (ui::MsgBox(TRAD(QStringLiteral("L'emplacement de destination n'existe pas, souhaitez-vous le créer?")),
                       ui::vbYesNo + ui::vbQuestion) != ui::vbYes) {
            say("Déplacement abandonné");
            return;
        }
    }
    // The quantities typed, as values; an empty cell moves nothing.
    for (int row = 1; row <= static_cast<int>(lines_.size()); ++row) {
        // Each quantity is overwritten on every validation, so one left from an earlier attempt
        // does not survive an emptied cell.
        const QVariant typed = DBG_Depl_Orig->value(kToMove, row);
        lines_[static_cast<size_t>(row - 1)].toMove = typed.isValid() && !typed.isNull() ? typed.toDouble() : 0;
    }
    db::Recordset* rs = card_.data()->recordset();
    if (!rs || !rs->hasCurrent()) return;
    TransferWrite w{CTX_TARTI_CODART->text(), destination, defaultPlace(),
                    services::Arrondi(rs->value(QStringLiteral("TARTI_PMP")).toDouble(), 2)};
    try {
        // The questions are asked between the plan and the write, so no transaction is open while
        // the user thinks. A step that raises no question keeps deleteOrigin false.
        std::vector<TransferStep> steps = planTransfer(w.codart, lines_, destination, multiSite);
        for (TransferStep& step : steps)
            if (step.askDelete)
                step.deleteOrigin = ui::MsgBox(TRAD(QStringLiteral("Supprimer l'emplacement d'origine?")),
                                               ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
        writeTransfer(w, lines_, steps);
        Dbd_loc->refresh();
        // The result is not needed: if no row is left the list is empty, and the next validation
        // stops at its first test. The panel stays open for another move.
        listLocationRows();
    } catch (const db::Error& e) {
        // After an error other than a deleted record, the list and the typed quantities are left
        // in place for another try.
        ui::MsgBox(e.description(), ui::vbOKOnly);
        // A place deleted by another workstation: the list shows the rows as they are now.
        if (e.number() == db::err::RecordDeleted) relist();
    }
}

// Has its own try because it is called from a catch block: a db::Error raised here would not be
// caught there and would escape from the button's slot.
void TransferPanel::relist() {
    try {
        Dbd_loc->refresh();
        listLocationRows();
    } catch (const db::Error& e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

// ---- Closing ----------------------------------------------------------------------------------

void TransferPanel::Cmd_Fermer_Depl_Click() {
    // The destination is cleared here because opening the panel resets the site but not the two
    // boxes. lines_ may keep its content, as the next opening rebuilds it.
    DBC_SiteCible->setCurrentIndex(-1);
    CTX_AlleeCible->clear();
    CTX_PosteCible->clear();
    Frm_Deplacement->lower();
    Frm_Deplacement->hide();
    // Quantities typed but not moved are given up without a question.
    DBG_Depl_Orig->setChangeMade(false);
}

}  // namespace stockops
