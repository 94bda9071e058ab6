/*
 * Shows the stock movements of TMVTS in a locked grid fed by one data control, and lets the user
 * change the SQL behind that control. The two movement-code buttons, the total view and the
 * refresh go through filter, while the toolbar hands its operation to Operation_liste and records
 * the resulting source after a select or a sort. The restore button pops that record and rereads
 * the list from it. F4 on a row copies the movement into a panel and keeps its number and field
 * values, which the delete compares with the stored row before it removes anything. The load puts
 * the first source on the stack, so it must run before a restore.
 */
#include "movements/FMVTLISTE.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/ListHelpers.h"
#include "services/ListOperations.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace movements {

namespace {

// Serves both as the first record source and as the bottom entry of the restore stack, so a
// restore can come back to the list as it was loaded.
const QString kLoadSource = QStringLiteral("select * from TMVTS order by TMVTS_Date DESC, TMVTS_Codart");
// The fields that tell whether the movement shown was changed meanwhile.
const QString kRowFields = QStringLiteral(
    "TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1, TMVTS_IMP2, TMVTS_LOT, TMVTS_Nature, "
    "TMVTS_site1, TMVTS_MAG1, TMVTS_Site2, TMVTS_MAG2");

// Row colours (text, ground); entry rows take a fixed light grey.
const QColor kEntryGround(0xD4, 0xD0, 0xC8), kExitGround(0xFF, 0xFF, 0x80);

// The number a text begins with, 0 when it begins with none.
double leadingNumber(const QString& text) {
    // A point is the only decimal sign taken and a digit must come first: "12.5 h" gives 12.5,
    // "12,5" gives 12, and ".5" or an empty text gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// The grey set here is the same as the one closeDetail puts back on CTX_NBRHREA; change both
// together.
QLineEdit* lockedBox(QWidget* parent, const char* name, const QRect& twips) {
    auto* box = ui::placed(new QLineEdit(parent), name, twips);
    box->setReadOnly(true);
    box->setStyleSheet(QStringLiteral("background-color: #C0C0C0"));
    return box;
}

}  // namespace

FMVTLISTE::FMVTLISTE() : ui::Form(QStringLiteral("FMVTLISTE")) {
    setCaption(QStringLiteral("Liste des Mouvements de Stock"));
    resizeTwips(11800, 8000);
    build();
    // buildDetail assigns CMD_Suppr, so it has to run before that button is declared as a write
    // command.
    buildDetail();
    // The panel's delete is the window's only write.
    declareWriteCommand(CMD_Suppr);
}

void FMVTLISTE::build() {
    OPT_TypeMvt0 = ui::placed(new QRadioButton(QStringLiteral("Entrées"), this), "OPT_TypeMvt", QRect(120, 100, 1100, 300), 0);
    OPT_TypeMvt1 = ui::placed(new QRadioButton(QStringLiteral("Sorties"), this), "OPT_TypeMvt", QRect(1300, 100, 1100, 300), 1);
    OPT_Select = ui::placed(new QRadioButton(QStringLiteral("Tous les mouvements"), this), "OPT_Select", QRect(2500, 100, 2300, 300));
    // Qt would by itself unchecks siblings under one parent. With that switched off a click on a
    // checked button would uncheck it, so the click handlers set the state of the three buttons
    // themselves. They use setChecked, which does not emit clicked, so no handler calls another.
    for (QRadioButton* b : {OPT_TypeMvt0, OPT_TypeMvt1, OPT_Select}) b->setAutoExclusive(false);
    connect(OPT_TypeMvt0, &QRadioButton::clicked, this, [this] { OPT_TypeMvt_Click(0); });
    connect(OPT_TypeMvt1, &QRadioButton::clicked, this, [this] { OPT_TypeMvt_Click(1); });
    connect(OPT_Select, &QRadioButton::clicked, this, [this] { OPT_Select_Click(); });

    // The position in this array is the index given to Cmd_ToolBar_Click, which compares it with
    // the services::Op constants and passes it on to Operation_liste. The captions must therefore
    // stay in the order of those constants.
    static const char* const tools[] = {"Sélection", "Recherche", "Tri", "Impression", "Excel"};
    for (int i = 0; i < 5; ++i) {
        auto* b = ui::placed(new QPushButton(QString::fromUtf8(tools[i]), this), "Cmd_ToolBar", QRect(120 + i * 1250, 500, 1200, 360), i);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_ToolBar_Click(i); });
    }
    Cmd_RestaureSQL = ui::placed(new QPushButton(QStringLiteral("Sélection précédente"), this), "Cmd_RestaureSQL",
                                 QRect(6450, 500, 2000, 360));
    CMD_REFRESH = ui::placed(new QPushButton(QStringLiteral("Actualiser"), this), "CMD_REFRESH", QRect(8550, 500, 1400, 360));
    ui::setTag(CMD_REFRESH, QStringLiteral("Actualiser"));
    connect(Cmd_RestaureSQL, &QPushButton::clicked, this, [this] { Cmd_RestaureSQL_Click(); });
    connect(CMD_REFRESH, &QPushButton::clicked, this, [this] { CMD_REFRESH_Click(); });

    DBD_MVTS = ui::placed(new ui::DataControl(this), "DBD_MVTS", QRect(0, 0, 0, 0));
    DBD_MVTS->hide();
    DBG_Liste = ui::placed(new ui::Grid(this), "DBG_Liste", QRect(120, 1000, 11300, 6000));
    struct Column {
        const char* field;
        const char* header;
        double width;
    };
    // Grid column c takes entry c - 1, and other code relies on the positions: the cell types
    // below go to columns 1, 4, 5 and 12, colourRow reads the movement code in column 3, and
    // openDetail reads its texts by column number. Moving an entry means changing those numbers
    // too.
    static const Column columns[] = {
        {"TMVTS_DATE", "Date", 21},       {"TMVTS_CODART", "Code article", 13}, {"TMVTS_CODMVT", "Type", 4},
        {"TMVTS_QTE", "Quantité", 10},    {"TMVTS_PU", "P. Unit", 9},          {"TMVTS_IMP1", "Affaire/Cde", 12},
        {"TMVTS_IMP2", "Client/Fourn.", 12}, {"TMVTS_MAG1", " ", 7},            {"TMVTS_MAG2", "Origine", 7},
        {"TMVTS_site1", " ", 5},          {"TMVTS_Site2", "Destin.", 6},        {"TMVTS_LOT", "Lot", 6},
        {"TMVTS_Nature", "Nature", 8},
    };
    DBG_Liste->setMaxCols(13);
    DBG_Liste->setMaxRows(0);
    // Row 0 is the header row, so the captions go there while the data rows start at 1.
    for (int c = 1; c <= 13; ++c) {
        DBG_Liste->setText(c, 0, QString::fromUtf8(columns[c - 1].header));
        DBG_Liste->setDataField(c, QString::fromLatin1(columns[c - 1].field));
        DBG_Liste->setColWidth(c, columns[c - 1].width);
    }
    // Row -1 and column -1 address the whole grid, so the lock covers every cell. The row stays at
    // -1 afterwards, which makes each later setCol address a full column.
    DBG_Liste->setRow(-1);
    DBG_Liste->setCol(-1);
    DBG_Liste->setLock(true);  // the list saves nothing typed
    DBG_Liste->setCol(1);
    DBG_Liste->setCellType(ui::CellType::Date);
    // Quantity (column 4) gets three decimals, unit price (5) two and lot (12) none. The bound is
    // applied on both sides of zero, so negative values fit as well.
    for (const auto& [col, decimals, bound] : {std::tuple{4, 3, 99999999.99}, std::tuple{5, 2, 99999999.99},
                                               std::tuple{12, 0, 99999999.0}}) {
        DBG_Liste->setCol(col);
        DBG_Liste->setCellType(ui::CellType::Float);
        DBG_Liste->setDecimals(decimals);
        DBG_Liste->setMinValue(-bound);
        DBG_Liste->setMaxValue(bound);
    }
    // Bound once the fields and cell types are in place; the control has no database or source
    // until onLoad gives it one.
    DBG_Liste->setDataSource(DBD_MVTS);
    connect(DBG_Liste, &ui::Grid::dataFill, this, [this](int row) { colourRow(row); });
    connect(DBG_Liste, &ui::Grid::click, this, [this](int col, int row) { DBG_Liste_Click(col, row); });
    // The key arrives by reference, and setting it to 0 marks it as used up here. F4 does nothing
    // until onActivate has set panelEnabled_.
    connect(DBG_Liste, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F4 && panelEnabled_) {
            key = 0;
            openDetail();
        }
    });

    Frm_Barre = ui::placed(new QWidget(this), "Frm_Barre", QRect(0, 7200, 11800, 600));
    CTL_Aide = ui::placed(new QLabel(QStringLiteral("(Double-clic pour modifier la saisie)"), Frm_Barre), "CTL_Aide",
                          QRect(120, 150, 4000, 300));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), Frm_Barre), "Cmd_Quitter", QRect(10200, 60, 1300, 420));
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });
}

