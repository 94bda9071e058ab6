/*
 * Shows the gross requirements of a demand list with their value and weight, and passes the list
 * shown on to stock exits. A run takes the demand rows, lets runGross fill the window's local
 * table and shows the grouped view of it; fillRow then completes each row from the valuation, and
 * the totals are summed from the grid itself. The totals therefore have to come after the rows are
 * filled. The exits are read from the same grid, so they follow what is displayed and not the
 * demand list.
 */
#include "mrp/FBESB.h"

#include "mrp/GrossRun.h"
#include "mrp/ListDestocking.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/G_STOCK.h"

#include "platform/db/Error.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace mrp {

namespace {

// A total with a blank between each group of three integer digits and the
// workstation's decimal separator ("# ### ##0.00").
QString groupedTotal(double value, int decimals) {
    QString text = QString::number(std::abs(value), 'f', decimals);
    const int point = text.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? text : text.left(point);
    // Works from the right, so an insertion does not shift the places still to come: "1234567"
    // takes a blank at 4 and then at 1, which gives "1 234 567".
    for (int i = integer.size() - 3; i > 0; i -= 3) integer.insert(i, QLatin1Char(' '));
    // The minus sign is kept only if a nonzero digit remains after rounding: -0.001 with two
    // decimals gives "0.00" and not "-0.00".
    QString out = (value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]"))) ? QStringLiteral("-") : QString()) + integer;
    if (point >= 0) out += (services::Virgule_Decimale() ? QLatin1Char(',') : QLatin1Char('.')) + text.mid(point + 1);
    return out;
}

}  // namespace

FBESB::FBESB()
    : RequirementsWindow(QStringLiteral("FBESB"),
                         {QStringLiteral("CMD_M_BESBRUT"), QStringLiteral("M_BESBRUT"), QStringLiteral("Liste des besoins bruts"), 5, true}) {
    setCaption(QStringLiteral("NOLURANK: Besoins bruts matiéres"));
    resizeTwips(11940, 8580);

    DBD_SITE = ui::placed(new ui::DataControl(this), "DBD_SITE", QRect());
    DBD_SITE->hide();
    ctl_Site = ui::placed(new QLabel(QStringLiteral("Site"), this), "ctl_Site", QRect(5000, 6620, 500, 285));
    DBC_Site = ui::placed(new ui::BoundComboBox(this), "DBC_Site", QRect(5500, 6600, 2100, 315));
    DBC_Site->setToolTip(QStringLiteral("Site"));
    DBC_Site->setListColumns({QStringLiteral("TSITE_CODE"), QStringLiteral("TSITE_LIBELLE")});
    DBC_Site->setListField(QStringLiteral("TSITE_CODE"));
    DBC_Site->setRowSource(DBD_SITE);
    BXK_Poids = ui::placed(new QCheckBox(QStringLiteral("&Poids"), this), "BXK_Poids", QRect(7700, 6950, 1700, 315));
    ui::markLocalWork(BXK_Poids);
    CTL_TotPoids = ui::placed(new QLabel(QStringLiteral("Poids"), this), "CTL_TotPoids", QRect(9400, 7250, 600, 285));
    CTX_TotPoids = ui::placed(new QLineEdit(this), "CTX_TotPoids", QRect(10000, 7230, 1200, 315));
    CTX_TotPoids->setReadOnly(true);
    CTX_TotPoids->setAlignment(Qt::AlignRight);
    // The weight total starts hidden, in step with the unticked box and with column 6, which
    // loadSteps hides. From then on setWeightShown switches them together.
    CTL_TotPoids->hide();
    CTX_TotPoids->hide();
    Cmd_DeStock = ui::placed(new QPushButton(QStringLiteral("Sorties"), this), "Cmd_DeStock", QRect(2900, 7600, 1300, 450));
    Cmd_DeStock->setToolTip(QStringLiteral("Effectuer les sorties de stock"));
    declareWriteCommand(Cmd_DeStock);
    connect(Cmd_DeStock, &QPushButton::clicked, this, [this] { Cmd_DeStock_Click(); });

    build();
    CTL_Label1_1->setText(QStringLiteral("Matières à servir"));
    connect(BXK_Poids, &QCheckBox::clicked, this, [this](bool on) { setWeightShown(on); });
}

