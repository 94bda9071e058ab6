// The ordering-cost and holding-rate worksheets on a suite's product
// database: the block totals as the user fills the boxes, the yearly total
// and the result, the key filter, the first display, the save that sets the
// program-wide value, the cancel, the quit, and failures that leave the
// window open.

#include "ReplenishmentFixture.h"

#include "shell/Globals.h"

#include <QProcess>
#include <QPushButton>
#include <typeinfo>

using namespace repltest;

namespace {

// Shared by the two worksheets. Tests act on the window's boxes by name, then compare three places
// that must agree after a save: the box, the stored row and the program-wide value.
class Worksheets : public ReplenishmentTest {
protected:
    void SetUp() override {
        ReplenishmentTest::SetUp();
        start();
    }
    // Reads the first row of the table. Table and column names go into the SQL as they stand,
    // since names cannot be bound.
    static db::Value stored(const char* table, const char* fieldName) {
        return shell::DB_Stock.scalar(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1").arg(QLatin1String(fieldName), QLatin1String(table)));
    }
    // Shows whether opening, saving or cancelling a sheet has created a row.
    static long long rows(const char* table) {
        return shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt64();
    }
};

}  // namespace

TEST_F(Worksheets, ordering_cost_on_an_empty_table_begins_a_row_that_the_save_creates) {
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TPASS"));
    // A value other than the expected 0, so the save is seen to replace it.
    shell::Cout_Passation = 12;
    auto& f = show<replenishment::FPASSATION>();
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("NOLURANK: Coût de passation de commande                    ")));
    // Inputs of a row not yet saved are empty, while the totals below are worked out and show
    // zero.
    for (const char* input : {"CTX_SRV_NbResp", "CTX_SRV_SalResp", "CTX_LOY_PrixM2", "CTX_TPASS_CTL_CoutMaintMoy"})
        EXPECT_EQ(text(f, input), QString()) << input;
    for (const char* total : {"CTX3_TotSRV", "CTX3_TotLOY", "CTX3_TotFRD", "CTX3_TotDPL", "CTX3_TotCDA", "CTX3_TotMAN",
                              "CTX3_TotCTL", "CTX2_TPASS_TOT_DepenseAn", "CTX2_TPASS_A"})
        EXPECT_EQ(text(f, total), QStringLiteral("0,00")) << total;
    EXPECT_EQ(text(f, "CTX_TPASS_CTL_NbCmdeAn"), QStringLiteral("0"));
    // Opening the window begins the new row in memory alone; nothing reaches the table before the
    // save.
    EXPECT_EQ(rows("TPASS"), 0);
    f.click(QStringLiteral("Cmd_Update"));
    settle();
    EXPECT_EQ(rows("TPASS"), 1);
    EXPECT_EQ(stored("TPASS", "TPASS_A").toDouble(), 0);
    // An untouched sheet saves a result of 0, and the program-wide value follows it.
    EXPECT_EQ(shell::Cout_Passation, 0);
    EXPECT_TRUE(script->texts().isEmpty());
}