// A row header puts the list in multiple selection, where each further row
// header marks or unmarks its row; a cell clicked then goes back to one row,
// the clicked one, on its first column, with every mark cleared.
void FMVTLISTE::DBG_Liste_Click(int col, int row) {
    // The header row has number 0, and a click on it changes neither the selection mode nor the
    // active cell.
    if (row <= 0) return;
    if (col == 0) {
        DBG_Liste->setMultiSelect(true);
    } else if (DBG_Liste->multiSelect()) {
        DBG_Liste->setMultiSelect(false);
        DBG_Liste->setActiveCell(1, row);
    }
    shell::Marquer_Colonne(*DBG_Liste);
}

void FMVTLISTE::buildDetail() {
    FRM_Detail = ui::placed(new QGroupBox(QStringLiteral("Détail"), this), "FRM_Detail", QRect(5600, 1100, 5700, 4300));
    FRM_Detail->setAutoFillBackground(true);
    struct Line {
        const char* label;
        const char* box;
        QLineEdit** target;
    };
    // Each entry holds the address of the member that will point to its box, so the loop below can
    // create the box and fill the member in one step.
    const Line lines[] = {{"Date", "CTX_Date", &CTX_Date},          {"Opérateur", "CTX_CodOpe", &CTX_CodOpe},
                          {"Section", "CTX_CodSec", &CTX_CodSec},   {"Evèn. paye", "CTX_EVP", &CTX_EVP},
                          {"Affaire/OF", "CTX_AFF", &CTX_AFF},      {"Nbr H planifié", "CTX_NBRHPLA", &CTX_NBRHPLA},
                          {"Nbr H relevé", "CTX_NBRHREA", &CTX_NBRHREA}};
    // Lines are 420 twips apart: the seventh box starts at 340 + 6 * 420 = 2860 and ends at 3175,
    // above the buttons placed at 3500. An eighth line would end at 3595 and run into them.
    for (int i = 0; i < 7; ++i) {
        ui::placedLabel(FRM_Detail, QString::fromUtf8(lines[i].label), QRect(120, 360 + i * 420, 1500, 300));
        *lines[i].target = lockedBox(FRM_Detail, lines[i].box, QRect(1700, 340 + i * 420, 2000, 315));
    }
    CTL_NOMOPE = ui::placed(new QLabel(FRM_Detail), "CTL_NOMOPE", QRect(3800, 780, 1800, 300));
    CTL_SECTION = ui::placed(new QLabel(FRM_Detail), "CTL_SECTION", QRect(3800, 1200, 1800, 300));
    const char* const names[] = {"CMD_Suppr", "CMD_Modif", "CMD_OKModif", "CMD_AnnulModif", "CMD_Fermer"};
    const char* const captions[] = {"Supprimer", "Modifier", "Enregistrer", "Annuler", "Fermer"};
    QPushButton** targets[] = {&CMD_Suppr, &CMD_Modif, &CMD_OKModif, &CMD_AnnulModif, &CMD_Fermer};
    // Buttons follow each other every 1120 twips; the fifth runs from 60 + 4 * 1120 = 4540 to
    // 5620, just inside the panel's width of 5700.
    for (int i = 0; i < 5; ++i)
        *targets[i] = ui::placed(new QPushButton(QString::fromUtf8(captions[i]), FRM_Detail), names[i],
                                 QRect(60 + i * 1120, 3500, 1080, 420));
    connect(CMD_Suppr, &QPushButton::clicked, this, [this] { CMD_Suppr_Click(); });
    connect(CMD_Modif, &QPushButton::clicked, this, [this] { CMD_Modif_Click(); });
    connect(CMD_OKModif, &QPushButton::clicked, this, [this] { CMD_OKModif_Click(); });
    connect(CMD_AnnulModif, &QPushButton::clicked, this, [this] { closeDetail(); });
    connect(CMD_Fermer, &QPushButton::clicked, this, [this] { closeDetail(); });
    FRM_Detail->hide();
}

