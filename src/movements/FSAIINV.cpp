/*
 * Runs an inventory count on a sheet kept in the local table TMP_SaiInv and shown in a grid where
 * only the counted quantity can be typed. The date, site, article type and force option feed
 * build, which fills the table, rereads it and offers to restore a saved entry. Commands that use
 * the counts first call writeGrid, because a typed value may still be in the cell editor, and call
 * rereadSheet when the table was changed outside the grid. Whether CMD_REFRESH is enabled doubles
 * as state: a successful build disables it, a completed validation enables it, and
 * Cmd_Quitter_Click reads it to decide whether counts could be lost.
 */
#include "movements/FSAIINV.h"

#include "movements/CountingSheet.h"
#include "movements/InventoryImport.h"
#include "movements/InventoryValidation.h"
#include "movements/SavedInventory.h"

#include "access/MDP.h"
#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/DateBoxes.h"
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
#include "stock/G_STOCK.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace movements {

namespace {

const QString kTitle = QStringLiteral("NOLURANK: Saisie d'inventaire");
// Sorting by article first keeps the lines of one article together, which gridDataFill needs to
// blank the repeated code, label and supplier.
const QString kSheetSource = QStringLiteral("select * from TMP_SaiInv order by Codart, Allee, Poste, Lot");

// The grid's columns.
constexpr int kColCode = 1, kColLot = 6, kColCount = 8, kColDone = 9, kColBook = 10, kColGap = 11, kColUser1 = 12;
// Eleven fixed columns, up to kColGap, and the eight free fields User1 to User8 in columns 12 to
// 19.
constexpr int kColumns = 19;

// Colours as the grid is designed (red, green, blue).
const QColor kLightGreen(0x80, 0xFF, 0x80), kSilver(0xC0, 0xC0, 0xC0), kGrey(0x80, 0x80, 0x80);
const QColor kBlue(0x00, 0x00, 0xFF), kRed(0xFF, 0x00, 0x00);

// Qt reports the main key as Key_Return and the one on the numeric keypad as Key_Enter; both count
// here.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& twips) {
    return ui::placed(new QPushButton(caption, parent), name, twips);
}

}  // namespace