TEST_F(Worksheets, ordering_cost_blocks_follow_the_boxes_left) {
    auto& f = show<replenishment::FPASSATION>();
    // One box typed and left, then the boxes to compare. An empty `shown` is a step that merely
    // prepares the next ones.
    struct Step {
        const char* box;
        const char* typed;
        std::vector<std::pair<const char*, const char*>> shown;
    };
    // The steps build on each other, so their order matters. Travel is buyers x trips x weeks x
    // cost: 3 x 2 x 45 x 50 = 13 500. The FRD block is a percentage of the salaries: 10 % of 103
    // 000 = 10 300. In the MAN block a person of the second count weighs half: (2 + 1 / 2) x 20
    // 000 = 50 000. The result A is the yearly expense over the number of orders, 197 950 / 2 = 98
    // 975, and stays 0 while there are no orders.
    const Step steps[] = {
        {"CTX_SRV_NbResp", "1", {{"CTX_SRV_NbResp", "1"}}},
        {"CTX_SRV_SalResp", "100000", {{"CTX_SRV_SalResp", "100 000,00"}, {"CTX3_SRV_TotSalResp", "100 000,00"},
                                       {"CTX3_TotSRV", "100 000,00"}}},
        {"CTX_FRD_PcSalaires", "10", {{"CTX3_TotFRD", "10 000,00"}}},
        {"CTX_DPL_NbDeplHebd", "2", {{"CTX3_TotDPL", "0,00"}}},
        {"CTX_DPL_NbSemaine", "45", {}},
        {"CTX_DPL_CoutMoyen", "50", {{"CTX_DPL_CoutMoyen", "50,00"}}},
        // The buyers' count feeds the salaries and the travel, also with no salary.
        {"CTX_SRV_NbAch", "3", {{"CTX3_TotDPL", "13 500,00"}, {"CTX3_TotSRV", "100 000,00"}}},
        {"CTX_SRV_SalAch", "1000", {{"CTX3_TotSRV", "103 000,00"}, {"CTX3_TotFRD", "10 300,00"}}},
        {"CTX_SRV_NbAch", "4", {{"CTX3_TotDPL", "18 000,00"}, {"CTX3_TotSRV", "104 000,00"}, {"CTX3_TotFRD", "10 400,00"}}},
        // Counts may be fractional or negative.
        {"CTX_SRV_NbSecr", "0,5", {}},
        {"CTX_SRV_SalSecr", "30000", {{"CTX3_SRV_TotSalSecr", "15 000,00"}, {"CTX3_TotSRV", "119 000,00"}}},
        {"CTX_LOY_SurfOcc", "-10", {}},
        {"CTX_LOY_PrixM2", "100", {{"CTX3_TotLOY", "-1 000,00"}}},
        {"CTX_MAN_NbCarst_PTps", "2", {}},
        {"CTX_MAN_NbCarst_MTps", "1", {}},
        {"CTX_MAN_SalCarst", "20000", {{"CTX3_TotMAN", "50 000,00"}}},
        {"CTX_CDA_NbrCDA", "10", {}},
        {"CTX_CDA_CoutUnitCDA", "5", {{"CTX3_TotCDA", "50,00"}}},
        // 119 000 + 11 900 + 18 000 - 1 000 + 50 000 + 50
        {"CTX_TPASS_CTL_NbControleur", "", {{"CTX_TPASS_CTL_NbControleur", "0"},
                                            {"CTX2_TPASS_TOT_DepenseAn", "197 950,00"}, {"CTX2_TPASS_A", "0,00"}}},
        // The orders change A alone when the maintenance cost is 0.
        {"CTX_TPASS_CTL_NbCmdeAn", "2", {{"CTX3_TotCTL", "0,00"}, {"CTX2_TPASS_A", "98 975,00"}}},
        {"CTX_TPASS_CTL_SalControleur", "2050", {{"CTX_TPASS_CTL_SalControleur", "2050"}, {"CTX3_TotCTL", "0,00"}}},
        {"CTX_TPASS_CTL_NbControleur", "1", {{"CTX3_TotCTL", "2 050,00"}, {"CTX2_TPASS_TOT_DepenseAn", "200 000,00"},
                                             {"CTX2_TPASS_A", "100 000,00"}}},
        {"CTX_TPASS_CTL_NbCmdeAn", "6", {{"CTX2_TPASS_A", "33 333,33"}}},
    };
    for (const Step& s : steps) {
        // Totals are worked out when a box is left, so the comparisons below hold after this call
        // and not during the typing.
        type(f, s.box, QString::fromUtf8(s.typed));
        for (const auto& [name, expected] : s.shown)
            EXPECT_EQ(text(f, name), QString::fromUtf8(expected)) << s.box << " " << s.typed << " -> " << name;
    }
    f.click(QStringLiteral("Cmd_Update"));
    settle();
    // The amount stored is the one shown, rounded to two decimals, and not the full 200 000 / 6.
    EXPECT_EQ(stored("TPASS", "TPASS_A").toDouble(), 33333.33);
    EXPECT_EQ(stored("TPASS", "TPASS_TOT_DepenseAn").toDouble(), 200000);
    EXPECT_EQ(stored("TPASS", "TPASS_SRV_SalResp").toDouble(), 100000);  // one person's salary, as typed
    EXPECT_EQ(stored("TPASS", "TPASS_SRV_NbSecr").toDouble(), 0.5);
    // The same rounded amount reaches the program-wide value.
    EXPECT_EQ(shell::Cout_Passation, 33333.33);
    // A save puts the focus back on the first box.
    EXPECT_EQ(f.focusWidget(), ctl(f, "CTX_SRV_NbResp"));

    // Cancel after edits in several blocks: the stored inputs, every total worked out again.
    type(f, "CTX_LOY_PrixM2", QStringLiteral("200"));
    // Leaving this box brings its block to 0, so the cancel has a changed total to restore and not
    // merely a changed input.
    type(f, "CTX_MAN_SalCarst", QStringLiteral("0"));
    EXPECT_EQ(text(f, "CTX3_TotMAN"), QStringLiteral("0,00"));
    f.click(QStringLiteral("Cmd_Annul"));
    settle();
    EXPECT_EQ(text(f, "CTX_LOY_PrixM2"), QStringLiteral("100,00"));
    EXPECT_EQ(text(f, "CTX3_TotLOY"), QStringLiteral("-1 000,00"));
    // The cancel touched two blocks, and both totals are back, so it does not stop at the block
    // edited last.
    EXPECT_EQ(text(f, "CTX3_TotMAN"), QStringLiteral("50 000,00"));
    EXPECT_EQ(text(f, "CTX2_TPASS_A"), QStringLiteral("33 333,33"));
    EXPECT_EQ(f.focusWidget(), ctl(f, "CTX_SRV_NbResp"));
    // Cancelling edits leaves the program-wide value of the last save as it was.
    EXPECT_EQ(shell::Cout_Passation, 33333.33);

    // A typed A is what the save stores.
    type(f, "CTX2_TPASS_A", QStringLiteral("45"));
    // A typed result is formatted as an amount but not worked out again from the expense and the
    // orders.
    EXPECT_EQ(text(f, "CTX2_TPASS_A"), QStringLiteral("45,00"));
    f.click(QStringLiteral("Cmd_Update"));
    settle();
    EXPECT_EQ(stored("TPASS", "TPASS_A").toDouble(), 45);
    EXPECT_EQ(shell::Cout_Passation, 45);
    // The save does not recompute the result either; 45 stays on the sheet.
    EXPECT_EQ(text(f, "CTX2_TPASS_A"), QStringLiteral("45,00"));

    // Quitter drops what was not saved.
    type(f, "CTX_LOY_PrixM2", QStringLiteral("300"));
    // Quitting asks no question: the script has no answer ready and no text is recorded at the end
    // of this part.
    f.click(QStringLiteral("Cmd_Quitter"));
    settle();
    // The window is really gone, so the next show() builds a new one from the stored row.
    EXPECT_EQ(ui::forms().existing<replenishment::FPASSATION>(), nullptr);
    // The 300 typed before quitting never reached the table.
    EXPECT_EQ(stored("TPASS", "TPASS_LOY_PrixM2").toDouble(), 100);
    EXPECT_TRUE(script->texts().isEmpty());

    // Opened again: one person's salary, the line totals worked out, and the
    // whole sheet with them, A included.
    auto& again = show<replenishment::FPASSATION>();
    EXPECT_EQ(text(again, "CTX_SRV_SalSecr"), QStringLiteral("30 000,00"));
    EXPECT_EQ(text(again, "CTX3_SRV_TotSalSecr"), QStringLiteral("15 000,00"));
    // Opening works the result out from the inputs again, 200 000 / 6, and so shows something
    // other than the 45 typed and stored before.
    EXPECT_EQ(text(again, "CTX2_TPASS_A"), QStringLiteral("33 333,33"));
    // Opening does not write: the recomputed result stays on the screen until a save.
    EXPECT_EQ(stored("TPASS", "TPASS_A").toDouble(), 45);
}