// Columns 1 to 3 are bound to fields of the result; columns 4 to 7 have no field and are written
// by fillRow. Column 3 repeats the quantity and stays hidden. A change in the column order must be
// carried into fillRow, totals, listExits and the prints, which use the same numbers.
void FBESB::setUpResultGrid() {
    ui::Grid& g = *DBG_BESN;
    g.setDataSource(DBD_BESN);
    const char* const headers[] = {"Article", "Quantité", "Qte2", "Unité", "Valeur", "Poids", "Libellé"};
    const double widths[] = {14, 11, 8, 6, 9, 9, 30};
    for (int c = 1; c <= 7; ++c) {
        // The headers are narrow literals with accented letters, hence the conversion from UTF-8.
        g.setText(c, 0, QString::fromUtf8(headers[c - 1]));
        g.setColWidth(c, widths[c - 1]);
    }
    g.setDataField(1, QStringLiteral("TBESN_CODART"));
    g.setDataField(2, QStringLiteral("TBESN_QTE"));
    g.setDataField(3, QStringLiteral("TBESN_QTE"));
    g.setColHidden(3, true);
    g.setRow(-1);
    g.setCol(-1);
    g.setLock(true);
}

// Sets the column formats and loads what the window needs from the database. A failure to read the
// sites is told and the window goes on; a failure to open the batch table closes it.
void FBESB::loadSteps() {
    ui::Grid& g = *DBG_BESN;
    g.setRow(-1);
    g.setCol(1);
    g.setCellType(ui::CellType::Edit);
    numberColumn(g, 2, shell::ParamG.Par_NBRDEC);
    numberColumn(g, 5, 2);
    numberColumn(g, 6, 3);
    g.setColHidden(5, true);
    g.setColHidden(6, true);
    for (int c : {4, 7, 6}) regularColumn(g, c);

    try {
        DBD_SITE->setRecordSource(QStringLiteral("select * from TSITE where TSITE_Inactif = false order by TSITE_CODE"));
        DBD_SITE->refresh();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("FBESB/Form_Load : ") + e.description(), ui::vbOKOnly);
    }

    // The batches of a list exit.
    if (!shell::ParamG.Par_GestLots) {
        // The batch recordset is shared through stock::RS_TARTIS. It is dropped when batch
        // management is off, opened when it is on and nothing is open yet, and otherwise kept as
        // it stands.
        stock::RS_TARTIS.reset();
    } else if (!stock::RS_TARTIS) {
        try {
            stock::RS_TARTIS = shell::DB_Stock.openRecordset(QStringLiteral("TARTIS"), db::RecordsetType::Table);
            stock::RS_TARTIS->setIndex(QStringLiteral("PrimaryKey"));
        } catch (const db::Error&) {
            // Reset before the message, so that no half-prepared recordset remains, for instance
            // one opened but without its index set.
            stock::RS_TARTIS.reset();
            ui::MsgBox(shell::TRAD(QStringLiteral("La gestion du stock par lots est demandée, ")) + QLatin1Char('\n') +
                           shell::TRAD(QStringLiteral("mais la table des lots est inaccessible !")),
                       ui::vbOKOnly);
            Cmd_Quitter_Click();
        }
    }
}

// The site controls follow the parameter at each activation, so a changed setting shows when the
// window comes back to the front. The caption gets the data folder name once only;
// captionExtended_ guards that.
void FBESB::onActivate() {
    RequirementsWindow::onActivate();
    ctl_Site->setVisible(shell::ParamG.Par_MultiSite);
    DBC_Site->setVisible(shell::ParamG.Par_MultiSite);
    if (!captionExtended_) {
        captionExtended_ = true;
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    }
}

// The bound text counts only while an entry of the list is selected; otherwise the site is empty.
QString FBESB::siteCode() const { return DBC_Site->currentIndex() >= 0 ? DBC_Site->boundText() : QString(); }

