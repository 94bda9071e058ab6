/*
 * Shows the article file in one grid whose value columns stay closed to typing until the user
 * opens them, which takes full access rights. Typed rows go back through the bound data control,
 * and a new PMP also recalculates the prices that depend on it. The tool bar, the print and the
 * closing of the window first save the row being typed. Which columns are open also decides what
 * the printed report is told to show, through one flag for each value column.
 */
#include "valuation/FGVALEUR.h"

#include "access/MDP.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/Choix_Modele.h"
#include "services/F_RPT.h"
#include "services/ListOperations.h"
#include "services/Macros.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"
#include "shell/WindowBar.h"
#include "stock/G_STOCK.h"
#include "valuation/NotableValues.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <algorithm>
#include <optional>
#include <QPushButton>
#include <QToolButton>

namespace valuation {

namespace {

// Grid, tool bar operations and print share the data control that starts from this query.
const QString kSource = QStringLiteral("select * from TARTI order by TARTI_CODART");

// Columns of the grid.
enum Column { cCode = 1, cLibelle, cFourn, cUnites, cPMP, cPVU1, cPVU2, cStkMin, cQteEco, cPoids, cTVA };
// Must equal cTVA, the last value of Column, and the number of rows in kColumnDefs; build loops up
// to it.
constexpr int kColumns = 11;

// One grid column. Rows follow the order of Column, which starts at 1, so column c is described at
// index c - 1: cPMP is 5 and its row is at index 4. A negative decimals value makes a text cell
// limited by maxLength; otherwise the cell is a number and maxLength is not used.
struct ColumnDef {
    const char* header;
    const char* field;  // empty: not bound
    int maxLength;      // text cells
    int decimals;       // number cells; -1: text
    double width;       // characters; 0: the grid's default
};
const ColumnDef kColumnDefs[kColumns] = {
    {"Article", "TARTI_CODART", 20, -1, 14.13},
    {"Libellé", "TARTI_LIBART", 50, -1, 24.5},
    {"Fournisseur", "TARTI_FOURN", 12, -1, 11},  // wide enough for its heading
    {"Unités    (Ach / Stk)", "", 13, -1, 8.37},
    {"PMP", "TARTI_PMP", 0, 2, 9},
    {"PVU1", "TARTI_PVU1", 0, 2, 8.87},
    {"PVU2", "TARTI_PVU2", 0, 2, 8.75},
    {"Stock mini", "TARTI_STKMIN", 0, 3, 0},
    {"Qte éco. réappro.", "TARTI_QTEECO", 0, 3, 10.5},  // wide enough for 4 digits and 3 decimals
    {"Poids", "TARTI_poids", 0, 3, 7.75},
    {"Taux TVA", "TARTI_TauxTvaDef", 5, -1, 5.37},
};

// The report's flags of the value columns 5 to 10, in that order.
const char* const kFlagNames[6] = {"{@OKPMP}", "{@OKPVU1}", "{@OKPVU2}", "{@OKSTKMIN}", "{@OKQTEECO}", "{@OKPOIDS}"};

// The index is for buttons that share one name, as the tool bar's do; the others keep -1.
QPushButton* button(QWidget* parent, const QString& caption, const char* name, const QRect& twips, int index = -1) {
    return ui::placed(new QPushButton(caption, parent), name, twips, index);
}

}  // namespace

FGVALEUR::FGVALEUR() : ui::Form(QStringLiteral("FGVALEUR")) {
    setCaption(QStringLiteral("Forçage des valeurs"));
    resizeTwips(11800, 7900);
    build();
}

// Creates the controls and connects them. The button handlers use DBG_ListeArti, which is created
// further down; this works because they run on a click, when build has long ended.
void FGVALEUR::build() {
    ui::placedLabel(this, QStringLiteral("Fermer :"), QRect(120, 130, 840, 300));
    Cmd_FermerSai = button(this, QStringLiteral("Colonne"), "Cmd_FermerSai", QRect(990, 100, 1000, 360));
    Cmd_FermerTous = button(this, QStringLiteral("&Tout"), "Cmd_FermerTous", QRect(2030, 100, 700, 360));
    ui::placedLabel(this, QStringLiteral("Ouvrir :"), QRect(2860, 130, 840, 300));
    Cmd_OuvrirSai = button(this, QStringLiteral("Colonne"), "Cmd_OuvrirSai", QRect(3730, 100, 1000, 360));
    Cmd_OuvrirTous = button(this, QStringLiteral("&Tout"), "Cmd_OuvrirTous", QRect(4770, 100, 700, 360));
    Cmd_FermerSai->setToolTip(QStringLiteral("Fermer la colonne courante à la saisie"));
    Cmd_OuvrirSai->setToolTip(QStringLiteral("Ouvrir la colonne courante à la saisie"));
    Cmd_FermerTous->setToolTip(QStringLiteral("Fermer toutes les colonne à la saisie"));
    Cmd_OuvrirTous->setToolTip(QStringLiteral("Ouvrirr toutes les colonne à la saisie"));
    connect(Cmd_FermerSai, &QPushButton::clicked, this, [this] {
        Verrouille_Colonne(DBG_ListeArti->activeCol());
        DBG_ListeArti->setFocus();
    });
    connect(Cmd_OuvrirSai, &QPushButton::clicked, this, [this] {
        openByDoubleClick(DBG_ListeArti->activeCol());
        DBG_ListeArti->setFocus();
    });
    connect(Cmd_FermerTous, &QPushButton::clicked, this, [this] {
        Verrouille_Colonne(-1);
        DBG_ListeArti->setFocus();
    });
    connect(Cmd_OuvrirTous, &QPushButton::clicked, this, [this] {
        // Runs over columns 5 to 10. The VAT rate, column 11, is not opened by this button, though
        // it can be opened on its own. Each call checks the access rights again.
        for (int c = cPMP; c <= cPoids; ++c) openByDoubleClick(c);
        DBG_ListeArti->setActiveCell(cPMP, DBG_ListeArti->activeRow());
        // Also with read-only access, where the closed cells still take no typing.
        DBG_ListeArti->setEditModePermanent(true);
        DBG_ListeArti->setEditMode(true);
        DBG_ListeArti->setFocus();
    });

    static const char* const tools[] = {"Sélection", "Recherche", "Tri", "Impression", "Excel"};
    // The position in tools is the operation number given to Cmd_ToolBar_Click, so the captions
    // cannot be reordered alone. Buttons are 1080 twips apart: the fifth starts at 9920 and ends
    // at 10970, just before the macro button at 11050.
    for (int i = 0; i < 5; ++i) {
        auto* b = button(this, QString::fromUtf8(tools[i]), "Cmd_ToolBar", QRect(5600 + i * 1080, 100, 1050, 360), i);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_ToolBar_Click(i); });
    }
    TLB_MACRO = ui::placed(new QToolButton(this), "TLB_MACRO", QRect(11050, 100, 500, 360));
    TLB_MACRO->setText(QStringLiteral("M"));
    connect(TLB_MACRO, &QToolButton::clicked, this, [] { services::Lancer_Macro(); });

    DBD_TARTI = ui::placed(new ui::DataControl(this), "DBD_TARTI", QRect(0, 0, 0, 0));
    DBD_TARTI->hide();
    DBG_ListeArti = ui::placed(new ui::Grid(this), "DBG_ListeArti", QRect(60, 600, 11570, 6500));
    DBG_ListeArti->setToolTip(QStringLiteral("Liste des tarifs et seuils"));
    DBG_ListeArti->setMaxCols(kColumns);
    DBG_ListeArti->setMaxRows(0);
    for (int c = 1; c <= kColumns; ++c) {
        const ColumnDef& d = kColumnDefs[c - 1];
        DBG_ListeArti->setText(c, 0, QString::fromUtf8(d.header));
        // The units column has an empty field name and so is not bound; fillUnits writes its text.
        DBG_ListeArti->setDataField(c, QString::fromLatin1(d.field));
        if (d.width > 0) DBG_ListeArti->setColWidth(c, d.width);
        // Row -1 makes the settings that follow apply to the whole column rather than to one cell.
        DBG_ListeArti->setRow(-1);
        DBG_ListeArti->setCol(c);
        if (d.decimals < 0) {
            DBG_ListeArti->setCellType(ui::CellType::Edit);
            DBG_ListeArti->setMaxLength(d.maxLength);
        } else {
            DBG_ListeArti->setCellType(ui::CellType::Float);
            DBG_ListeArti->setDecimals(d.decimals);
            DBG_ListeArti->setMinValue(-99999999);
            DBG_ListeArti->setMaxValue(99999999);
        }
    }
    // Headings wider than their column go on up to three lines.
    DBG_ListeArti->setRowHeight(0, 38);
    DBG_ListeArti->view()->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // Every column starts closed, whatever the user's rights.
    Verrouille_Colonne(-1);
    DBG_ListeArti->setDataSource(DBD_TARTI);
    // Connected before onLoad refreshes the data control, so the first rows filled get their units
    // too.
    connect(DBG_ListeArti, &ui::Grid::dataFill, this, [this](int row) { fillUnits(row); });
    connect(DBG_ListeArti, &ui::Grid::click, this, [this](int col, int row) { cellClicked(col, row); });
    connect(DBG_ListeArti, &ui::Grid::dblClick, this, [this](int col, int) { openByDoubleClick(col); });
    connect(DBG_ListeArti, &ui::Grid::change, this, [this](int col, int row) { cellChanged(col, row); });
    connect(DBG_ListeArti, &ui::Grid::editError, this, [this](int code) { editRefused(code); });
    connect(DBG_ListeArti, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        // F12 typed while a cell is being edited.
        if (key != Qt::Key_F12) return;
        // The key is passed by reference: setting it to zero marks F12 as used.
        key = 0;
        toggleMaximised();
    });

    Cmd_Quitter = button(this, QStringLiteral("&Quit"), "Cmd_Quitter", QRect(10150, 7250, 1400, 420));
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });

    // The window sees F12 before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// ---- Life of the window ---------------------------------------------------------------------

