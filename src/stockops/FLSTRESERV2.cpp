/*
 * Shows articles with reserved stock in one read-only grid and, beside it, the reservations of the
 * article chosen. The data control's current record is the link between the two: clicks and cell
 * moves in the article list only reposition it, and its reposition signal empties and reloads the
 * reservations. The quantity columns are not bound to that control; they are filled row by row
 * from a second recordset on TARTI, opened in onLoad before the list is refreshed and released in
 * onUnload.
 */
#include "stockops/FLSTRESERV2.h"

#include "stockops/ReadOnlyGrids.h"
#include "stockops/Reservations.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "services/ListOperations.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace stockops {

namespace {

// Column numbers start at 1 and must follow the order of the column list given to DBG_ARTICLES in
// the constructor.
enum ArticleCol { kCode = 1, kLabel, kDispo, kReserve, kOnOrder };
constexpr int kJob = 1;  // the job column of the reservations

const QColor kJobMark(255, 255, 0);

}  // namespace

FLSTRESERV2::FLSTRESERV2() : ui::Form(QStringLiteral("FLSTRESERV2")) {
    setCaption(QStringLiteral("Etat des réservations"));
    resizeTwips(12100, 7000);
    DBD_TARTI = new ui::DataControl(this);
    ui::setControlName(DBD_TARTI, QStringLiteral("DBD_TARTI"));
    DBD_TARTI->hide();
    // Only the first two columns name a field; the three quantities have none and get their values
    // from DBG_ARTICLES_DataFill.
    DBG_ARTICLES = readOnlyGrid(this, "DBG_ARTICLES", QRect(60, 60, 5600, 6100),
                                {{"Code article", 12, ui::CellType::Edit, 0, "TARTI_CODART"},
                                 {"Libellé", 10, ui::CellType::Edit, 0, "TARTI_LIBART"},
                                 {"Dispo.", 9, ui::CellType::Float, 3},
                                 {"Réservé", 9, ui::CellType::Float, 3},
                                 {"En Cmde", 8, ui::CellType::Float, 2}});
    DBG_ARTICLES->setDataSource(DBD_TARTI);
    auto* detail = new QLabel(QStringLiteral("Détail réservations"), this);
    ui::setTwipsGeometry(detail, QRect(5720, 60, 3000, 285));
    DBG_RESERVE = readOnlyGrid(this, "DBG_RESERVE", QRect(5720, 360, 6320, 5800),
                               {{"Affaire/OF", 9},
                                {"Réservé", 8, ui::CellType::Float, 3},
                                {"Client / OF", 10},
                                {"Besoin au", 12, ui::CellType::Date},
                                {"Déposé le", 12, ui::CellType::Date},
                                {"Affecté", 6, ui::CellType::CheckBox}});
    Cmd_Close_Situation = closeStrip(this, 6250, 11980);

    connect(Cmd_Close_Situation, &QPushButton::clicked, this, [this] { unload(); });
    connect(DBD_TARTI, &ui::DataControl::reposition, this, [this] { articleChanged(); });
    connect(DBG_ARTICLES, &ui::Grid::dataFill, this, [this](int row) { DBG_ARTICLES_DataFill(row); });
    connect(DBG_ARTICLES, &ui::Grid::rightClick, this,
            [this](int col, int row, const QPoint& at) { DBG_ARTICLES_RightClick(col, row, at); });
    connect(DBG_ARTICLES, &ui::Grid::click, this, [this](int, int row) { rowChosen(row); });
    // leaveCell also gives the row being entered, so moving to another cell selects its article
    // just as a click does.
    connect(DBG_ARTICLES, &ui::Grid::leaveCell, this,
            [this](int, int, int, int newRow, bool&) { rowChosen(newRow); });
    connect(DBG_RESERVE, &ui::Grid::click, this, [this](int, int row) { Marquer_Affaire(row); });
    connect(DBG_RESERVE, &ui::Grid::leaveCell, this,
            [this](int, int, int, int newRow, bool&) { Marquer_Affaire(newRow); });
}

FLSTRESERV2::~FLSTRESERV2() = default;

void FLSTRESERV2::onLoad() {
    shell::centreUnderMenu(*this);
    services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
    DBD_TARTI->setRecordSource(
        QStringLiteral("select * from TARTI where TARTI_QTERES <> 0 order by TARTI_CODART;"));
    // seek needs a table recordset with an index chosen. If the opening fails, articles_ stays
    // null and the list still appears, with its quantity columns unfilled.
    try {
        articles_ = shell::DB_Stock.openRecordset(QStringLiteral("TARTI"), db::RecordsetType::Table);
        articles_->setIndex(QStringLiteral("PrimaryKey"));
        db::idleFreeLocks();
    } catch (const db::Error& e) {
        ui::MsgBox(accessFailureText(e), ui::vbOKOnly);
    }
    premiereActivation_ = true;
    DBD_TARTI->refresh();
}

