/*
 * Shows the names of the macros found by a ready-made query and plays the one chosen. Macro_Base,
 * Macro_SQL and Macro_Params must be set before the window loads, as onLoad runs them as they
 * stand. onActivate then puts the cursor on the first row, and playChosen reads the macro's text,
 * closes the window and hands the text to Jouer_Macro, in that order.
 */
#include "services/FSELMACRO.h"

#include "services/Macros.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QPushButton>

namespace services {

FSELMACRO::FSELMACRO() : ui::Form(QStringLiteral("FSELMACRO")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Selectionnez la macro à exécuter :"));
    resizeTwips(4500, 4200);

    DBD_LSTMAC = new ui::DataControl(this);
    ui::setControlName(DBD_LSTMAC, QStringLiteral("DBD_LSTMAC"));
    DBD_LSTMAC->setReadOnly(true);
    DBD_LSTMAC->hide();

    DBG_LSTMAC = new ui::Grid(this);
    ui::setControlName(DBG_LSTMAC, QStringLiteral("DBG_LSTMAC"));
    ui::setTwipsGeometry(DBG_LSTMAC, QRect(120, 120, 4140, 3210));
    DBG_LSTMAC->setMaxCols(1);
    DBG_LSTMAC->setText(1, 0, QStringLiteral("Nom de la Macro"));
    DBG_LSTMAC->setDataField(1, QStringLiteral("TMACRO_NomMacro"));
    DBG_LSTMAC->setColWidth(1, 40);
    DBG_LSTMAC->setRow(-1);
    DBG_LSTMAC->setCol(1);
    DBG_LSTMAC->setLock(true);
    DBG_LSTMAC->setEnterAction(ui::EnterAction::None);

    Cmd_Quitter = new QPushButton(QStringLiteral("Quitter"), this);
    ui::setControlName(Cmd_Quitter, QStringLiteral("Cmd_Quitter"));
    ui::setTwipsGeometry(Cmd_Quitter, QRect(3060, 3450, 1200, 420));

    // Enter is taken here and zeroed before the macro is played, so that the grid does not act on
    // it as well.
    connect(DBG_LSTMAC, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            playChosen();
        } else if (key == Qt::Key_Escape) {
            key = 0;
            unload();
        }
    });
    // A double click plays the row as Enter does.
    connect(DBG_LSTMAC, &ui::Grid::dblClick, this, [](int, int) { shell::Envoi_Touches(QStringLiteral("{ENTER}")); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });
}

void FSELMACRO::onLoad() {
    shell::centreUnderMenu(*this);
    {
        ui::Hourglass hourglass;
        // The grid is unbound and emptied first, so rows of an earlier load do not remain if the
        // new query fails.
        DBG_LSTMAC->setDataSource(nullptr);
        DBG_LSTMAC->setMaxRows(0);
        try {
            DBD_LSTMAC->setDatabaseName(Macro_Base);
            DBD_LSTMAC->setRecordSource(Macro_SQL, Macro_Params);
            // Bound once the query is set and before the refresh, so that the rows read reach the
            // grid.
            DBG_LSTMAC->setDataSource(DBD_LSTMAC);
            DBD_LSTMAC->refresh();
        } catch (const db::Error& e) {
            ui::MsgBox(QStringLiteral("FSELMACRO Err. ") + QString::number(e.number()) + QStringLiteral(" : ") +
                           e.description(),
                       ui::vbOKOnly);
        }
    }
    shell::Traduire_Feuille(*this);
}

void FSELMACRO::onActivate() {
    // Gives the list the keyboard at once, so Enter plays the first macro without a click. An
    // empty list has no cell to activate.
    DBG_LSTMAC->setFocus();
    if (DBG_LSTMAC->maxRows() > 0) DBG_LSTMAC->setActiveCell(1, 1);
}

void FSELMACRO::playChosen() {
    const int row = DBG_LSTMAC->activeRow();
    // With an empty list Enter does nothing and the window stays open.
    if (row < 1 || row > DBG_LSTMAC->maxRows()) return;
    DBG_LSTMAC->text(1, row);  // reads the row from the list's records when it has not been shown yet
    const db::Bookmark bookmark = DBG_LSTMAC->rowBookmark(row);
    if (!bookmark.valid) return;
    QString detail;
    try {
        // The list holds just the names, so the text is fetched from the record itself, while the
        // window is still open.
        detail = DBD_LSTMAC->readRecord(bookmark, {QStringLiteral("TMACRO_Detail")}).at(0).str();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("FSELMACRO Err. ") + QString::number(e.number()) + QStringLiteral(" : ") +
                       e.description(),
                   ui::vbOKOnly);
        // A macro whose text cannot be read is not played, and the list stays open for another
        // choice.
        return;
    }
    // The list closes first: the keys then go to the window that was active before it.
    if (!unload()) return;
    // detail is a local string, so it no longer depends on the closed list.
    Jouer_Macro(detail);
}

}  // namespace services