FSAIINV::FSAIINV() : ui::Form(QStringLiteral("FSAIINV")) {
    // Fixed border, no minimise, maximise or system menu: Quitter closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setCaption(QStringLiteral("Saisie d'inventaire"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    resizeTwips(12000, 8700);

    ui::placedLabel(this, QStringLiteral("Inventaire au :"), QRect(120, 180, 1300, 285));
    CTX_DATINVENT = ui::placed(new QLineEdit(this), "CTX_DATINVENT", QRect(1450, 150, 1300, 315));
    // Ten characters hold a full dd/MM/yyyy, the form checkDate writes back.
    CTX_DATINVENT->setMaxLength(10);
    QFont bold = CTX_DATINVENT->font();
    bold.setBold(true);
    CTX_DATINVENT->setFont(bold);

    DBD_SITE = ui::placed(new ui::DataControl(this), "DBD_SITE", QRect(0, 0, 0, 0));
    DBD_SITE->hide();
    CTL_Site = ui::placed(ui::placedLabel(this, QStringLiteral("Site"), QRect()), "CTL_Site", QRect(3000, 180, 500, 285));
    DBC_SITE = ui::placed(new ui::BoundComboBox(this), "DBC_SITE", QRect(3500, 150, 2200, 315));
    DBC_SITE->setListColumns({QStringLiteral("TSITE_CODE"), QStringLiteral("TSITE_LIBELLE")});
    DBC_SITE->setListField(QStringLiteral("TSITE_CODE"));
    DBC_SITE->setRowSource(DBD_SITE);
    ui::setTag(DBC_SITE, QStringLiteral("Site"));

    ui::placedLabel(this, QStringLiteral("Type d'articles (A ou F) :"), QRect(5950, 180, 2100, 285));
    CTX_TYPE = ui::placed(new QLineEdit(this), "CTX_TYPE", QRect(8100, 150, 400, 315));
    CTX_TYPE->setMaxLength(1);
    CMD_REFRESH = button(this, "CMD_REFRESH", QStringLiteral("OK"), QRect(8800, 120, 900, 375));

    BXK_Force = ui::placed(new QCheckBox(QStringLiteral("Forcer l'affichage des éléments déjà inventoriés"), this),
                           "BXK_Force", QRect(120, 600, 4800, 285));
    CTL_Infos = ui::placed(new QLabel(this), "CTL_Infos", QRect(5200, 600, 4000, 285));

    // The position of a caption is the index Cmd_ToolBar_Click compares with the services::Op
    // constants, so the order has to follow them.
    static const char* const tools[] = {"Sélection", "Recherche", "Tri", "Impression", "Excel"};
    for (int i = 0; i < 5; ++i) {
        auto* b = ui::placed(new QPushButton(QString::fromUtf8(tools[i]), this), "Cmd_ToolBar", QRect(120 + i * 1250, 1000, 1200, 360), i);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_ToolBar_Click(i); });
    }
    Frm_Macro = ui::placed(new QFrame(this), "Frm_Macro", QRect(6500, 1000, 500, 360));
    TLB_MACRO = ui::placed(new QToolButton(Frm_Macro), "TLB_MACRO", QRect(0, 0, 500, 360));
    TLB_MACRO->setText(QStringLiteral("M"));
    Frm_Macro->hide();

    DBD_SAIINV = ui::placed(new ui::DataControl(this), "DBD_SAIINV", QRect(0, 0, 0, 0));
    DBD_SAIINV->hide();
    DBG_Liste = ui::placed(new ui::Grid(this), "DBG_Liste", QRect(120, 1450, 11680, 6300));
    DBG_Liste->setMaxCols(kColumns);
    DBG_Liste->setMaxRows(0);
    // Headers, fields and widths are three parallel lists read with c - 1, and their order must
    // agree with the kCol constants: the counted quantity is the eighth entry because kColCount is
    // 8. The last entry has no field and a width of 0.
    static const char* const headers[] = {"Code article", "Désignation", "Fournisseur", "Allée", "Poste", "Lot",
                                          "Unité", "Qté comptée", "Inventorié", "Qté théorique", ""};
    static const char* const fields[] = {"Codart", "libart", "codfourn", "Allee", "Poste", "LOT",
                                         "UNITE", "QTENEW", "CQteOld", "QTEOLD", ""};
    static const double widths[] = {15, 20, 11, 5, 5, 4, 5, 13, 10, 13, 0};
    for (int c = 1; c <= kColGap; ++c) {
        DBG_Liste->setText(c, 0, QString::fromUtf8(headers[c - 1]));
        DBG_Liste->setDataField(c, QString::fromLatin1(fields[c - 1]));
        DBG_Liste->setColWidth(c, widths[c - 1]);
    }
    // User1 goes to column 12 and User8 to column 19. Their headers come in onLoad, which also
    // hides those without a caption.
    for (int n = 1; n <= 8; ++n) {
        DBG_Liste->setDataField(kColGap + n, QStringLiteral("User%1").arg(n));
        DBG_Liste->setColWidth(kColGap + n, 12);
    }
    // Locks the whole grid first; the count column is then the one column unlocked again. The row
    // stays at -1, so each setCol that follows addresses a full column.
    DBG_Liste->setRow(-1);
    DBG_Liste->setCol(-1);
    DBG_Liste->setLock(true);
    DBG_Liste->setCol(kColLot);
    DBG_Liste->setCellType(ui::CellType::Float);
    DBG_Liste->setDecimals(0);
    DBG_Liste->setCol(kColCount);
    DBG_Liste->setLock(false);
    // The count is a text cell, so it accepts what a number cell might refuse while typing.
    // formatCount does the conversion and the formatting when the cell is left or the grid is
    // written.
    DBG_Liste->setCellType(ui::CellType::Edit);
    DBG_Liste->setMaxLength(20);
    DBG_Liste->setBackColor(kLightGreen);
    DBG_Liste->setForeColor(Qt::black);
    DBG_Liste->setCol(kColDone);
    DBG_Liste->setBackColor(kSilver);
    DBG_Liste->setForeColor(kGrey);
    DBG_Liste->setCol(kColBook);
    DBG_Liste->setCellType(ui::CellType::Float);
    DBG_Liste->setDecimals(3);
    DBG_Liste->setBackColor(Qt::white);
    DBG_Liste->setForeColor(Qt::black);
    DBG_Liste->setCol(kColGap);
    DBG_Liste->setBackColor(kSilver);
    DBG_Liste->setEnterAction(ui::EnterAction::None);
    DBG_Liste->setDataSource(DBD_SAIINV);
    // The counts are this workstation's own work: typed also with a read-only right.
    ui::markLocalWork(DBG_Liste);

    Frm_Boutons_Barre = ui::placed(new QFrame(this), "Frm_Boutons_Barre", QRect(0, 7900, 11800, 560));
    CMD_Update = button(Frm_Boutons_Barre, "CMD_Update", QStringLiteral("Enregistrer la saisie en cours"), QRect(30, 60, 2500, 420));
    Cmd_Annul = button(Frm_Boutons_Barre, "Cmd_Annul", QStringLiteral("Annuler la saisie"), QRect(2560, 60, 1420, 420));
    cmd_InsExcel = button(Frm_Boutons_Barre, "cmd_InsExcel", QStringLiteral("Import du calcul Excel"), QRect(4010, 60, 1950, 420));
    ui::setTag(cmd_InsExcel, QStringLiteral("Import du calcul Excel"));
    CMD_SaveInvent = button(Frm_Boutons_Barre, "CMD_SaveInvent", QStringLiteral("Sauvegarder saisie en cours"), QRect(5990, 60, 2600, 420));
    CMD_Restore = button(Frm_Boutons_Barre, "CMD_Restore", QStringLiteral("Restaurer dernière saisie"), QRect(8620, 60, 2350, 420));
    Cmd_Quitter = button(Frm_Boutons_Barre, "Cmd_Quitter", QStringLiteral("Quitter"), QRect(11000, 60, 780, 420));

    // Validation and save write the stock and the saved entry. The criteria
    // and the import work on this workstation's sheet only.
    declareWriteCommand(CMD_Update);
    declareWriteCommand(CMD_SaveInvent);
    for (QObject* local : std::initializer_list<QObject*>{CTX_DATINVENT, CTX_TYPE, DBC_SITE, BXK_Force, cmd_InsExcel})
        ui::markLocalWork(local);

    connect(CMD_REFRESH, &QPushButton::clicked, this, [this] { CMD_REFRESH_Click(); });
    connect(BXK_Force, &QCheckBox::clicked, this, [this] { BXK_Force_Click(); });
    connect(CMD_Update, &QPushButton::clicked, this, [this] { CMD_Update_Click(); });
    connect(CMD_SaveInvent, &QPushButton::clicked, this, [this] { CMD_SaveInvent_Click(); });
    connect(CMD_Restore, &QPushButton::clicked, this, [this] { CMD_Restore_Click(); });
    connect(cmd_InsExcel, &QPushButton::clicked, this, [this] { cmd_InsExcel_Click(); });
    connect(Cmd_Annul, &QPushButton::clicked, this, [this] { Cmd_Annul_Click(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { Cmd_Quitter_Click(); });
    connect(TLB_MACRO, &QToolButton::clicked, this, [] { services::Lancer_Macro(); });
    connect(DBG_Liste, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) { gridKeyDown(key); });
    connect(DBG_Liste, &ui::Grid::leaveCell, this,
            [this](int col, int row, int, int, bool& cancel) { gridLeaveCell(col, row, cancel); });
    connect(DBG_Liste, &ui::Grid::dataFill, this, [this](int row) { gridDataFill(row); });
    connect(DBG_Liste, &ui::Grid::click, this, [this](int, int) { shell::Marquer_Colonne(*DBG_Liste); });
    // A double click anywhere on a data row leads to its count cell; the header row is left out by
    // the test.
    connect(DBG_Liste, &ui::Grid::dblClick, this, [this](int, int row) {
        if (row >= 1) DBG_Liste->setActiveCell(kColCount, row);
    });
    // Keys reach the window before its controls; the boxes are watched from there too.
    qApp->installEventFilter(this);
}