// ---- Life of the window ---------------------------------------------------------------------

void FMVTLISTE::onLoad() {
    try {
        shell::Aide_Contexte(*this);
        shell::Ajuste_Ecran(*this, -1);
        panelEnabled_ = false;
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
        DBD_MVTS->setDatabaseName(shell::Path_Stock + shell::Nom_Base_Stock);
        DBD_MVTS->setRecordSource(kLoadSource);
        DBD_MVTS->refresh();
        db::idleFreeLocks();
        services::Init_Decimales_Grilles(*this);
        // Reached only when the first read succeeded; an error above leaves the stack as it was.
        stack_.reset({kLoadSource, {}});
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("FMVTLISTE/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // The grid fills the window above the bottom bar; the window follows the
    // grid. The bar keeps the height the fitting gave it and reaches at least
    // past its quit button, or its buttons are cut.
    const int gridTop = ui::toTwips(DBG_Liste->y());
    const int barHeight = ui::toTwips(Frm_Barre->height());
    // With the design sizes this gives 8000 - 1000 - 600 - 500 = 5900 twips. In a window too low
    // for it the result is zero or less, and the grid then keeps the height it has.
    const int gridHeight = heightTwips() - gridTop - barHeight - 500;
    if (gridHeight > 0) ui::setTwipsGeometry(DBG_Liste, QRect(120, gridTop, ui::toTwips(DBG_Liste->width()), gridHeight));
    // With the design sizes the grid asks for 11300 + 240 = 11540 and the quit button ends at
    // 11500, so the bar is 11540 wide. The + 1 is there because QRect::right() is one less than
    // left plus width.
    const int barWidth = std::max(ui::toTwips(DBG_Liste->width()) + 240, ui::twipsGeometry(Cmd_Quitter).right() + 1);
    ui::setTwipsGeometry(Frm_Barre, QRect(0, gridTop + gridHeight + 100, barWidth, barHeight));
    moveTwips(leftTwips() + 500, topTwips());
    resizeTwips(ui::toTwips(DBG_Liste->width()) + 500, heightTwips());
}

void FMVTLISTE::onActivate() {
    DBG_Liste->setFocus();
    // Set after the load and on each activation, so F4 cannot open the panel on a window that is
    // still being prepared.
    panelEnabled_ = true;
}

// ---- The list -------------------------------------------------------------------------------

void FMVTLISTE::colourRow(int row) {
    // Runs for a row as the grid fills it. "E" gives blue on light grey, "S" black on yellow, and
    // any other code, an empty one or a small letter included, red on white. The comparison is
    // exact. An exception is reported here and does not leave the signal handler.
    try {
        const QString code = DBG_Liste->text(3, row);
        QColor text = Qt::red, ground = Qt::white;
        if (code == QLatin1String("E")) {
            text = Qt::blue;
            ground = kEntryGround;
        } else if (code == QLatin1String("S")) {
            text = Qt::black;
            ground = kExitGround;
        }
        DBG_Liste->setRow(row);
        DBG_Liste->setCol(-1);
        DBG_Liste->setForeColor(text);
        DBG_Liste->setBackColor(ground);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Proc. FCMD_DataFill  err. : ") + QString::fromUtf8(e.what()) + QStringLiteral("  (0)"),
                   ui::vbOKOnly);
    }
}

// Rereads the list with a statement that must be complete in itself, since no parameters go with
// it. Nothing is pushed on the stack, so the restore button goes back to recorded selects and
// sorts and not to a choice made with the radio buttons.
void FMVTLISTE::filter(const QString& sql) {
    ui::Hourglass hourglass;
    try {
        services::rereadList(*DBG_Liste, *DBD_MVTS, sql, {});
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("FMVTLISTE : ") + e.description(), ui::vbOKOnly);
    }
    // Placed after the try block so that drawing is on again whether the reread worked or failed.
    DBG_Liste->setRedraw(true);
    DBG_Liste->setFocus();
}

