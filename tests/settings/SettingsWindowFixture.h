#pragma once
// The program started on a suite folder, with the reference-table windows
// registered, and what their tests type, click and read in a grid.

#include "GridClicks.h"
#include "MainWindowFixture.h"
#include "access/MenuRights.h"
#include "access/ProfileAdmin.h"
#include "platform/ui/Grid.h"
#include "stock/G_STOCK.h"

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class SettingsWindowTest : public MainWindowTest {
protected:
    std::unique_ptr<ui::Script> script;

    void TearDown() override {
        script.reset();
        stock::resetStockTables();
        MainWindowTest::TearDown();
    }

    // The program on a suite without any article, movement or site.
    void start(const suite::SuiteOptions& options = {}) {
        startProgram(options);
        for (const char* table : {"TARTI", "TMVTS", "TARTIS", "TARTI_LOC", "TSITE", "TNAT"})
            shell::DB_Stock.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        restartScript();
    }

    // A new script: what the previous one showed is forgotten.
    void restartScript() {
        script.reset();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }

    // A profile whose right on the menu item is read-only, made the current one.
    void readOnlyOn(const char* menuItem) {
        accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                                 accessctl::menuEntries(*menu));
        shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = ?"),
                                {QString::fromLatin1(menuItem)});
        accessctl::Profil_Courant = QStringLiteral("LECTEUR");
        accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    }

    static void typeIn(ui::Grid* g, int col, int row, const QString& keys) {
        g->window()->activateWindow();
        g->setFocus();
        // Into the cell afresh, as a click on it would, even when it is the active one.
        if (g->activeCol() == col && g->activeRow() == row) {
            g->setActiveCell(col % g->maxCols() + 1, row);
            settle();
        }
        g->setActiveCell(col, row);
        ui::sendKeys(keys);
        settle();
    }

    // Presses Delete in the grid, its active cell where it is.
    static void pressDelete(ui::Grid* g) {
        g->window()->activateWindow();
        g->setFocus();
        ui::sendKeys(QStringLiteral("{DEL}"));
        settle();
    }

    // A click of the left button on the header of a row.
    static void clickRowHeader(ui::Grid* g, int row) {
        testsupport::clickRowHeader(g, row);
        settle();
    }

    // Column `col` of every row of the grid.
    static QStringList column(ui::Grid* g, int col) {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) out << g->text(col, r);
        return out;
    }

    // Every row of a query, its fields joined by ':'.
    static QStringList rowsOf(db::Database& database, const QString& sql) {
        QStringList out;
        for (const auto& r : database.rows(sql)) {
            QStringList fields;
            for (const db::Value& v : r) fields << (v.isNull() ? QStringLiteral("<null>") : v.str());
            out << fields.join(QLatin1Char(':'));
        }
        return out;
    }
};