// ---- Life of the window ---------------------------------------------------------------------

void FSAIINV::onLoad() {
    const shell::ParamGBlock& par = shell::ParamG;
    try {
        shell::Ajuste_Ecran(*this, -1);
        shell::Allumer_Menu(QStringLiteral("CMD_M_SAIINV"));
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        DBD_SITE->setRecordSource(QStringLiteral("TSITE"));
        DBD_SITE->refresh();
        // Init_Data_Base is given the stock database for this window, so the sheet's control is
        // pointed at the local database after that call.
        DBD_SAIINV->setDatabase(shell::DB_Local);
        // The source is set without a refresh: onActivate empties the table first, so lines left
        // by an earlier session are not displayed.
        DBD_SAIINV->setRecordSource(kSheetSource);
        services::Init_Decimales_Grilles(*this);
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_SAIINV"));
        // Comes after the access rights have been applied. The window has no system menu, so
        // without a usable Quitter button the user would have no button to close it.
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        const QString* captions[] = {&par.Par_LABART1, &par.Par_LABART2, &par.Par_LABART3, &par.Par_LABART4,
                                     &par.Par_LABART5, &par.Par_LABART6, &par.Par_LABART7, &par.Par_LABART8};
        // A free field whose caption is blank or only spaces is hidden. With Par_LABART3 blank,
        // for instance, column 14 disappears and the others keep their numbers.
        for (int n = 1; n <= 8; ++n) {
            const bool blank = captions[n - 1]->trimmed().isEmpty();
            DBG_Liste->setColHidden(kColGap + n, blank);
            if (!blank) DBG_Liste->setText(kColGap + n, 0, *captions[n - 1]);
        }
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("FSAIINV/Form_Load"), e);
    }
}