void FLSTRESERV2::onActivate() {
    // Only the first activation goes to the first article; coming back to the window later keeps
    // the one chosen. bof and eof both true mean an empty list, where there is no record to move
    // to.
    if (premiereActivation_) {
        db::Recordset* rs = DBD_TARTI->recordset();
        if (rs && !(rs->bof() && rs->eof())) DBD_TARTI->moveFirst();
    }
    DBG_ARTICLES->setFocus();
    premiereActivation_ = false;
}

void FLSTRESERV2::onUnload(bool&) { articles_.reset(); }

void FLSTRESERV2::rowChosen(int row) {
    // Row 0 is the heading and holds no article.
    if (row <= 0 || row > DBG_ARTICLES->maxRows()) return;
    const db::Bookmark bookmark = DBG_ARTICLES->rowBookmark(row);
    db::Recordset* rs = DBD_TARTI->recordset();
    // Does nothing when the record is already current, so a click and a leaveCell reporting the
    // same row do not load its reservations twice.
    if (!rs || (rs->hasCurrent() && rs->bookmark() == bookmark)) return;
    DBD_TARTI->setBookmark(bookmark);
}

void FLSTRESERV2::articleChanged() {
    // Emptied before the test, so that with no current article the previous one's reservations do
    // not stay on show.
    DBG_RESERVE->setMaxRows(0);
    db::Recordset* rs = DBD_TARTI->recordset();
    if (rs && rs->hasCurrent()) Charge_Reservations(rs->value(QStringLiteral("TARTI_CODART")).str());
}

void FLSTRESERV2::Charge_Reservations(const QString& code) {
    // The hourglass lasts until the function returns, over both the reading and the filling of the
    // grid.
    ui::Hourglass hourglass;
    auto failed = [](const db::Error& e) { ui::MsgBox(accessFailureText(e), ui::vbOKOnly); };
    showReservations(*DBG_RESERVE, lireReservations(code, true, failed), true);
}

// Looks the row's code up by primary key. A row without a code, or whose code is not found, keeps
// its quantity cells as they are.
void FLSTRESERV2::DBG_ARTICLES_DataFill(int row) {
    const QString code = DBG_ARTICLES->text(kCode, row);
    if (!articles_ || code.isEmpty()) return;
    try {
        articles_->seek(QStringLiteral("="), {code});
        db::idleFreeLocks();
        if (articles_->noMatch()) return;
        DBG_ARTICLES->setValue(kDispo, row, articles_->value(QStringLiteral("TARTI_QTEDISP")).toDouble());
        DBG_ARTICLES->setValue(kReserve, row, articles_->value(QStringLiteral("TARTI_QTERES")).toDouble());
        DBG_ARTICLES->setValue(kOnOrder, row, Qte_A_Recevoir(code));
    } catch (const db::Error& e) {
        ui::MsgBox(accessFailureText(e), ui::vbOKOnly);
    }
}

void FLSTRESERV2::DBG_ARTICLES_RightClick(int col, int row, const QPoint& globalPos) {
    if (col <= 0) return;
    // A click on the heading keeps the active row, or takes row 1 when no row is active, so that a
    // real cell is active before the column is marked.
    DBG_ARTICLES->setActiveCell(col, row > 0 ? row : std::max(1, DBG_ARTICLES->activeRow()));
    shell::Marquer_Colonne(*DBG_ARTICLES);
    ui::DoEvents();
    const QPoint at = DBG_ARTICLES->mapFromGlobal(globalPos);
    // The heading starts a selection, any other row a search.
    services::Operation_liste_Pos(row == 0 ? services::OpSelect : services::OpSearch, *DBG_ARTICLES, DBD_TARTI,
                                  leftTwips() + ui::toTwips(at.x()), ui::toTwips(at.y()));
}

// Colours every row of the same job as the given one and turns all others white, which also wipes
// the previous marking. With jobs A, B, A, choosing row 3 marks rows 1 and 3; a row with an empty
// job leaves nothing marked.
void FLSTRESERV2::Marquer_Affaire(int row) {
    if (row < 0 || row > DBG_RESERVE->maxRows()) return;
    const QString job = DBG_RESERVE->text(kJob, row);
    for (int r = 1; r <= DBG_RESERVE->maxRows(); ++r) {
        DBG_RESERVE->setRow(r);
        DBG_RESERVE->setCol(kJob);
        DBG_RESERVE->setBackColor(!job.isEmpty() && DBG_RESERVE->text(kJob, r) == job ? kJobMark : QColor(Qt::white));
    }
}

}  // namespace stockops