TEST_F(Worksheets, keys_are_filtered_enter_moves_on_and_pasted_text_counts_as_zero) {
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TPASS"));
    auto& f = show<replenishment::FPASSATION>();
    focusOn(f, ctl(f, "CTX_SRV_NbResp"));
    // The letter and the point are dropped, the digits and the comma are kept, leaving "12,5".
    ui::sendKeys(QStringLiteral("1a2,5.{ENTER}"));
    settle();
    EXPECT_EQ(text(f, "CTX_SRV_NbResp"), QStringLiteral("12,5"));
    // Enter acts like leaving the box: the focus goes to the next input.
    EXPECT_EQ(f.focusWidget(), ctl(f, "CTX_SRV_SalResp"));
    ui::sendKeys(QStringLiteral("2{ENTER}"));
    settle();
    EXPECT_EQ(text(f, "CTX_SRV_SalResp"), QStringLiteral("2,00"));
    // 12,5 persons at 2 each.
    EXPECT_EQ(text(f, "CTX3_TotSRV"), QStringLiteral("25,00"));
    // Entering a box selects its text: typing replaces it.
    focusOn(f, ctl(f, "CTX_SRV_NbResp"));
    // Had the old text not been selected, the 3 would have been added to "12,5" instead of
    // replacing it; 3 x 2 gives the 6,00 below.
    ui::sendKeys(QStringLiteral("3{TAB}"));
    settle();
    EXPECT_EQ(text(f, "CTX3_TotSRV"), QStringLiteral("6,00"));

    // Text that is no number (pasted) counts as 0 and is saved as 0.
    type(f, "CTX_SRV_NbResp", QStringLiteral("abc"));
    // The total is 0 x 2: text that cannot be read neither raises an error nor keeps the former
    // count.
    EXPECT_EQ(text(f, "CTX3_TotSRV"), QStringLiteral("0,00"));
    type(f, "CTX_LOY_PrixM2", QStringLiteral("x1"));
    // In an amount box the unreadable text itself is replaced by the formatted zero.
    EXPECT_EQ(text(f, "CTX_LOY_PrixM2"), QStringLiteral("0,00"));
    f.click(QStringLiteral("Cmd_Update"));
    settle();
    EXPECT_TRUE(script->texts().isEmpty());
    // The row takes a number, not the pasted "abc".
    EXPECT_EQ(stored("TPASS", "TPASS_SRV_NbResp").toDouble(), 0);
    EXPECT_EQ(stored("TPASS", "TPASS_SRV_SalResp").toDouble(), 2);

    // Cancel on a row never saved empties the boxes again.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TPASS"));
    // With its row deleted, this cancel takes the window back to a new unsaved row, the starting
    // point for the next edit.
    f.click(QStringLiteral("Cmd_Annul"));
    settle();
    type(f, "CTX_LOY_SurfOcc", QStringLiteral("5"));
    f.click(QStringLiteral("Cmd_Annul"));
    settle();
    // An unsaved row has no stored inputs to return to, so the box becomes empty and not "0".
    EXPECT_EQ(text(f, "CTX_LOY_SurfOcc"), QString());
    // Cancelling a new row must not create it.
    EXPECT_EQ(rows("TPASS"), 0);
}