void FSAIINV::onActivate() {
    // A window is activated again whenever the user comes back to it. Without this guard the
    // DELETE below would wipe the counts typed so far.
    if (!firstActivation_) return;
    firstActivation_ = false;
    if (!stock::Ouvre_Tables_Stock()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Stock inaccessible")), ui::vbOKOnly);
        // The unload is put off until this handler has returned, so the window is not closed in
        // the middle of its own activation.
        QTimer::singleShot(0, this, [this] { unload(); });
        return;
    }
    try {
        shell::DB_Local.execute(QStringLiteral("DELETE FROM TMP_SAIINV"));
        DBD_SAIINV->refresh();
        DBC_SITE->setCurrentIndex(-1);
        // Without any site the list and its label disappear. siteCode then returns an empty text
        // and build no longer asks for a site.
        if (DBD_SITE->countRecords() == 0) {
            DBC_SITE->hide();
            CTL_Site->hide();
            DBC_SITE->setCurrentIndex(-1);
        }
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("FSAIINV/Form_Activate"), e);
    }
    // The grid and the button row as wide as the window less 200 twips, for
    // their design places; one that the screen fitting moved right is that
    // much narrower, so that it stays inside the window.
    const auto widen = [this](QWidget* w, int designLeft) {
        // In a window 12000 twips wide, a grid still at its design place of 120 becomes 11800 wide
        // and ends at 11920. If the fitting moved it to 300, it loses 180 and is 11620 wide, with
        // the same right edge. A move to the left does not widen it, because of the max with 0.
        const QRect g = ui::twipsGeometry(w);
        ui::setTwipsGeometry(w, QRect(g.x(), g.y(), widthTwips() - 200 - std::max(0, g.x() - designLeft), g.height()));
    };
    widen(DBG_Liste, 120);
    widen(Frm_Boutons_Barre, 0);
}

void FSAIINV::onUnload(bool& /*cancel*/) {
    // Errors are swallowed here so that the event filter below is removed in every case.
    try {
        shell::Eteindre_Menu(QStringLiteral("CMD_M_SAIINV"));
    } catch (...) {
    }
    qApp->removeEventFilter(this);
}

bool FSAIINV::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter is installed on the application and sees the events of other windows too; those
    // go straight to the base class.
    if (!widget || ui::formOf(widget) != this) return ui::Form::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        // F12 counts when it is addressed to the control that has the focus, or to the window
        // itself when none of its controls has it. Other objects the same key passes through do
        // not switch the window state again.
        const bool sentHere = widget == focus || (widget == this && (!focus || ui::formOf(focus) != this));
        if (sentHere && key->key() == Qt::Key_F12) {
            setState(state() == ui::vbMaximized ? ui::vbNormal : ui::vbMaximized);
            return true;
        }
        // Enter in the date or the site acts as a Tab. The Enter itself is consumed, and the date
        // box, losing the focus, then gets its check.
        if ((watched == CTX_DATINVENT || watched == DBC_SITE) && isEnter(key->key())) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // Checked once the focus has moved, as a box left by a click is.
        if (watched == CTX_DATINVENT) QTimer::singleShot(0, this, [this] { checkDate(); });
        if (watched == CTX_TYPE) QTimer::singleShot(0, this, [this] { checkType(); });
        if (watched == CMD_REFRESH) {
            QFont f = CMD_REFRESH->font();
            f.setBold(false);
            CMD_REFRESH->setFont(f);
        }
    }
    // The OK button is bold while it has the focus; the FocusOut branch above takes the bold off
    // again.
    if (event->type() == QEvent::FocusIn && watched == CMD_REFRESH) {
        QFont f = CMD_REFRESH->font();
        f.setBold(true);
        CMD_REFRESH->setFont(f);
    }
    return ui::Form::eventFilter(watched, event);
}