void FBESB::setWeightShown(bool shown) {
    DBG_BESN->setColHidden(6, !shown);
    if (shown) DBG_BESN->setColWidth(6, 9);
    DBG_BESN->setFocus();
    CTL_TotPoids->setVisible(shown);
    CTX_TotPoids->setVisible(shown);
}

// Goes through the write permission, the confirmation, the reference and its length before any
// stock exit is made; leaving at one of these steps changes nothing.
void FBESB::Cmd_DeStock_Click() {
    if (readOnly()) return;
    if (ui::MsgBox(shell::TRAD(QStringLiteral("OK pour effectuer les sorties de stock ?")), ui::vbYesNo) != ui::vbYes) return;
    const std::optional<QString> reference =
        ui::InputBoxAnswer(shell::TRAD(QStringLiteral("Référence de l'opération (n° OF, ...)")));
    // No value means that the question was cancelled. An empty reference is a valid answer and
    // goes on to the exits.
    if (!reference) return;
    // The message spells out the limit as a number, so it has to change together with
    // kReferenceLength.
    if (reference->size() > kReferenceLength) {
        ui::MsgBox(shell::TRAD(QStringLiteral("La référence ne peut pas dépasser 30 caractères.")), ui::vbOKOnly);
        return;
    }
    destockList(listExits(), *reference, siteCode());
}

std::vector<ListExit> FBESB::listExits() const {
    std::vector<ListExit> rows;
    for (int r = 1; r <= DBG_BESN->maxRows(); ++r) {
        const QString code = DBG_BESN->text(1, r);
        // Unlike the saving of the demand list, which skips blank rows, this stops at the first
        // one.
        if (code.isEmpty()) break;
        rows.push_back({code, DBG_BESN->value(2, r).toDouble()});
    }
    return rows;
}

// The demand is read before the old result is emptied. The first hourglass lives in its own block,
// so the wait cursor is gone when tell() shows the messages of the run. A run that was stopped or
// met a loop ends there, with the result left empty.
void FBESB::run() {
    const std::vector<DemandRow> rows = demand();
    RunOutcome outcome;
    {
        ui::Hourglass wait;
        emptyResult();
        outcome = runGross(shell::DB_Stock, shell::DB_Local, name(), rows, CTX_DateRef->text());
    }
    tell(outcome);
    if (outcome.end != RunEnd::Complete) return;
    ui::Hourglass wait;
    try {
        showResult(grossView(name()));
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("CMD_Exec (Erreur %1): %2").arg(e.number()).arg(e.description()), ui::vbOKOnly);
        return;
    }
    totals();
}

// Sums columns 5 and 6 even while they are hidden, so showing the weight later needs no new
// calculation.
void FBESB::totals() {
    double value = 0, weight = 0;
    for (int r = 1; r <= DBG_BESN->maxRows(); ++r) {
        value += DBG_BESN->value(5, r).toDouble();
        weight += DBG_BESN->value(6, r).toDouble();
    }
    CTX_TotValeur->setText(groupedTotal(value, 2));
    CTX_TotPoids->setText(groupedTotal(weight, 3));
}

// Completes one row from the code and quantity in its bound columns. Errors are caught here, so
// one bad article gives a message and the other rows are still filled.
void FBESB::fillRow(int row) {
    ui::Grid& g = *DBG_BESN;
    const QString code = g.text(1, row);
    try {
        const ValuedRow v = valuation_.value(code, g.value(2, row).toDouble());
        g.setText(4, row, v.unit);
        g.setValue(5, row, v.value);
        g.setText(7, row, v.label);
        g.setValue(6, row, v.weight);
    } catch (const db::Error& e) {
        // For an article that is not on file the unit is blanked; after other errors the cells
        // keep what they had.
        if (e.number() == db::err::NoCurrentRecord) g.setText(4, row, QString());
        ui::MsgBox(QStringLiteral("(DataFill): ") + e.description(), ui::vbOKOnly);
    }
}

}  // namespace mrp