TEST_F(Worksheets, ordering_cost_saved_after_another_workstation_changed_the_row_is_told_and_the_window_stays) {
    auto& f = show<replenishment::FPASSATION>();
    // The window has read its row and now holds an unsaved edit, so the change made next from
    // outside comes between reading and saving.
    type(f, "CTX_LOY_SurfOcc", QStringLiteral("7"));
    // Another workstation saves the same row meanwhile.
    QProcess other;
    // A separate process is used so that the change comes through another connection to the same
    // file. This needs the sqlite3 command on the machine.
    other.start(QStringLiteral("sqlite3"),
                {shell::Path_Stock + shell::Nom_Base_Stock, QStringLiteral("UPDATE TPASS SET TPASS_A = 99;")});
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    // Answers the failure message that the save will show.
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Update"));
    settle();
    ASSERT_EQ(script->texts().size(), 1);
    // The changed row is reported as error 3197, with the name of the handler in front.
    EXPECT_TRUE(script->texts()[0].startsWith(QStringLiteral("Cmd_update_Click (ERR. 3197): "))) << script->texts()[0].toStdString();
    EXPECT_TRUE(f.isVisible());
    // The user's typing is kept after the failure, so it need not be entered again.
    EXPECT_EQ(text(f, "CTX_LOY_SurfOcc"), QStringLiteral("7"));
    // The other workstation's value stands; the save has not overwritten it.
    EXPECT_EQ(stored("TPASS", "TPASS_A").toDouble(), 99);
    // The pointer must be restored on the failing path too.
    EXPECT_FALSE(ui::hourglassShown());
}