// ---- Fields ---------------------------------------------------------------------------------

void FSAIINV::checkDate() {
    // An empty date may be left without a message, so that the user can move about freely. build
    // is where a date becomes compulsory.
    if (CTX_DATINVENT->text().isEmpty()) return;
    const QDate d = services::boxDate(CTX_DATINVENT->text());
    if (d.isValid()) {
        CTX_DATINVENT->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
        return;
    }
    ui::MsgBox(shell::TRAD(QStringLiteral("Date erronée")), ui::vbOKOnly);
    CTX_DATINVENT->setFocus();
}

// Accepts A, F or nothing. The text is trimmed and put in capitals before the test and written
// back, so a typed "a" becomes "A" and passes. Anything else is cleared and the focus returns to
// the box.
void FSAIINV::checkType() {
    const QString typed = CTX_TYPE->text().trimmed().toUpper();
    CTX_TYPE->setText(typed);
    if (typed.isEmpty() || typed == QLatin1String("A") || typed == QLatin1String("F")) return;
    ui::MsgBox(QStringLiteral("Type A ou F attendu ..."), ui::vbOKOnly);
    CTX_TYPE->clear();
    CTX_TYPE->setFocus();
}

// Parses the box anew at each call, so it follows what is typed and not what checkDate last
// accepted. The date can be invalid; build and CMD_SaveInvent_Click test for that.
QDate FSAIINV::inventoryDate() const { return services::boxDate(CTX_DATINVENT->text()); }

QString FSAIINV::siteCode() const {
    // isHidden is true only when the list itself was hidden, as onActivate does without sites.
    // isVisible would also say no while the whole window is not shown.
    if (DBC_SITE->isHidden() || DBC_SITE->currentIndex() < 0) return {};
    return DBC_SITE->boundText();
}

// ---- The sheet ------------------------------------------------------------------------------

void FSAIINV::writeGrid() {
    // A count still being typed, or whose editor a click elsewhere closed,
    // is taken as if its cell had been left.
    DBG_Liste->setEditMode(false);
    if (DBG_Liste->activeCol() == kColCount) formatCount(DBG_Liste->activeRow());
    // Comes after the formatting, so that the formatted count is what reaches the table.
    DBG_Liste->saveChanges();
}

bool FSAIINV::sheetHasCounts() {
    // The grid is written first, or a count still in the editor would be missed by the query.
    // Null, empty and blank texts are no count, but a typed 0 is one.
    writeGrid();
    return !shell::DB_Local
                .scalar(QStringLiteral("SELECT 1 FROM TMP_SAIINV WHERE trim(IFNULL(QTENEW, '')) <> '' LIMIT 1"))
                .isNull();
}

void FSAIINV::rereadSheet() {
    // Sets the sheet's own source again before reading, so a different source left on the control,
    // by a toolbar operation for example, gives way to the full sheet in its usual order.
    DBD_SAIINV->setRecordSource(kSheetSource);
    DBD_SAIINV->refresh();
}

void FSAIINV::reportFailure(const QString& operation, const std::exception& e) {
    // A database error carries its own description; for other exceptions the what() text is taken
    // as UTF-8.
    const auto* dbError = dynamic_cast<const db::Error*>(&e);
    ui::MsgBox(operation + QStringLiteral(" : ") + (dbError ? dbError->description() : QString::fromUtf8(e.what())),
               ui::vbOKOnly);
}

void FSAIINV::CMD_REFRESH_Click() { build(); }