void FMVTLISTE::OPT_TypeMvt_Click(int index) {
    OPT_Select->setChecked(false);
    (index == 0 ? OPT_TypeMvt1 : OPT_TypeMvt0)->setChecked(false);
    (index == 0 ? OPT_TypeMvt0 : OPT_TypeMvt1)->setChecked(true);
    // The value put in the text is one of two fixed letters, E for index 0 and S otherwise, never
    // something typed.
    filter(QStringLiteral("select * from TMVTS where TMVTS_Codmvt = '%1' order by TMVTS_Date DESC, TMVTS_Codart;")
               .arg(index == 0 ? QLatin1Char('E') : QLatin1Char('S')));
}

void FMVTLISTE::OPT_Select_Click() {
    OPT_TypeMvt0->setChecked(false);
    OPT_TypeMvt1->setChecked(false);
    OPT_Select->setChecked(true);
    // Sorted by date alone, so the order of articles within one date is left open. The text also
    // differs from kLoadSource, so Cmd_RestaureSQL_Click treats the two as different sources.
    filter(QStringLiteral("select * from TMVTS order by TMVTS_Date DESC;"));
}

void FMVTLISTE::Cmd_ToolBar_Click(int index) {
    try {
        if (index == services::OpPrint) {
            // An empty list has nothing to print, and the record moves below need at least one
            // record.
            if (!DBD_MVTS->recordset() || DBD_MVTS->countRecords() == 0) {
                DBG_Liste->setFocus();
                return;
            }
            DBD_MVTS->moveLast();
            DBD_MVTS->moveFirst();
        }
        services::Operation_liste(static_cast<qint16>(index), *DBG_Liste, DBD_MVTS);
        // Pushed after the operation, when the control already holds the new source. The
        // parameters go with the text because a restore has to supply both. An operation that
        // throws records nothing.
        if (index == services::OpSelect || index == services::OpSort)
            stack_.push({DBD_MVTS->recordSource(), DBD_MVTS->recordSourceParams()});
        if (index == services::OpPrint) DBD_MVTS->moveFirst();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("FMVTLISTE : ") + e.description(), ui::vbOKOnly);
    }
    DBG_Liste->setFocus();
}

