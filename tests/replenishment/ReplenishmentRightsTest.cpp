// The three replenishment windows opened from their menu items by a profile
// whose right on them is read-only: every way of writing leaves the tables as
// they were, and no box shows.

#include "ReplenishmentFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"

#include <QPushButton>

using namespace repltest;

namespace {

// A snapshot to compare before and after a write attempt: the lines of articles(), then each row
// of the two worksheet tables prefixed with its table name. Both parts are read in a fixed order,
// so equal contents give equal lists.
QStringList tables() {
    QStringList out = ReplenishmentTest::articles();
    for (const char* table : {"TPASS", "TTPEN"})
        for (const auto& row : shell::DB_Stock.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)))) {
            QStringList cells;
            for (const db::Value& v : row) cells << v.str();
            out << QLatin1String(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    return out;
}

}  // namespace

TEST_F(ReplenishmentTest, a_read_only_profile_writes_nothing_through_any_replenishment_window) {
    start();
    setWorksheets(45, 0.18);
    article({.code = QStringLiteral("A1"), .qte = 1, .pmp = 2});
    movement(QStringLiteral("A1"), "S", QDate(2024, 2, 1), 5);
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                             accessctl::menuEntries(*menu));
    // The profile must exist first, since an UPDATE changes only rows already in TZMN. The
    // statement names no profile, so it sets these three menu entries for whichever profiles hold
    // them. The rights are applied to the menu after that.
    shell::DB_Stock.execute(
        QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM IN ('M_PASSATION', 'M_PENALIS', 'M_CALPER')"),
        {int(accessctl::kAccesLecture)});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    // Taken once the worksheets, the article and the rights are in place, so a later difference
    // can only come from the windows.
    const QStringList before = tables();

    struct Path {
        const char* item;
        int code;
        const char* window;
        const char* box;      // a box typed into before the write is tried
        const char* command;  // the writing command
    };
    const Path paths[] = {
        {"M_PASSATION", 3100, "FPASSATION", "CTX_LOY_SurfOcc", "Cmd_Update"},
        {"M_PENALIS", 3200, "FPENALIS", "CTX_FRF_TauxInt", "Cmd_Update"},
    };
    for (const Path& p : paths) {
        // The checks inside the handler run only if the modal window opens. Without this flag, a
        // menu item that opened nothing would pass unnoticed.
        bool driven = false;
        script->onModal(QString::fromLatin1(p.window), [&](ui::Form& f) {
            driven = true;
            EXPECT_TRUE(f.readOnly()) << p.window;
            EXPECT_TRUE(f.caption().contains(ui::kReadOnlyCaption)) << p.window;
            EXPECT_FALSE(ctl<QPushButton>(f, p.command)->isEnabled()) << p.window;
            EXPECT_TRUE(ctl<QPushButton>(f, "Cmd_Quitter")->isEnabled()) << p.window;
            // setText changes a QLineEdit even when it is read-only to the user, so there is a
            // changed value that a write could store. The command is then clicked although it is
            // disabled, and Tab leaves the box, to try both ways of writing.
            ctl(f, p.box)->setText(QStringLiteral("9"));
            f.click(QString::fromLatin1(p.command));
            ui::sendKeys(QStringLiteral("{TAB}"));
            settle();
            f.click(QStringLiteral("Cmd_Annul"));
            f.click(QStringLiteral("Cmd_Quitter"));
        });
        menu->click(QString::fromLatin1(p.item), p.code);
        settle();
        EXPECT_TRUE(driven) << p.window;
        EXPECT_EQ(tables(), before) << p.window;
    }

    menu->click(QStringLiteral("M_CALPER"), 3300);
    settle();
    // This window has no modal handler: it is looked up after the click and driven from here. The
    // lookup gives null if the window was not created, so the test stops before using it.
    auto* calper = ui::forms().existing<replenishment::FCALPER>();
    ASSERT_NE(calper, nullptr);
    EXPECT_TRUE(calper->readOnly());
    EXPECT_FALSE(ctl<QPushButton>(*calper, "Cmd_OK")->isEnabled());
    ctl(*calper, "CTX_DateDeb")->setText(QStringLiteral("01/01/2024"));
    ctl(*calper, "CTX_DateFin")->setText(QStringLiteral("31/12/2024"));
    calper->click(QStringLiteral("Cmd_OK"));
    settle();
    EXPECT_EQ(tables(), before);
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shell::Cout_Passation, 0);  // the run never read the worksheets
}