// Checks the criteria, fills the local table, shows it and offers the saved entry for that date.
// It is called by the OK button, by the force option and after a validation. Each failed check
// returns before the table is touched, so the sheet on screen stays as it was.
void FSAIINV::build() {
    CTL_Infos->clear();
    if (CTX_DATINVENT->text().isEmpty()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Saisir la date d'inventaire")), ui::vbOKOnly);
        CTX_DATINVENT->setFocus();
        return;
    }
    const QDate date = inventoryDate();
    if (!date.isValid()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Date erronée")), ui::vbOKOnly);
        CTX_DATINVENT->setFocus();
        return;
    }
    // The site is compulsory only when the list is shown, that is when at least one site exists.
    if (!DBC_SITE->isHidden() && DBC_SITE->currentText().isEmpty()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Choix du site obligatoire")), ui::vbOKOnly);
        return;
    }
    // Remembered because a disabled OK button means that a sheet is open. If the build fails, the
    // button gets back the state it had and Cmd_Quitter_Click judges as before.
    const bool wasEnabled = CMD_REFRESH->isEnabled();
    CMD_REFRESH->setEnabled(false);
    long long examined = 0;
    try {
        ui::Hourglass hourglass;
        examined = buildCountingSheet({date, CTX_TYPE->text().trimmed().toUpper(), siteCode(), BXK_Force->isChecked()});
        rereadSheet();
    } catch (const std::exception& e) {
        CMD_REFRESH->setEnabled(wasEnabled);
        reportFailure(QStringLiteral("Feuille de comptage"), e);
        return;
    }
    // The cursor goes to the first count cell only when the sheet has a line; an empty sheet has
    // no row 1 to go to.
    if (DBD_SAIINV->recordset() && !DBD_SAIINV->recordset()->eof()) {
        DBG_Liste->setFocus();
        DBG_Liste->setActiveCell(kColCount, 1);
    }
    CTL_Infos->setText(QString::number(examined) + QStringLiteral(" articles"));
    // Lets pending events run, so that the number of articles can be painted before the question
    // below holds the window.
    ui::DoEvents();
    try {
        // The existence test comes first in the condition, so the question is asked only when
        // there is an entry to restore for this date.
        if (savedEntryExists(date) &&
            ui::MsgBox(QStringLiteral("Restaurer les saisies sauvegardées ???"), ui::vbYesNo + ui::vbQuestion) == ui::vbYes)
            CMD_Restore_Click();
    } catch (const db::Error& e) {
        reportFailure(QStringLiteral("Restaurer dernière saisie"), e);
    }
    DBG_Liste->setFocus();
}

void FSAIINV::BXK_Force_Click() {
    if (CTX_DATINVENT->text().isEmpty()) {
        CTX_DATINVENT->setFocus();
        return;
    }
    // A sheet that already holds counts is not rebuilt by a click on the option; the user is told
    // and stays on the grid.
    if (sheetHasCounts()) {
        ui::MsgBox(QStringLiteral("Votre saisie en cours n'a pas été enregistrée !! "), ui::vbOKOnly);
        DBG_Liste->setFocus();
        return;
    }
    build();
}

// ---- The grid -------------------------------------------------------------------------------

void FSAIINV::gridKeyDown(int& key) {
    const int row = DBG_Liste->activeRow();
    // The count is the one column that takes keys. A key pressed elsewhere is dropped and moves
    // the cursor to the count of the same row, where typing can begin.
    if (DBG_Liste->activeCol() != kColCount) {
        key = 0;
        if (row >= 1) DBG_Liste->setActiveCell(kColCount, row);
        return;
    }
    if (key == Qt::Key_Delete) {
        key = 0;
        if (row < 1 || DBG_Liste->writesRefused()) return;
        DBG_Liste->setText(kColCount, row, QString());
        // setText alone changes the display; marking the cell as changed makes saveChanges write
        // the emptied count to the table.
        DBG_Liste->setCellChanged(kColCount, row);
        return;
    }
    // Left would leave the count column and Enter would act on its own, so both are swallowed.
    // Other keys go on to the grid.
    if (key == Qt::Key_Left || isEnter(key)) key = 0;
}

