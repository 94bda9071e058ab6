/*
 * Builds the controls that the gross and net requirement windows share and takes them through
 * opening, activation and closing. build() creates the controls and ties the buttons to services
 * or to virtual steps such as run() and imprimer(). onLoad() then connects the data controls to
 * their databases, fills the chooser and leaves the result grid empty. A derived window's run
 * takes its rows from demand() and shows its messages with tell() and its rows with showResult();
 * the grid's dataFill signal then calls fillRow() for a row. build() has to come before onLoad(),
 * because the control pointers have no value until then.
 */
#include "mrp/RequirementsWindow.h"

#include "access/MDP.h"
#include "services/F_CALENDAR.h"
#include "services/FCOMPART.h"
#include "services/ListOperations.h"
#include "services/Macros.h"
#include "services/Numbers.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"
#include "shell/WindowBar.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QTableView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace mrp {

namespace {

// The index goes to ui::placed unchanged. Buttons that share one name, such as the two
// Cmd_Fichier, are told apart by it, while -1 marks a button that stands alone. An empty tip sets
// no tooltip, as for Cmd_Quitter.
QPushButton* button(QWidget* parent, const QString& text, const char* name, const QRect& twips, const QString& tip,
                    int index = -1) {
    auto* b = ui::placed(new QPushButton(text, parent), name, twips, index);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

}  // namespace

// The layout is const for the life of the window because opening and closing must agree on it: the
// bar button lit in onLoad() is the one put out in onUnload().
RequirementsWindow::RequirementsWindow(const QString& name, const Layout& layout)
    : ui::Form(name), layout_(layout) {
    // Fixed border, no control box: Quitter closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// Ends by calling setUpResultGrid(), which is pure virtual here, so this must be called from the
// derived window and not from this class's constructor. By then the shared controls exist and the
// derived step can use them.
void RequirementsWindow::build() {
    FRM_Grilles = ui::placed(new QFrame(this), "FRM_Grilles", QRect(0, 0, 11900, 6500));
    CTL_Label1_0 = ui::placed(new QLabel(QStringLiteral("Demande"), FRM_Grilles), "CTL_Label1", QRect(120, 60, 3700, 285), 0);
    CTL_Label1_1 = ui::placed(new QLabel(QString(), FRM_Grilles), "CTL_Label1", QRect(4080, 60, 5000, 285), 1);

    DBG_LIST = ui::placed(new ui::Grid(FRM_Grilles), "DBG_LIST", QRect(120, 400, 3840, 6000));
    DBG_LIST->setMaxCols(3);
    DBG_LIST->setMaxRows(100);
    // Grid calls take the column first and the row second. Row 0 holds the headings, so demand
    // rows are counted from 1, as demand() reads them.
    DBG_LIST->setText(1, 0, QStringLiteral("Article (F4: Liste)"));
    DBG_LIST->setText(2, 0, QStringLiteral("Quantité"));
    DBG_LIST->setText(3, 0, QStringLiteral("Unité"));
    DBG_LIST->setColWidth(1, 16);
    DBG_LIST->setColWidth(2, 9);
    DBG_LIST->setColWidth(3, 5);

    DBD_BESN = ui::placed(new ui::DataControl(this), "DBD_BESN", QRect());
    DBD_BESN->hide();
    DBD_BESN->setRecordsetType(db::RecordsetType::Snapshot);
    DBG_BESN = ui::placed(new ui::Grid(FRM_Grilles), "DBG_BESN", QRect(4080, 400, 7700, 6000));
    DBG_BESN->setToolTip(layout_.resultTip);
    DBG_BESN->setMaxCols(7);
    // The rows are the window's own work: usable whatever the profile's right.
    ui::markLocalWork(DBG_BESN);
    ui::markLocalWork(DBD_BESN);

    FRM_Macro = ui::placed(new QFrame(this), "FRM_Macro", QRect(11300, 0, 600, 400));
    TLB_MACRO = button(FRM_Macro, QStringLiteral("M"), "TLB_MACRO", QRect(0, 0, 500, 360), QStringLiteral("Macro"));
    FRM_Macro->hide();

    Label1_0 = ui::placed(new QLabel(QStringLiteral("Date de référence d'applicabilité"), this), "Label1", QRect(120, 6620, 3000, 285), 0);
    CTX_DateRef = ui::placed(new QLineEdit(this), "CTX_DateRef", QRect(3150, 6600, 1300, 315));
    CTX_DateRef->setMaxLength(10);
    Cmd_Cal_DateRef = button(this, QStringLiteral("..."), "Cmd_Cal_DateRef", QRect(4480, 6600, 400, 315),
                             QStringLiteral("Appel calendrier"));
    BXK_Valeur = ui::placed(new QCheckBox(QStringLiteral("&Valorisation"), this), "BXK_Valeur", QRect(7700, 6600, 1700, 315));
    BXK_Valeur->setToolTip(QStringLiteral("Valorisation"));
    ui::markLocalWork(BXK_Valeur);  // shows a column: usable whatever the right
    CTL_TotValeur = ui::placed(new QLabel(QStringLiteral("Valeur matières"), this), "CTL_TotValeur", QRect(9400, 6620, 2000, 285));
    CTX_TotValeur = ui::placed(new QLineEdit(this), "CTX_TotValeur", QRect(9400, 6900, 1800, 315));
    CTX_TotValeur->setReadOnly(true);
    CTX_TotValeur->setAlignment(Qt::AlignRight);
    CTX_TotValeur->setToolTip(QStringLiteral("Valeur matières"));
    CTL_TYPVALO = ui::placed(new QLabel(QStringLiteral("(P)"), this), "CTL_TYPVALO", QRect(11250, 6920, 500, 285));
    CTL_TotValeur->hide();
    CTX_TotValeur->hide();

    const int barTop = 7600;
    Cmd_Fichier[0] = button(this, QStringLiteral("Charger"), "Cmd_Fichier", QRect(120, barTop, 1300, 450),
                            QStringLiteral("Charger la liste des demandes"), 0);
    Cmd_Fichier[1] = button(this, QStringLiteral("Enregistrer"), "Cmd_Fichier", QRect(1450, barTop, 1300, 450),
                            QStringLiteral("Enregistrer la liste des demandes"), 1);
    Cmd_OK = button(this, QStringLiteral("Calculer"), "Cmd_OK", QRect(4700, barTop, 1500, 450), QStringLiteral("Calculer les besoins"));
    Cmd_Imprimer = button(this, QStringLiteral("Imprimer"), "Cmd_Imprimer", QRect(6250, barTop, 1300, 450),
                          QStringLiteral("Impression fiche de travaux"));
    cmd_Excel = button(this, QStringLiteral("Excel"), "cmd_Excel", QRect(7600, barTop, 1300, 450), QStringLiteral("Export sous Excel"));
    Cmd_Quitter = button(this, QStringLiteral("Quitter"), "Cmd_Quitter", QRect(10300, barTop, 1400, 450), QString());

    // The article chooser, over the middle of the window.
    DBD_ARTI = ui::placed(new ui::DataControl(this), "DBD_ARTI", QRect());
    DBD_ARTI->hide();
    DBD_CHXARTI = ui::placed(new ui::DataControl(this), "DBD_CHXARTI", QRect());
    DBD_CHXARTI->hide();
    FRM_ListArti = ui::placed(new QFrame(this), "FRM_ListArti", QRect(2400, 700, 7200, 5200));
    FRM_ListArti->setFrameShape(QFrame::Box);
    FRM_ListArti->setAutoFillBackground(true);
    ui::placed(new QLabel(QStringLiteral("Choix article"), FRM_ListArti), "CTL_ListArti", QRect(120, 60, 3000, 285));
    DBG_ListArti = ui::placed(new ui::Grid(FRM_ListArti), "DBG_ListArti", QRect(120, 400, 6960, 4100));
    DBG_ListArti->setMaxCols(4);
    DBG_ListArti->setDataSource(DBD_ARTI);
    // Parallel arrays: column c takes entry c - 1, so column 2 shows TARTI_LIBART under "Libellé"
    // at width 30. Columns are bound by field name, so each name must also be in the select that
    // onLoad() gives DBD_ARTI. The headings hold accents and are read as UTF-8; the field names
    // are plain ASCII.
    const char* const headers[] = {"Code", "Libellé", "Type", "Unit."};
    const char* const fields[] = {"TARTI_CODART", "TARTI_LIBART", "TARTI_TYPE", "TARTI_UNST_LIB"};
    const double widths[] = {14, 30, 5, 6};
    for (int c = 1; c <= 4; ++c) {
        DBG_ListArti->setDataField(c, QString::fromLatin1(fields[c - 1]));
        DBG_ListArti->setText(c, 0, QString::fromUtf8(headers[c - 1]));
        DBG_ListArti->setColWidth(c, widths[c - 1]);
    }
    DBG_ListArti->setRow(-1);
    DBG_ListArti->setCol(-1);
    DBG_ListArti->setLock(true);
    const char* const tips[] = {"Sélection de lignes de la liste", "Recherche dans la liste", "Classement de la liste",
                                "Restauration de la liste initiale"};
    const char* const captions[] = {"Sélection", "Recherche", "Classement", "Restaurer"};
    // The position of a caption is also the operation number handed to Recherche_Rapide, from 0
    // for Sélection to 3 for Restaurer. Changing the order of the captions would put them on the
    // wrong operations. The click handler copies i, since the loop variable is gone by the time of
    // a click.
    for (int i = 0; i < 4; ++i) {
        Cmd_Op_ListeArti[i] = button(FRM_ListArti, QString::fromUtf8(captions[i]), "Cmd_Op_ListeArti",
                                     QRect(120 + i * 1400, 4620, 1350, 420), QString::fromUtf8(tips[i]), i);
        connect(Cmd_Op_ListeArti[i], &QPushButton::clicked, this,
                [this, i] { services::Recherche_Rapide(*DBD_ARTI, *DBG_ListArti, static_cast<qint16>(i)); });
    }
    Cmd_FermerArti = button(FRM_ListArti, QStringLiteral("Fermer"), "Cmd_FermerArti", QRect(5800, 4620, 1250, 420),
                            QStringLiteral("Fermer la fenêtre"));
    FRM_ListArti->hide();

    GestFichier = new ui::CommonDialog(QStringLiteral("GestFichier"), this);
    for (int i = 0; i < 2; ++i) connect(Cmd_Fichier[i], &QPushButton::clicked, this, [this, i] { Cmd_Fichier_Click(i); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { Cmd_Quitter_Click(); });
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { run(); });
    connect(Cmd_Imprimer, &QPushButton::clicked, this, [this] {
        imprimer();
        DBG_LIST->setFocus();
    });
    connect(cmd_Excel, &QPushButton::clicked, this,
            [this] { services::Operation_liste(services::OpExport, *DBG_BESN, DBD_BESN); });
    // The button imitates the keyboard: the date box must have the focus first, so that the F4
    // sent next arrives there and eventFilter() opens the calendar. Mouse and key thus share one
    // path.
    connect(Cmd_Cal_DateRef, &QPushButton::clicked, this, [this] {
        CTX_DateRef->setFocus();
        shell::Envoi_Touches(QStringLiteral("{F4}"));
    });
    // clicked is sent for a user's action only, so a setChecked() from code does not show or hide
    // the value column; such code has to call setValueShown() itself.
    connect(BXK_Valeur, &QCheckBox::clicked, this, [this](bool on) { setValueShown(on); });
    connect(DBG_BESN, &ui::Grid::dataFill, this, [this](int row) { fillRow(row); });
    // Rows one line high.
    for (ui::Grid* g : {DBG_LIST, DBG_BESN, DBG_ListArti}) g->view()->verticalHeader()->setDefaultSectionSize(20);
    connectDemandGrid();
    // The window sees F12 before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // Runs after the filter loop, so a control created in this step is not among those the loop
    // covered.
    setUpResultGrid();
}

// Row -1 with a column number makes the settings that follow apply to the whole column. The grid
// is left on that selection, so callers set row and column again before they go on, as onLoad()
// does for column 3.
void RequirementsWindow::numberColumn(ui::Grid& grid, int col, int decimals, double min, double max) {
    grid.setRow(-1);
    grid.setCol(col);
    grid.setCellType(ui::CellType::Float);
    grid.setDecimals(decimals);
    grid.setMinValue(min);
    grid.setMaxValue(max);
}

// A col of -1 takes the bold off the whole grid, as onLoad() does for the chooser.
void RequirementsWindow::regularColumn(ui::Grid& grid, int col) {
    grid.setRow(-1);
    grid.setCol(col);
    grid.setFontBold(false);
}

// The order matters: the databases are set before the refreshes, the result is emptied before
// loadSteps(), and the access rights are applied once the controls have their content.
void RequirementsWindow::onLoad() {
    // Centred where the screen is the design screen; fitted and placed under the main window elsewhere.
    shell::centreUnderMenu(*this);
    shell::Ajuste_Ecran(*this, -1);
    shell::Allumer_Menu(layout_.barButton);
    services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
    services::Code_Compose.clear();
    // The order of the two raises decides which frame is on top: as built, FRM_Macro covers 11300
    // to 11900 across the top right corner of FRM_Grilles, and it would lie underneath if it were
    // raised first.
    FRM_Grilles->raise();
    FRM_Macro->raise();
    // Ten characters, which just fits the box's maximum length, with the day first as
    // referenceDate() expects.
    CTX_DateRef->setText(QLocale(QLocale::French).toString(QDate::currentDate(), QStringLiteral("dd/MM/yyyy")));
    services::Init_Decimales_Grilles(*this);

    // The demand grid: code, quantity, unit.
    DBG_LIST->setRow(-1);
    DBG_LIST->setCol(1);
    DBG_LIST->setCellType(ui::CellType::Edit);
    DBG_LIST->setMaxLength(20);
    numberColumn(*DBG_LIST, 2, shell::ParamG.Par_NBRDEC);
    DBG_LIST->setRow(-1);
    DBG_LIST->setCol(3);
    DBG_LIST->setCellType(ui::CellType::Edit);
    DBG_LIST->setLock(true);
    regularColumn(*DBG_LIST, 3);
    regularColumn(*DBG_ListArti, -1);

    // The rows of the chooser, the articles that have a bill, the result grid empty.
    DBD_ARTI->setRecordSource(QStringLiteral(
        "select TARTI_CODART, TARTI_LIBART,TARTI_TYPE,TARTI_UNST_LIB from TARTI order by TARTI_CODART"));
    DBD_ARTI->setRecordsetType(db::RecordsetType::Snapshot);
    // TLIEN has one row per link, so a parent with ten components appears there ten times;
    // DISTINCT keeps a single row for it.
    DBD_CHXARTI->setRecordSource(
        QStringLiteral("SELECT DISTINCT TLIEN_PERE FROM TLIEN ORDER BY TLIEN_PERE"));
    DBD_CHXARTI->setRecordsetType(db::RecordsetType::Snapshot);
    // The result rows live in the local work database, not in the stock database given to
    // Init_Data_Base above, so this control is pointed at its own database after that call.
    DBD_BESN->setDatabase(shell::DB_Local);
    // A failure is told and the window still opens. If the first refresh fails, the second is not
    // tried.
    try {
        DBD_ARTI->refresh();
        DBD_CHXARTI->refresh();
    } catch (const db::Error& e) {
        ui::MsgBox(name() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    emptyResult();

    loadSteps();
    // A derived loadSteps() may have unloaded the window; the labels and rights below are then
    // left alone.
    if (!isLoaded()) return;

    // The valuation basis.
    const shell::ParamGBlock& par = shell::ParamG;
    // Basis "D" covers two cases, so the test with Par_VALOCDE has to come before the plain one:
    // "D" with the flag set gives (C), the last supplier order, and without it (D), the last stock
    // entry. RowValuation::value() chooses its price by the same two parameters.
    if (par.Par_TYPVALO == QLatin1String("P")) {
        CTL_TYPVALO->setText(QStringLiteral("(P)"));
        Note_Valorisation = shell::TRAD(QStringLiteral("* Valorisation au PMP"));
    } else if (par.Par_TYPVALO == QLatin1String("D") && par.Par_VALOCDE) {
        CTL_TYPVALO->setText(QStringLiteral("(C)"));
        Note_Valorisation = shell::TRAD(QStringLiteral("* Valorisation au prix unit. de la dernière cde fournisseur"));
    } else if (par.Par_TYPVALO == QLatin1String("D")) {
        CTL_TYPVALO->setText(QStringLiteral("(D)"));
        Note_Valorisation = shell::TRAD(QStringLiteral("* Valorisation au prix unit. de la dernière entrée en stock"));
    } else {
        Note_Valorisation.clear();
    }
    // Drops a look-up table kept from before, so the first row valued after opening opens the one
    // that fits the current basis.
    valuation_.release();
    try {
        accessctl::Droits_Champs(shell::DB_Stock, *this, layout_.menuItem);
    } catch (const db::Error& e) {
        ui::MsgBox(name() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // Comes after the rights, and also when they failed, so that whatever they did to this button
    // is undone: the window has no control box, and this is how the user closes it.
    Cmd_Quitter->setVisible(true);
    Cmd_Quitter->setEnabled(true);
}

// Returning from another window activates this one again, which gives codeHandBack() its turn.
void RequirementsWindow::onActivate() {
    unsetCursor();
    codeHandBack();
}

void RequirementsWindow::onUnload(bool& /*cancel*/) { shell::Eteindre_Menu(layout_.barButton); }

// The look-up table is released explicitly because valuation_ lives as long as the window object,
// which unload() need not destroy.
void RequirementsWindow::Cmd_Quitter_Click() {
    valuation_.release();
    services::Liberer_Listes(*this);
    unload();
}

// Returning true consumes the key, so the control never sees it. F12 maximizes the window from any
// other state and restores it when it is already maximized. F4 is taken for the date box only; in
// other controls it goes on to the base class, as the demand grid uses F4 for its article list.
bool RequirementsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F12) {
            setState(state() == ui::vbMaximized ? ui::vbNormal : ui::vbMaximized);
            return true;
        }
        if (watched == CTX_DateRef && key->key() == Qt::Key_F4) {
            services::Calendrier_Actif = true;
            services::Afficher_Calendrier();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// A blank row ends the list even when rows below it are filled: "A", blank, "B" yields only "A".
// Trimming serves the blank test alone; the code is handed on with the spaces it was typed with.
std::vector<DemandRow> RequirementsWindow::demand() const {
    std::vector<DemandRow> rows;
    for (int r = 1; r <= DBG_LIST->maxRows(); ++r) {
        const QString code = DBG_LIST->text(1, r);
        if (code.trimmed().isEmpty()) break;
        rows.push_back({code, DBG_LIST->value(2, r).toDouble()});
    }
    return rows;
}

// The beep comes before its box, since the box holds the loop until the user answers.
void RequirementsWindow::tell(const RunOutcome& outcome) {
    for (const RunMessage& m : outcome.messages) {
        if (m.beep) ui::Beep();
        ui::MsgBox(m.text, ui::vbOKOnly);
    }
}

// The source must be set before refresh(), which is what reads the rows. The focus then returns to
// the demand grid for the next entry.
void RequirementsWindow::showResult(const QString& view) {
    DBD_BESN->setRecordSource(view);
    DBD_BESN->refresh();
    DBG_LIST->setFocus();
}

// The recordset is closed before the row count drops to 0, so the grid is no longer fed from it.
// The next showResult() reads rows again.
void RequirementsWindow::emptyResult() {
    DBD_BESN->close();
    DBG_BESN->setMaxRows(0);
}

// A column shown again gets width 9, whatever width it had before it was hidden. The total and its
// label follow the column.
void RequirementsWindow::setValueShown(bool shown) {
    DBG_BESN->setColHidden(layout_.valueCol, !shown);
    if (shown) DBG_BESN->setColWidth(layout_.valueCol, 9);
    DBG_BESN->setFocus();
    CTL_TotValeur->setVisible(shown);
    CTX_TotValeur->setVisible(shown);
}

}  // namespace mrp