TEST_F(Worksheets, holding_rate_blocks_total_and_rate) {
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TTPEN"));
    auto& f = show<replenishment::FPENALIS>();
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("Taux de possession du stock                    ")));
    // First display on an empty table: every box and total 0.
    EXPECT_EQ(text(f, "CTX_FRI_NbInvent"), QStringLiteral("0"));
    // Unlike the ordering-cost sheet, an empty table shows zeros here and not empty inputs:
    // amounts as "0,00", counts and percentages as "0".
    EXPECT_EQ(text(f, "CTX_FRI_SalInvent"), QStringLiteral("0,00"));
    EXPECT_EQ(text(f, "CTX_FRF_TauxInt"), QStringLiteral("0"));
    EXPECT_EQ(text(f, "CTX3_TotDPA"), QStringLiteral("0,00"));
    EXPECT_EQ(text(f, "CTX2_TTPEN_TOT_DepenseAn"), QStringLiteral("0,00"));
    // With no average stock there is nothing to divide by, and the rate is a plain "0".
    EXPECT_EQ(text(f, "CTX2_TTPEN_I"), QStringLiteral("0"));

    struct Step {
        const char* box;
        const char* typed;
        std::vector<std::pair<const char*, const char*>> shown;
    };
    // The steps build on each other. The rate is the yearly expense over the average stock, as a
    // fraction with three decimals: 50 000 + 5 % of 100 000 = 55 000, over 100 000, gives 0,550.
    // Depreciation and loss are percentages of the stock, plus the insurance: 2 % + 1 % of 100 000
    // + 500 = 3 500. A stock of 0 gives "0", while no expense over a real stock gives "0,000".
    // With the stock at 10 000, 26 234,50 gives 2,623, so the rate may exceed 1.
    const Step steps[] = {
        {"CTX_MAN_NbCarstPT", "2", {}},
        {"CTX_MAN_NbCarstMT", "1", {}},
        {"CTX_MAN_SalCarst", "20000", {{"CTX_MAN_SalCarst", "20 000,00"}, {"CTX3_TotMAN", "50 000,00"},
                                       {"CTX2_TTPEN_TOT_DepenseAn", "50 000,00"}, {"CTX2_TTPEN_I", "0"}}},
        // Typing is not reformatted in counts, amounts show as amounts when left.
        {"CTX_FRF_TauxInt", "5", {{"CTX_FRF_TauxInt", "5"}}},
        {"CTX_FRF_StokMoyAn", "100000", {{"CTX_FRF_StokMoyAn", "100 000,00"}, {"CTX3_TotFRF", "5 000,00"},
                                         {"CTX2_TTPEN_I", "0,550"}}},
        {"CTX_DPA_PcDepr", "2", {}},
        {"CTX_DPA_PcPerte", "1", {}},
        {"CTX_DPA_MtAssuAn", "500", {{"CTX3_TotDPA", "3 500,00"}, {"CTX2_TTPEN_TOT_DepenseAn", "58 500,00"},
                                     {"CTX2_TTPEN_I", "0,585"}}},
        {"CTX_MAN_SalCarst", "", {{"CTX_MAN_SalCarst", "0,00"}, {"CTX3_TotMAN", "0,00"}}},
        {"CTX_FRF_TauxInt", "0", {{"CTX3_TotFRF", "0,00"}}},
        {"CTX_DPA_MtAssuAn", "0", {}},
        {"CTX_DPA_PcDepr", "0", {}},
        {"CTX_DPA_PcPerte", "0", {{"CTX2_TTPEN_I", "0,000"}}},  // nothing spent over a stock
        {"CTX_FRI_SalInvent", "25000", {{"CTX_FRI_SalInvent", "25 000,00"}}},
        {"CTX_FRI_NbInvent", "1", {{"CTX3_TotFRI", "25 000,00"}, {"CTX2_TTPEN_I", "0,250"}}},
        {"CTX_ENT_CoutRech", "1234,5", {{"CTX_ENT_CoutRech", "1 234,50"}, {"CTX2_TTPEN_I", "0,262"}}},
        // The average stock alone changes the financial costs, the expense and the rate.
        {"CTX_FRF_StokMoyAn", "10000", {{"CTX2_TTPEN_TOT_DepenseAn", "26 234,50"}, {"CTX2_TTPEN_I", "2,623"}}},
        {"CTX_FRF_StokMoyAn", "0", {{"CTX2_TTPEN_I", "0"}}},
        {"CTX_FRF_StokMoyAn", "100000", {{"CTX2_TTPEN_I", "0,262"}}},
        {"CTX_ENT_CoutRech", "0", {{"CTX2_TTPEN_I", "0,250"}}},
        // An expense typed by hand leaves the rate.
        {"CTX2_TTPEN_TOT_DepenseAn", "999", {{"CTX2_TTPEN_TOT_DepenseAn", "999,00"}, {"CTX2_TTPEN_I", "0,250"}}},
    };
    for (const Step& s : steps) {
        // As in the other sheet, totals follow when the box is left.
        type(f, s.box, QString::fromUtf8(s.typed));
        for (const auto& [name, expected] : s.shown)
            EXPECT_EQ(text(f, name), QString::fromUtf8(expected)) << s.box << " " << s.typed << " -> " << name;
    }
    f.click(QStringLiteral("Cmd_Update"));
    settle();
    // The rate is stored as the fraction shown, 25 000 / 100 000, and the expense of 999 typed by
    // hand has no part in it.
    EXPECT_EQ(stored("TTPEN", "TTPEN_I").toDouble(), 0.25);
    EXPECT_EQ(shell::Taux_Possession, 0.25);
    EXPECT_EQ(stored("TTPEN", "TTPEN_FRF_StokMoyAn").toDouble(), 100000);
    // The table was emptied at the start, so the save created the row, and just one.
    EXPECT_EQ(rows("TTPEN"), 1);

    // 1 234,56 over 10 000.
    type(f, "CTX_FRI_NbInvent", QStringLiteral("0"));
    // With the inventory count at 0, this cost is the whole expense; 0,123456 is then cut to three
    // decimals below.
    type(f, "CTX_ENT_CoutRech", QStringLiteral("1234,56"));
    type(f, "CTX_FRF_StokMoyAn", QStringLiteral("10000"));
    EXPECT_EQ(text(f, "CTX2_TTPEN_I"), QStringLiteral("0,123"));

    // Cancel: the stored values, the focus on the first box, and typing is not reformatted.
    f.click(QStringLiteral("Cmd_Annul"));
    settle();
    EXPECT_EQ(text(f, "CTX_FRF_StokMoyAn"), QStringLiteral("100 000,00"));
    // The count comes back as a plain number and the stock above as an amount: a cancel applies
    // the format of each kind of box.
    EXPECT_EQ(text(f, "CTX_FRI_NbInvent"), QStringLiteral("1"));
    EXPECT_EQ(f.focusWidget(), ctl(f, "CTX_FRI_NbInvent"));
    // Sets the text without leaving the box. Formatting belongs to leaving, so after a cancel the
    // raw text must stay as typed.
    ctl(f, "CTX_FRI_SalInvent")->setText(QStringLiteral("1234,5"));
    EXPECT_EQ(text(f, "CTX_FRI_SalInvent"), QStringLiteral("1234,5"));
    // The edits and the cancel have not touched the rate set by the save.
    EXPECT_EQ(shell::Taux_Possession, 0.25);
    EXPECT_TRUE(script->texts().isEmpty());

    // Leaving an empty input puts 0 into every empty input of its block.
    ctl(f, "CTX_ENT_SalAgent")->clear();
    // Emptied without being left, like the box above, so neither gets its zero from an event of
    // its own.
    ctl(f, "CTX_ENT_FactFuel")->clear();
    type(f, "CTX_ENT_NbAgent", QString());
    EXPECT_EQ(text(f, "CTX_ENT_NbAgent"), QStringLiteral("0"));
    // Filled because a neighbour was left: it shows a bare "0", without the two decimals an amount
    // gets when it is left itself.
    EXPECT_EQ(text(f, "CTX_ENT_SalAgent"), QStringLiteral("0"));
    EXPECT_EQ(text(f, "CTX_ENT_FactFuel"), QStringLiteral("0"));
}