// Puts the typed count into the display form with Par_NBRDEC decimals. True means the cell can be
// left, which includes a blank count and a row that is not a data row; false means the text could
// not be converted.
bool FSAIINV::formatCount(int row) {
    const QString typed = DBG_Liste->text(kColCount, row).trimmed();
    if (row < 1 || typed.isEmpty()) return true;
    try {
        const QString shown = services::Format_Qte(services::Val_Num(typed), shell::ParamG.Par_NBRDEC).str();
        // Compared with the cell's untrimmed text, so a count typed with a space in front is
        // rewritten too. A count already in the right form is not marked as changed and causes no
        // write.
        if (shown != DBG_Liste->text(kColCount, row)) {
            DBG_Liste->setText(kColCount, row, shown);
            DBG_Liste->setCellChanged(kColCount, row);
        }
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

void FSAIINV::gridLeaveCell(int col, int row, bool& cancel) {
    // The tests run from left to right, so formatCount is called only for a count cell in a data
    // row. When it fails, the cursor is put back on the cell and the move is cancelled.
    if (col != kColCount || row < 1 || formatCount(row)) return;
    ui::Beep();
    ui::Beep();
    DBG_Liste->setActiveCell(kColCount, row);
    cancel = true;
}

void FSAIINV::gridDataFill(int row) {
    ui::Grid& g = *DBG_Liste;
    g.setRow(row);
    g.setCol(-1);
    // The whole row is coloured first and the exceptions below then overwrite single cells, so
    // this has to stay in front. A row with a value in CQteOld is blue; the others start in black.
    g.setForeColor(g.text(kColDone, row).isEmpty() ? Qt::black : kBlue);
    // For an article with three lots on rows 1 to 3, rows 2 and 3 get their first three texts in
    // the colour of the ground. The texts stay in the cells, which lets row 3 still be compared
    // with row 2.
    if (row > 1 && g.text(kColCode, row) == g.text(kColCode, row - 1)) {
        // Code, label and supplier show on the first line of an article only.
        for (int c = 1; c <= 3; ++c) {
            g.setCol(c);
            const QColor ground = g.backColor();
            g.setForeColor(ground.isValid() ? ground : QColor(Qt::white));
        }
    }
    g.setCol(kColCount);
    if (g.text(kColDone, row).isEmpty()) g.setForeColor(Qt::black);
    g.setCol(kColDone);
    if (g.text(kColDone, row).isEmpty()) g.setForeColor(kGrey);
    g.setCol(kColBook);
    const QVariant book = g.value(kColBook, row);
    // On a row without an earlier count, a book quantity of -2 shows in red, while zero, a
    // positive value and no value show in black. An already counted row keeps its blue.
    if (g.text(kColDone, row).isEmpty()) g.setForeColor(book.isValid() && book.toDouble() < 0 ? kRed : Qt::black);
}

// ---- Commands -------------------------------------------------------------------------------

void FSAIINV::CMD_Update_Click() {
    if (readOnly()) return;
    try {
        writeGrid();
        // Reading the sheet back after the write makes the grid show what the validation is about
        // to work on. If either step fails, nothing is validated.
        rereadSheet();
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("Validation de l'inventaire"), e);
        return;
    }
    const ValidationResult result = validateCountingSheet(inventoryDate(), siteCode());
    // After a failure the sheet is read again but not rebuilt, so the user keeps the entry as the
    // table holds it.
    if (result == ValidationResult::Failed) {
        rereadSheet();
        return;
    }
    build();
    // build has just disabled the OK button. After a completed validation it is enabled again, so
    // Cmd_Quitter_Click lets the user leave without a warning. Any other result leaves the sheet
    // marked as open.
    if (result == ValidationResult::Done) CMD_REFRESH->setEnabled(true);
}

// The result tells Cmd_Quitter_Click whether the entry was really saved; a read-only right, a
// missing date or an error gives false, and the window then stays open.
bool FSAIINV::CMD_SaveInvent_Click() {
    if (readOnly()) return false;
    if (CTX_DATINVENT->text().isEmpty()) {
        CTX_DATINVENT->setFocus();
        return false;
    }
    try {
        writeGrid();
        const QDate date = inventoryDate();
        // Thrown as a database error so that a wrong date takes the same way out as a failed save:
        // one message and false.
        if (!date.isValid()) throw db::Error::make(db::err::TypeMismatch);
        saveInventoryEntry(date);
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("Sauvegarde de la saisie"), e);
        return false;
    }
    DBG_Liste->setFocus();
    return true;
}

void FSAIINV::CMD_Restore_Click() {
    if (CTX_DATINVENT->text().isEmpty()) {
        CTX_DATINVENT->setFocus();
        return;
    }
    try {
        // Pending edits reach the table before the restore, so the saved values are applied over
        // them and not the other way round.
        writeGrid();
        // False means that nothing was saved for this date; the sheet is then left as it is and
        // not reread.
        if (!restoreInventoryEntry(inventoryDate())) {
            ui::MsgBox(QStringLiteral("Aucune saisie n'a été sauvegardée ..."), ui::vbOKOnly);
            return;
        }
        rereadSheet();
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("Restaurer dernière saisie"), e);
        return;
    }
    DBG_Liste->setFocus();
}

