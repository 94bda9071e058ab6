#pragma once
// The program started on a suite folder with its real main window, the
// administration window opened from the menu item Sécurité, and helpers to
// read its grids and the security tables.

#include "MainWindowFixture.h"
#include "access/F_INIMDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/PasswordHash.h"
#include "access/ProfileAdmin.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Grid.h"

#include <QToolButton>

namespace accesstest {

class AdminTest : public MainWindowTest {
protected:
    accessctl::F_INIMDP* admin = nullptr;
    // Takes the boxes a test did not script for: each one fails the test.
    std::unique_ptr<ui::Script> unexpected;

    void SetUp() override {
        MainWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("F_INIMDP"),
                                    []() -> ui::Form& { return ui::form<accessctl::F_INIMDP>(); });
        startProgram();
        unexpected = std::make_unique<ui::Script>();
        watch(*unexpected);
    }

    void TearDown() override {
        unexpected.reset();
        MainWindowTest::TearDown();
    }

    // A box shown without a scripted answer, or an answer left unused, fails the test.
    static void watch(ui::Script& script) {
        script.onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }

    void openAdmin() {
        menu->click(QStringLiteral("M_SECURITE"));
        settle();
        admin = ui::forms().existing<accessctl::F_INIMDP>();
        ASSERT_NE(admin, nullptr);
        ASSERT_TRUE(admin->isVisible());
    }

    ui::Grid* grid(const char* name) const { return admin->control<ui::Grid>(QString::fromLatin1(name)); }

    static QStringList column(ui::Grid* g, int col) {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) out << g->text(col, r);
        return out;
    }

    // The user's keys in one cell of a grid.
    void typeIn(ui::Grid* g, int col, int row, const QString& keys) {
        g->setFocus();
        g->setActiveCell(col, row);
        ui::sendKeys(keys);
        settle();
    }

    // Creates a profile through the window's button, answering the name box.
    void createThroughWindow(ui::Script& script, const QString& name) {
        script.answerInput(name);
        admin->click(QStringLiteral("Cmd_ADD"));
        settle();
    }

    // Creates a profile the way the window does, without it.
    void addProfile(const QString& name, const QString& word) {
        accessctl::createProfile(shell::DB_Stock, name, word, accessctl::menuEntries(*menu));
    }

    static QStringList strings(const QString& sql, const db::Params& params = {}) {
        QStringList out;
        auto rs = shell::DB_Stock.openRecordset(sql, db::RecordsetType::Snapshot, params);
        for (; !rs->eof(); rs->moveNext()) out << rs->value(0).str();
        return out;
    }
    static long long count(const QString& sql, const db::Params& params = {}) {
        return shell::DB_Stock.scalar(sql, params).toInt64();
    }
    static long long rowsOf(const char* table, const QString& profile) {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %1_PROFIL = ?").arg(QString::fromLatin1(table)),
                     {profile});
    }
    static QStringList hashesOf(const QString& profile) {
        return strings(QStringLiteral("SELECT TZPR_HASH FROM TZPR WHERE TZPR_PROFIL = ? ORDER BY TZPR_MDP DESC"),
                       {profile});
    }
    static bool holds(const QString& profile, const QString& word) {
        for (const QString& h : hashesOf(profile))
            if (accessctl::verifyPassword(word, h)) return true;
        return false;
    }
};

}  // namespace accesstest