void FGVALEUR::onLoad() {
    try {
        shell::Ajuste_Ecran(*this, -1);
        shell::Allumer_Menu(QStringLiteral("CMD_M_GVAL"));
        // The database and the record source must both be set before the refresh that fills the
        // grid.
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        DBD_TARTI->setRecordSource(kSource);
        DBD_TARTI->refresh();
        db::idleFreeLocks();
        services::Init_Decimales_Grilles(*this);
        level_ = accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_GVAL"));
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("FGVALEUR/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // A window opened read-only keeps read-only access, whatever the profile's field rights say.
    if (readOnly()) level_ = accessctl::kAccesLecture;
    // Comes after Droits_Champs, which is handed the whole form: whatever it did to the controls,
    // the user can still leave.
    Cmd_Quitter->setVisible(true);
    Cmd_Quitter->setEnabled(true);
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    layOut();
}

void FGVALEUR::onUnload(bool& /*cancel*/) {
    // A row typed in and not left yet is written as leaving it would.
    if (!DBG_ListeArti->writesRefused()) DBG_ListeArti->saveChanges();
    // Pairs with Allumer_Menu in onLoad and must name the same menu entry.
    shell::Eteindre_Menu(QStringLiteral("CMD_M_GVAL"));
}

void FGVALEUR::onResize() { layOut(); }

// The grid fills the window above the quit button. Both keep the top, the
// left margin and the sizes the screen fitting gave them: only the grid's
// width and height and the button's place follow the window.
void FGVALEUR::layOut() {
    const int width = clientWidthTwips(), height = clientHeightTwips();
    // Below this size the subtractions that follow could give the grid a tiny or negative size, so
    // the last layout is kept.
    if (width < 3000 || height < 2500) return;
    const QRect grid = ui::twipsGeometry(DBG_ListeArti);
    const QRect quit = ui::twipsGeometry(Cmd_Quitter);
    // With the positions set in build and a client area of 11800 by 7900, the grid gets 11680 by
    // 6600 and ends at 7200. The button starts at 7320, which leaves 120 twips between them and
    // 160 below it: together the 280 taken off. Only values this method leaves unchanged are read
    // back, so repeated resizing does not drift.
    ui::setTwipsGeometry(DBG_ListeArti,
                         QRect(grid.x(), grid.y(), width - 2 * grid.x(), height - grid.y() - quit.height() - 280));
    ui::setTwipsGeometry(Cmd_Quitter, QRect(width - quit.width() - 120, height - quit.height() - 160, quit.width(), quit.height()));
}

// A minimised window is maximised too, since only the maximised state goes back to normal.
void FGVALEUR::toggleMaximised() { setState(state() == ui::vbMaximized ? ui::vbNormal : ui::vbMaximized); }

// build installs this filter on the child widgets that exist at that point. A cell editor created
// later is not covered, which is why the grid's keyDown handler deals with F12 as well. Returning
// true keeps the key from the control.
bool FGVALEUR::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        toggleMaximised();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

// ---- Columns opened and closed ----------------------------------------------------------------

void FGVALEUR::Verrouille_Colonne(int col) {
    // A column of -1 closes them all. With a single column the locks of the others stay as they
    // were, but edit mode ends for the whole grid.
    ui::Grid* g = DBG_ListeArti;
    g->setRow(-1);
    for (int c = 1; c <= kColumns; ++c) {
        if (col != -1 && c != col) continue;
        g->setCol(c);
        g->setLock(true);
    }
    g->setEditModePermanent(false);
    g->setEditMode(false);
}

void FGVALEUR::Deverrouille_Colonne(int col) {
    // Columns 1 to 4 (code, label, supplier and units) are never opened, and neither is 0, which
    // stands for no data column. The access rights are not checked here but in openByDoubleClick.
    if (col <= cUnites || col > kColumns) return;
    ui::Grid* g = DBG_ListeArti;
    g->setRow(-1);
    g->setCol(col);
    g->setLock(false);
    g->setEditModePermanent(true);
    g->setEditMode(true);
}

void FGVALEUR::openByDoubleClick(int col) {
    // The one gate to opening a column: double click and both "Ouvrir" buttons go through it. New
    // ways to open a column should call this and not Deverrouille_Colonne.
    if (level_ == accessctl::kAccesComplet && !readOnly()) Deverrouille_Colonne(col);
}

// ---- The grid -----------------------------------------------------------------------------------

void FGVALEUR::cellClicked(int col, int row) {
    ui::Grid* g = DBG_ListeArti;
    shell::Marquer_Colonne(*g);
    // Column 0 is the row heading: the click marks but does not move the active cell.
    if (col == 0) return;
    // A click on the heading row gives row 0, so row 1 is tested in its place; locks are set on
    // whole columns, so it gives the same answer.
    if (g->isLocked(col, std::max(row, 1))) {
        // Permanent edit mode has to end before a closed cell becomes active, and DoEvents lets
        // pending events through before the move.
        g->setEditModePermanent(false);
        g->setEditMode(false);
        ui::DoEvents();
    }
    g->setActiveCell(col, row);
}

void FGVALEUR::editRefused(int code) {
    // Typing refused by a cell is not reported. It only ends permanent edit mode, which "Ouvrir /
    // Tout" turns on even for users who cannot open the columns. Other codes are shown to the
    // user.
    if (code == ui::EditErrorRefused) {
        if (DBG_ListeArti->editModePermanent()) {
            DBG_ListeArti->setEditModePermanent(false);
            DBG_ListeArti->setEditMode(false);
        }
        return;
    }
    ui::MsgBox(shell::TRAD(QStringLiteral("Erreur de saisie ")) + QString::number(code), ui::vbOKOnly);
}

// A new PMP: the prices with a margin are worked out again and go into the
// row, to be written with it (and the row's other changes) as one update.
void FGVALEUR::cellChanged(int col, int row) {
    // Also stops recursion: should writing PVU1 or PVU2 below raise change again, that call ends
    // here.
    if (col != cPMP || readOnly()) return;
    ui::Grid* g = DBG_ListeArti;
    const db::Bookmark mark = g->rowBookmark(row);
    // Without a bookmark there is no record to read the margins from, so the typed PMP stands
    // alone.
    if (!mark.valid) return;
    const QVariant typed = g->value(cPMP, row);
    // An emptied cell counts as a PMP of 0.
    const double pmp = typed.isValid() ? typed.toDouble() : 0.0;
    // Margins and overhead as the article holds them now.
    const std::vector<db::Value> now = DBD_TARTI->readRecord(
        mark, {QStringLiteral("TARTI_COEFU1"), QStringLiteral("TARTI_COEFU2"), QStringLiteral("TARTI_COEFFRG")});
    if (now.size() != 3) return;
    const PricesFromPmp prices = pricesForPmp(pmp, now[0], now[1], now[2]);
    // A price that pricesForPmp leaves empty is not touched: the row keeps the value it had.
    if (prices.pvu1) {
        g->setValue(cPVU1, row, *prices.pvu1);
        // The value was set by code and not typed, so the cell is marked as changed to be written
        // with the row.
        g->setCellChanged(cPVU1, row);
    }
    if (prices.pvu2) {
        g->setValue(cPVU2, row, *prices.pvu2);
        g->setCellChanged(cPVU2, row);
    }
}

// Column 4: the purchase unit, " / " and the stock unit of the article.
void FGVALEUR::fillUnits(int row) {
    ui::Grid* g = DBG_ListeArti;
    const QString code = g->text(cCode, row);
    auto text = [](const db::Value& v) { return v.isNull() ? QString() : v.str(); };
    try {
        // The usual path: look the article up by code in the recordset of the stock module, when
        // it is open. The seek moves that recordset's current position, which other users of it
        // must allow for. A Null unit becomes empty text, so a missing purchase unit with stock
        // unit PCE shows " / PCE".
        if (stock::RS_TARTI && !code.isEmpty()) {
            stock::RS_TARTI->seek(QStringLiteral("="), {code});
            db::idleFreeLocks();
            if (!stock::RS_TARTI->noMatch()) {
                g->setText(cUnites, row, text(stock::RS_TARTI->value(QStringLiteral("TARTI_UNACH_LIB"))) +
                                             QStringLiteral(" / ") +
                                             text(stock::RS_TARTI->value(QStringLiteral("TARTI_UNST_LIB"))));
                return;
            }
        }
        // Fallback when that recordset is closed, the code is empty or the article is not found.
        // It reads the row's own record and shows the purchase unit alone, without the separator.
        const db::Bookmark mark = g->rowBookmark(row);
        const std::vector<db::Value> unit = mark.valid ? DBD_TARTI->readRecord(mark, {QStringLiteral("TARTI_UNACH_LIB")})
                                                       : std::vector<db::Value>{};
        g->setText(cUnites, row, unit.empty() ? QString() : text(unit.front()));
    } catch (const db::Error&) {
        // Deleted meanwhile: the row shows no unit.
        g->setText(cUnites, row, QString());
    }
}

// ---- Tool bar and print -------------------------------------------------------------------------

void FGVALEUR::Cmd_ToolBar_Click(int index) {
    // The list is read again by these operations: a row being typed is written first.
    if (!DBG_ListeArti->writesRefused()) DBG_ListeArti->saveChanges();
    // Printing needs the state of the columns and so is handled here; the other operations are
    // shared by lists and go to Operation_liste.
    if (index == services::OpPrint) {
        Imprimer_Liste();
        return;
    }
    DBG_ListeArti->setFocus();
    services::Operation_liste(static_cast<qint16>(index), *DBG_ListeArti, DBD_TARTI);
}

// Prints in three steps: copy the list to the local buffer, set the report's parameters, and show
// the report window. The list is then read again.
void FGVALEUR::Imprimer_Liste() {
    std::optional<ui::Hourglass> busy(std::in_place);
    bool open[6];
    for (int c = cPMP; c <= cPoids; ++c) {
        DBG_ListeArti->setRow(-1);
        DBG_ListeArti->setCol(c);
        // An open column is one that is not locked. With only PMP and weight open, the flags
        // passed further down are 1, 0, 0, 0, 0, 1.
        open[c - cPMP] = !DBG_ListeArti->lock();
    }
    // A failure stops the print after its message: a report of the list
    // left in the buffer by an earlier print would not be this list.
    auto failed = [&busy](int number, const QString& description) {
        // The hourglass ends before the message waits for the user.
        busy.reset();
        ui::MsgBox(QStringLiteral("Proc. Imprimer_Liste Err.") + QString::number(number) + QStringLiteral(" : ") + description,
                   ui::vbOKOnly);
    };
    try {
        copyListToBuffer(*DBD_TARTI, shell::DB_Local);
    } catch (const db::Error& e) {
        failed(e.number(), e.description());
        return;
    }
    services::RptParams& p = services::RPT_Params;
    // RPT_Params is shared between reports, so table names left by an earlier one are cleared
    // before the two used here are set.
    p.RPT_Table.fill(QString());
    p.RPT_Loc[1] = shell::DB_Local.path();
    p.RPT_Table[1] = QStringLiteral("TMP_NOM");
    p.RPT_Loc[2] = shell::Path_Stock + shell::Nom_Base_Stock;
    p.RPT_Table[2] = QStringLiteral("TARTI");
    p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), QStringLiteral("IMPVALEURS"));
    // Joins the buffer to the article table, so the report covers just the articles copied from
    // the list, with their values read from TARTI.
    p.RPT_Selection = QStringLiteral("{TARTI.TARTI_CODART} = {TMP_NOM.CODART}");
    p.RPT_Mode = 0;
    for (int k = 0; k < 6; ++k) {
        // Formula slots are filled from 1, so flag k goes to k + 1; kFlagNames must keep the order
        // of columns 5 to 10 for names and values to match.
        p.RPT_Formule_Nom[k + 1] = QString::fromLatin1(kFlagNames[k]);
        p.RPT_Formule_Val[k + 1] = open[k] ? QStringLiteral("1") : QStringLiteral("0");
    }
    // The report window waits for the user, so the hourglass is off while it is open and comes
    // back for the refresh.
    busy.reset();
    ui::form<services::F_RPT>().showModal();
    busy.emplace();
    DBG_ListeArti->setActiveCell(1, 1);
    try {
        DBD_TARTI->refresh();
    } catch (const db::Error& e) {
        failed(e.number(), e.description());
    }
}

}  // namespace valuation