void FSAIINV::cmd_InsExcel_Click() {
    try {
        // The typed counts are stored before the import works on the sheet, and the reread
        // afterwards brings the imported quantities into the grid.
        writeGrid();
        importCountedQuantities();
        rereadSheet();
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("Import du calcul Excel"), e);
    }
}

void FSAIINV::Cmd_Annul_Click() {
    ui::MsgBox(shell::TRAD(QStringLiteral("Toute la colonne Qté comptée va être effacée. Confirmez vous?")), ui::vbOKOnly);
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez encore !")), ui::vbYesNo) != ui::vbYes) return;
    try {
        // Written first so that no edit is left pending in the grid that could be stored after the
        // column has been emptied.
        writeGrid();
        // Only the counts go; the lines of the sheet stay. NULL is read as no count by
        // sheetHasCounts, so the user can then quit without a warning.
        shell::DB_Local.execute(QStringLiteral("UPDATE TMP_SAIINV SET QTENEW = NULL"));
        rereadSheet();
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("Annuler la saisie"), e);
    }
}

void FSAIINV::Cmd_Quitter_Click() {
    try {
        // An enabled OK button means that no sheet is open or that it has been validated, and the
        // grid is then not even written. Otherwise the table decides: without a count there is
        // nothing to lose.
        if (CMD_REFRESH->isEnabled() || !sheetHasCounts()) {
            unload();
            return;
        }
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("Quitter"), e);
        // If the check itself fails, the window stays open, since it is not known whether counts
        // would be lost.
        return;
    }
    // A read-only right saves nothing: only the loss is confirmed.
    if (!readOnly()) {
        const int answer = ui::MsgBox(shell::TRAD(QStringLiteral("Votre saisie n'a pas été enregistrée !! ") + QLatin1Char('\r') +
                                                  QStringLiteral("Désirez-vous effectuer une sauvegarde avant de Quitter ??")),
                                      ui::vbYesNo + ui::vbExclamation, kTitle);
        if (answer == ui::vbYes) {
            // Closes only after a save that succeeded. Answering No goes on to the second
            // question, which confirms the loss.
            if (CMD_SaveInvent_Click()) unload();
            return;
        }
    }
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Les données saisies vont être perdues !!! ") + QLatin1Char('\r') +
                               QStringLiteral("Confirmez encore ?")),
                   ui::vbOKCancel + ui::vbExclamation, kTitle) == ui::vbOK)
        unload();
}

void FSAIINV::Cmd_ToolBar_Click(int index) {
    try {
        // Comes before every operation, so that a search, a print or an export works with the
        // count typed last.
        writeGrid();
        if (index == services::OpExport) {
            const long long rows = DBD_SAIINV->countRecords();
            // The warning does not stop the export: 500 lines go without a message, 501 bring the
            // message and are then exported all the same.
            if (rows > 500)
                ui::MsgBox(shell::TRAD(QStringLiteral("Votre sélection comporte ")) + QString::number(rows) +
                               QLatin1Char(' ') + shell::TRAD(QStringLiteral("lignes")) + QStringLiteral(", ") +
                               shell::TRAD(QStringLiteral("il est possible que le système ne le supporte pas")),
                           ui::vbOKOnly);
        }
        if (index == services::OpPrint) {
            // Nothing is printed from an empty sheet, and the moves to the last and first record
            // below need at least one line.
            if (!DBD_SAIINV->recordset() || DBD_SAIINV->countRecords() == 0) {
                DBG_Liste->setFocus();
                return;
            }
            DBD_SAIINV->moveLast();
            DBD_SAIINV->moveFirst();
        }
        services::Operation_liste(static_cast<qint16>(index), *DBG_Liste, DBD_SAIINV);
        if (index == services::OpPrint) {
            // The control goes back to the first record after printing, and the focus returns to
            // the grid so that counting can go on.
            DBD_SAIINV->moveFirst();
            DBG_Liste->setFocus();
        }
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("Cmd_ToolBar"), e);
    }
}

}  // namespace movements