void FMVTLISTE::Cmd_RestaureSQL_Click() {
    const services::RecordSource source = stack_.pop();
    // Both parts are compared, since two selections can share one SQL text and differ only in
    // their values. When nothing differs the list is not read again.
    if (source.sql != DBD_MVTS->recordSource() || source.params != DBD_MVTS->recordSourceParams()) {
        try {
            services::rereadList(*DBG_Liste, *DBD_MVTS, source.sql, source.params);
        } catch (const db::Error& e) {
            ui::MsgBox(QStringLiteral("FMVTLISTE : ") + e.description(), ui::vbOKOnly);
        }
        DBG_Liste->setRedraw(true);
    }
    DBG_Liste->setFocus();
}

void FMVTLISTE::CMD_REFRESH_Click() { filter(DBD_MVTS->recordSource()); }

// ---- The detail panel -----------------------------------------------------------------------

void FMVTLISTE::openDetail() {
    const int row = DBG_Liste->activeRow();
    // Without an active data row or an open recordset there is no movement to show, and the values
    // kept from an earlier opening stay untouched.
    if (row < 1 || !DBD_MVTS->recordset()) return;
    try {
        // The movement of the active row becomes the list's current one, and is kept.
        DBD_MVTS->setBookmark(DBG_Liste->rowBookmark(row));
        const db::Value number = DBD_MVTS->recordset()->value(QStringLiteral("TMVTS_NUM"));
        // A null number is kept as an invalid QVariant, which CMD_Suppr_Click refuses to delete.
        shownNumber_ = number.isNull() ? QVariant() : QVariant(qlonglong(number.num()));
        // Read from the table itself and with the same field list as the check before a delete, so
        // the two value lists can be compared position by position.
        const auto rows = DBD_MVTS->database().rows(
            QStringLiteral("SELECT %1 FROM TMVTS WHERE TMVTS_NUM = ?").arg(kRowFields), {number});
        // If the movement has gone since the list was read, an empty list is kept. The delete then
        // finds no row, or a row that cannot equal an empty list, and refuses in both cases.
        shownRow_ = rows.empty() ? std::vector<db::Value>{} : rows.front();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("FMVTLISTE : ") + e.description(), ui::vbOKOnly);
        return;
    }
    CTX_Date->setText(DBG_Liste->text(1, row));
    CTX_CodOpe->setText(DBG_Liste->text(2, row));
    CTL_NOMOPE->setText(DBG_Liste->text(3, row));
    CTX_CodSec->setText(DBG_Liste->text(4, row));
    CTL_SECTION->setText(DBG_Liste->text(5, row));
    CTX_EVP->setText(DBG_Liste->text(6, row));
    CTX_AFF->setText(DBG_Liste->text(7, row));
    CTX_NBRHPLA->setText(QString::number(leadingNumber(DBG_Liste->text(8, row))));
    CTX_NBRHREA->setText(QString::number(leadingNumber(DBG_Liste->text(9, row))));
    FRM_Detail->show();
    // The panel and the grid are siblings that overlap, so the panel has to be brought in front.
    FRM_Detail->raise();
    CTX_NBRHREA->setFocus();
}