TEST_F(Worksheets, holding_rate_save_or_cancel_that_fails_is_told_and_the_window_stays) {
    auto& f = show<replenishment::FPENALIS>();
    // The trigger fires for an existing row, so this test keeps the table's row instead of
    // emptying the table as the previous one does.
    shell::DB_Stock.execute(QStringLiteral(
        "CREATE TRIGGER refus BEFORE UPDATE ON TTPEN BEGIN SELECT RAISE(ABORT, 'ligne verrouillée'); END"));
    type(f, "CTX_FRF_TauxInt", QStringLiteral("4"));
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Update"));
    settle();
    ASSERT_EQ(script->texts().size(), 1);
    // The beginning names the handler; the error number is left open.
    EXPECT_TRUE(script->texts()[0].startsWith(QStringLiteral("Cmd_Update (ERR. "))) << script->texts()[0].toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(text(f, "CTX_FRF_TauxInt"), QStringLiteral("4"));
    // The program-wide rate must change after a successful write and not before, otherwise it
    // would differ from the stored one.
    EXPECT_EQ(shell::Taux_Possession, 0);
    // The refused update left the column as it was, with no value at all.
    EXPECT_TRUE(stored("TTPEN", "TTPEN_FRF_TauxInt").isNull());
}

// Each worksheet shows the hourglass from its creation until its sheet is
// first worked out on activation, and leaves the normal pointer after.
template <class F>
void hourglassUntilActivated(Worksheets& test) {
    // The same lines run for two window types; the trace tells which one a failure belongs to.
    SCOPED_TRACE(typeid(F).name());
    // Creates the window without showing it, which is the moment the hourglass must come on.
    ui::Form& created = ui::form<F>();
    EXPECT_TRUE(ui::hourglassShown());
    F& f = test.show<F>();
    // show() has to activate the window created above; a second one would leave the first never
    // activated and prove nothing about it.
    EXPECT_EQ(&f, &created);
    EXPECT_FALSE(ui::hourglassShown());
    f.click(QStringLiteral("Cmd_Quitter"));
    // Lets the events queued by closing run, so a late change of the pointer would be seen by the
    // last check.
    QCoreApplication::processEvents();
    ui::DoEvents();
    EXPECT_FALSE(ui::hourglassShown());
}

TEST_F(Worksheets, the_hourglass_shows_from_creation_to_the_first_activation) {
    // Both windows go through one test, one after the other: the first must be closed with the
    // pointer normal for the second to begin from the same state.
    hourglassUntilActivated<replenishment::FPASSATION>(*this);
    hourglassUntilActivated<replenishment::FPENALIS>(*this);
    EXPECT_TRUE(script->texts().isEmpty());
}
