/*
 * Shows the net requirements of a demand list and the value of the materials among them. A run
 * passes the demand rows to runNet, which works through the window's local table, and then shows
 * one of two views, depending on whether kit components were found. fillRow adds unit, label and,
 * for some article types, the value to each row. The total is read back from the grid, so it
 * depends on the rows having been filled first.
 */
#include "mrp/FBESN.h"

#include "mrp/NetRun.h"
#include "services/Macros.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mrp {

FBESN::FBESN()
    : RequirementsWindow(QStringLiteral("FBESN"),
                         {QStringLiteral("CMD_M_BESNET"), QStringLiteral("M_BESNET"), QStringLiteral("Liste des besoins nets"), 6, false}) {
    setCaption(QStringLiteral("NOLURANK: Calcul des besoins nets"));
    resizeTwips(12105, 8520);
    build();
    CTL_Label1_1->setText(QStringLiteral("Besoins nets (matières + lancements)"));
    CTX_TotValeur->setToolTip(QStringLiteral("Valeur matières manquantes"));
    connect(TLB_MACRO, &QPushButton::clicked, this, [] { services::Lancer_Macro(); });
    // The chooser closes when the focus goes to another control of the window
    // (a message box shown over it does not close it).
    connect(DBG_ListArti, &ui::Grid::lostFocus, this, [this] {
        QWidget* now = QApplication::focusWidget();
        // All four conditions are needed. The focus widget is null when the application has lost
        // the focus, and isAncestorOf is false for a widget in another window; in both cases the
        // chooser stays. It also stays when the focus moves inside its own frame, for instance to
        // its close button, whose click must still arrive.
        if (FRM_ListArti->isVisible() && now && isAncestorOf(now) && !FRM_ListArti->isAncestorOf(now)) FRM_ListArti->hide();
    });
}

// Columns 1 to 4 are bound to fields, and fillRow writes columns 5 to 7. The quantity is bound
// twice, in column 2 and in the hidden column 4. The value in column 6 is hidden here too, yet
// run() still sums it.
void FBESN::setUpResultGrid() {
    ui::Grid& g = *DBG_BESN;
    g.setDataSource(DBD_BESN);
    const char* const headers[] = {"Article", "Quantité", "Fab.", "qte2", "Unité", "Valeur", "Libellé"};
    const double widths[] = {14, 11, 4, 8, 6, 9, 30};
    for (int c = 1; c <= 7; ++c) {
        g.setText(c, 0, QString::fromUtf8(headers[c - 1]));
        g.setColWidth(c, widths[c - 1]);
    }
    g.setDataField(1, QStringLiteral("TBESN_CODART"));
    g.setDataField(2, QStringLiteral("TBESN_QTE"));
    g.setDataField(3, QStringLiteral("TBESN_TYPE"));
    g.setDataField(4, QStringLiteral("TBESN_QTE"));
    g.setColHidden(4, true);
    g.setColHidden(6, true);
    g.setRow(-1);
    g.setCol(-1);
    g.setLock(true);
}

void FBESN::loadSteps() {
    ui::Grid& g = *DBG_BESN;
    g.setRow(-1);
    g.setCol(1);
    g.setCellType(ui::CellType::Edit);
    numberColumn(g, 2, shell::ParamG.Par_NBRDEC);
    numberColumn(g, 6, 2);
    for (int c : {5, 3, 7}) regularColumn(g, c);
    // This window adds the data folder name to its caption while loading and sets the flag to
    // record that it is done.
    captionExtended_ = true;
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
}

// The hourglass blocks end before tell() and before the message for an empty result, so neither
// appears under the wait cursor. Anything but a complete run returns before a view is opened.
void FBESN::run() {
    const std::vector<DemandRow> rows = demand();
    RunOutcome outcome;
    {
        ui::Hourglass wait;
        emptyResult();
        outcome = runNet(shell::DB_Stock, shell::DB_Local, name(), rows, CTX_DateRef->text());
    }
    tell(outcome);
    if (outcome.end != RunEnd::Complete) return;
    {
        ui::Hourglass wait;
        try {
            // One kit component in the run is enough to select the kit view; with none the main
            // view is used.
            showResult(outcome.kitComponents > 0 ? netKitView(name()) : netMainView(name()));
        } catch (const db::Error& e) {
            ui::MsgBox(QStringLiteral("Cmd_Ok (Err. %1): %2").arg(e.number()).arg(e.description()), ui::vbOKOnly);
            return;
        }
    }
    // An empty result can show as no rows at all or as a first row without a code, so both are
    // tested.
    if (DBG_BESN->maxRows() < 1 || DBG_BESN->text(1, 1).isEmpty()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Aucun besoin constaté")), ui::vbOKOnly);
        return;
    }
    double total = 0;
    for (int r = 1; r <= DBG_BESN->maxRows(); ++r) total += DBG_BESN->value(6, r).toDouble();
    // Fifteen significant digits drop the binary residue of the sum and trailing zeros: 0.1 + 0.2
    // gives "0.3", and 12.50 gives "12.5". The thousands are not grouped.
    QString text = QString::number(total, 'g', 15);
    if (services::Virgule_Decimale()) text.replace(QLatin1Char('.'), QLatin1Char(','));
    CTX_TotValeur->setText(text);
}

void FBESN::fillRow(int row) {
    ui::Grid& g = *DBG_BESN;
    try {
        const ValuedRow v = valuation_.value(g.text(1, row), g.value(2, row).toDouble());
        g.setText(5, row, v.unit);
        // Only type A, and type F with the subtype KIT, receive a value. Another F article gets
        // its unit and label but adds nothing to the total of run(), so its own cost is not
        // counted beside that of its materials.
        if (v.type == QLatin1String("A") || (v.type == QLatin1String("F") && v.sousType == QLatin1String("KIT")))
            g.setValue(6, row, v.value);
        g.setText(7, row, v.label);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("DBG_BESN_DataFill : ") + e.description(), ui::vbOKOnly);
    }
}

}  // namespace mrp