void FMVTLISTE::CMD_Modif_Click() {
    CTX_NBRHREA->setStyleSheet(QStringLiteral("background-color: white"));
    CTX_NBRHREA->setReadOnly(false);
    CTX_NBRHREA->setFocus();
}

void FMVTLISTE::CMD_OKModif_Click() {
    // Nothing typed in the panel is stored.
    ui::MsgBox(QStringLiteral("Modifier cette saisie de temps ?"), ui::vbOKCancel);
    closeDetail();
}

void FMVTLISTE::CMD_Suppr_Click() {
    if (readOnly()) return;
    if (ui::MsgBox(QStringLiteral("Supprimer cette saisie de temps ?"), ui::vbOKCancel) == ui::vbOK) {
        QString refused;
        try {
            db::Database base = DBD_MVTS->database();
            db::Transaction tx;
            base.lockForWrite();  // the row checked is the row deleted
            // An invalid number turns into 0 in this query; the isValid test that follows refuses
            // that case whatever the query returned.
            const auto now = base.rows(QStringLiteral("SELECT %1 FROM TMVTS WHERE TMVTS_NUM = ?").arg(kRowFields),
                                       {db::Value(shownNumber_.toLongLong())});
            if (!shownNumber_.isValid() || now.empty()) {
                refused = QStringLiteral("Ce mouvement a été supprimé par un autre poste : rien n'est supprimé.");
            } else if (now.front() != shownRow_) {
                refused = QStringLiteral("Ce mouvement a été modifié par un autre poste : rien n'est supprimé.");
            } else {
                // The commit comes only after this statement has succeeded. A refusal or an error
                // leaves the block with the transaction uncommitted, and the reason is shown once
                // the block has ended, outside the lock.
                base.execute(QStringLiteral("DELETE FROM TMVTS WHERE TMVTS_NUM = ?"), {db::Value(shownNumber_.toLongLong())},
                             db::Exec::FailOnError);
                tx.commit();
            }
        } catch (const db::Error& e) {
            refused = QStringLiteral("Supprimer : ") + e.description();
        }
        if (!refused.isEmpty()) ui::MsgBox(refused, ui::vbOKOnly);
    }
    // Closed after a delete, a refusal and a cancel alike, so a further delete starts from
    // openDetail and from freshly read values.
    closeDetail();
}

void FMVTLISTE::closeDetail() {
    CTX_NBRHREA->setStyleSheet(QStringLiteral("background-color: #C0C0C0"));
    FRM_Detail->hide();
    // F4 is handled by the grid's key signal, so the focus goes back there for the next movement
    // to be opened from the keyboard.
    DBG_Liste->setFocus();
}

}  // namespace movements
