// The lot-choice window driven as a user would, in the middle of an exit.
#include "ExitFixture.h"
#include "GridHeaders.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/Grid.h"
#include "platform/ui/KeySender.h"
#include "stock/FCHXLOTS.h"
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

namespace {

// Runs the event loop until the keys queued by ui::sendKeys are used up. The limit of 1000 rounds
// keeps a key that is never consumed from hanging the test; the last two passes run whatever the
// final key left queued. Call it after sending keys and before reading the grid or clicking,
// otherwise the old state is seen.
void settle() {
    for (int round = 0; round < 1000 && ui::keysPending(); ++round) ui::DoEvents();
    ui::DoEvents();
    ui::DoEvents();
}

ui::Grid& gridOf(ui::Form& f) { return *f.control<ui::Grid>(QStringLiteral("DBG_ChoixLot")); }

// Reads the quantity column, 6, from row 1 on, because row 0 holds the headers. The caller gives
// the number of lots shown.
std::vector<double> taken(ui::Form& f, int rows) {
    std::vector<double> out;
    for (int r = 1; r <= rows; ++r) out.push_back(gridOf(f).value(6, r).toDouble());
    return out;
}

const QString kMismatch = QStringLiteral("La somme des qtés saisies ne correspond pas à la qté globale de la sortie.");

}  // namespace


class LotChoiceTest : public ExitTest {
protected:
    // Creates a lot-managed article and then its lots. The stock passed in has to be the sum of
    // the lots, negative ones included, as in 0 - 2 + 5 = 3, because checkInvariants() is run on
    // the article after a successful exit.
    void lotted(const QString& code, double stock, const Lots& lotsOf, bool stkneg = false) {
        Article a{code, stock, 0, 2};
        a.gestLots = true;
        a.stkneg = stkneg;
        addArticle(a);
        for (const auto& l : lotsOf) addLot(code, l.first, l.second);
    }
};

TEST_F(LotChoiceTest, proposals_headers_and_the_sum_check) {
    open(suite::SuiteOptions::lotsOn());
    shell::ParamG.Par_LABIMP1 = "N° BL";
    shell::ParamG.Par_LABIMP2 = "Client";
    lotted("D1", 15, {{1, 4}, {2, 3}, {3, 8}});
    lotted("D2", 3, {{1, 0}, {2, -2}, {3, 5}}, true);
    lotted("D3", 15, {{1, 4}, {2, 3}, {3, 8}});
    struct Case {
        const char* what;
        QString code;
        // True sets the window's Tag before the exit. That decides both whether quantities are
        // proposed and whether the firm's labels replace "Imput. 1" and "Imput. 2".
        bool fromCard;
        double qte;
        // An exit of 10 over lots of 4, 3 and 8 takes 4, 3 and the remaining 3, leaving 5 in lot
        // 3. For D2 the proposal is 0 - 2 + 5 = 3 against an exit of 4, so applying is refused
        // once; typing 1 in the first row makes the sum 4.
        std::vector<double> proposal;
        QString imp1Header;
        int mismatches;     // "&Appliquer" refused this many times before the user acts
        bool correct;       // then the user types 1 in row 1 and applies; else abandons
        bool ok;
        // Lots brought to 0 disappear, except the highest one. D2 ends with lot 1 at 0 - 1 = -1,
        // lot 2 at -2 + 2 = 0 and removed, and lot 3 at 5 - 5 = 0 but kept.
        Lots lotsAfter;
    } cases[] = {
        {"first in first out, applied at once", "D1", true, 10, {4, 3, 3}, "N° BL", 0, false, true, {{3, 5}}},
        {"zero and negative lots proposed as they are", "D2", true, 4, {0, -2, 5}, "N° BL", 1, true, true,
         {{1, -1}, {3, 0}}},
        {"an exit not typed on the card: nothing proposed", "D3", false, 10, {0, 0, 0}, "Imput. 1", 1, false, false,
         {{1, 4}, {2, 3}, {3, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = dump();
        ui::Script script;
        for (int i = 0; i < c.mismatches; ++i) script.answer(ui::vbOK);
        std::vector<double> proposal;
        QString header1, header2, total;
        // The handler runs while exitOf() is waiting on the window, so it has to close it on every
        // path. What it reads goes into the outer variables and is checked once the exit has
        // returned.
        script.onModal("FCHXLOTS", [&](ui::Form& f) {
            settle();
            proposal = taken(f, 3);
            header1 = gridOf(f).text(7, 0);
            header2 = gridOf(f).text(8, 0);
            total = f.control<QLineEdit>("CTX_QteOut")->text();
            for (int i = 0; i < c.mismatches; ++i) {
                f.click("Cmd_Terminer");
                EXPECT_TRUE(f.isVisible());
            }
            if (c.correct) {
                gridOf(f).setActiveCell(6, 1);
                ui::sendKeys("1~");
                // The typed 1 is still queued at this point; clicking without waiting would apply
                // the old sum of 3.
                settle();
                f.click("Cmd_Terminer");
            } else if (c.mismatches > 0) {
                f.click("Cmd_Annuler");
            } else {
                f.click("Cmd_Terminer");
            }
        });
        // Has to come before exitOf(), which opens this same window and acts on its Tag.
        if (c.fromCard) ui::form<stock::FCHXLOTS>().setTag("NOLURANK");
        EXPECT_EQ(exitOf(c.code, {c.qte}), c.ok);
        EXPECT_EQ(script.modalForms(), QStringList{"FCHXLOTS"});
        EXPECT_EQ(proposal, c.proposal);
        EXPECT_EQ(header1, c.imp1Header);
        EXPECT_EQ(header2, c.fromCard ? "Client" : "Imput. 2");
        EXPECT_EQ(total.toDouble(), c.qte);
        EXPECT_EQ(script.texts(), QStringList(c.mismatches, kMismatch).mid(0, c.mismatches));
        EXPECT_EQ(lots(c.code), c.lotsAfter);
        if (c.ok)
            checkInvariants(c.code, true);
        else
            EXPECT_EQ(dump(), before);
        // Qt destroys a window closed with a deferred delete when that event is delivered.
        // Delivering it here keeps the Tag of one case from reaching the next, which would give D3
        // a proposal.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui::forms().existing<stock::FCHXLOTS>(), nullptr);  // closing ends the window and its Tag
    }
}

// The headers of the imputation columns take the firm's own labels, as long
// as the settings let them be: each shows its whole text.
TEST_F(LotChoiceTest, headers_show_the_firms_labels_whole) {
    open(suite::SuiteOptions::lotsOn());
    shell::ParamG.Par_LABIMP1 = QStringLiteral("N° commande / OF");
    shell::ParamG.Par_LABIMP2 = QStringLiteral("Référence du client.");  // 20 characters, the most the settings take
    lotted("H1", 15, {{1, 4}, {2, 3}, {3, 8}});
    ui::Script script;
    // Starts non-empty so that the final check fails if the handler never runs.
    QStringList cut = {QStringLiteral("not shown")};
    QString header1;
    script.onModal("FCHXLOTS", [&](ui::Form& f) {
        settle();
        header1 = gridOf(f).text(7, 0);
        // The text read from a header cell is complete even when the column is too narrow to show
        // it, hence this separate check.
        cut = testsupport::cutHeaders(gridOf(f));
        f.click("Cmd_Annuler");
    });
    ui::form<stock::FCHXLOTS>().setTag("NOLURANK");
    EXPECT_FALSE(exitOf("H1", {10}));
    EXPECT_EQ(header1, QStringLiteral("N° commande / OF"));
    EXPECT_EQ(cut.join(QLatin1String("; ")).toStdString(), "");
}

TEST_F(LotChoiceTest, typed_quantities_are_checked_cell_by_cell) {
    open(suite::SuiteOptions::lotsOn());
    lotted("D4", 12, {{1, 4}, {2, 0}, {3, 8}});
    ui::Script script;
    QStringList log;
    script.onModal("FCHXLOTS", [&](ui::Form& f) {
        settle();
        ui::Grid& g = gridOf(f);
        auto note = [&](const char* what) {
            // The position is written column first, then row; the beep count adds up over the
            // whole test.
            log << QStringLiteral("%1: %2 %3 %4 at %5,%6 beeps %7")
                       .arg(what)
                       .arg(g.value(6, 1).toDouble())
                       .arg(g.value(6, 2).toDouble())
                       .arg(g.value(6, 3).toDouble())
                       .arg(g.activeCol())
                       .arg(g.activeRow())
                       .arg(script.beeps());
        };
        note("proposed");
        // The refused 6 puts the cell back to 0, not to the proposed 4, and the cursor stays where
        // it was. The accepted 6 on the next lot moves the cursor down a row.
        g.setActiveCell(6, 1);
        ui::sendKeys("6~");  // more than lot 1 holds
        settle();
        note("6 on a lot of 4");
        g.setActiveCell(6, 2);
        ui::sendKeys("6~");  // a lot holding 0 takes up to the total
        settle();
        note("6 on a lot of 0");
        g.setActiveCell(6, 3);
        ui::sendKeys("11~");  // more than the total
        settle();
        note("11 over a total of 10");
        g.setActiveCell(6, 1);
        ui::sendKeys("4~");
        settle();
        g.setActiveCell(6, 3);
        // The cells now hold 4, 6 and 0, which makes the 10 asked for. F10 applies the window
        // straight from the cell, so no button is clicked.
        ui::sendKeys("0{F10}");
        settle();
    });
    ui::form<stock::FCHXLOTS>().setTag("NOLURANK");
    EXPECT_TRUE(exitOf("D4", {10}));
    EXPECT_EQ(log, (QStringList{"proposed: 4 0 6 at 6,1 beeps 0", "6 on a lot of 4: 0 0 6 at 6,1 beeps 3",
                                "6 on a lot of 0: 0 6 6 at 6,3 beeps 3", "11 over a total of 10: 0 6 0 at 6,3 beeps 6"}));
    // Lot 1 is emptied and removed. Lot 2 may go to 0 - 6 = -6 although the article does not allow
    // negative stock, since its total stays at 12 - 10 = 2.
    EXPECT_EQ(lots("D4"), (Lots{{2, -6}, {3, 8}}));
    EXPECT_EQ(physical("D4"), 2);
    checkInvariants("D4", true);
    // Refused quantities beep without opening a message box.
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(LotChoiceTest, escape_abandons_and_nothing_is_written) {
    open(suite::SuiteOptions::lotsOn());
    lotted("D5", 15, {{1, 4}, {2, 3}, {3, 8}});
    const QStringList before = dump();
    for (const char* keys : {"{ESC}", "5~{ESC}"}) {
        SCOPED_TRACE(keys);
        ui::Script script;
        script.onModal("FCHXLOTS", [&](ui::Form&) {
            settle();
            ui::sendKeys(keys);
            settle();
        });
        ui::form<stock::FCHXLOTS>().setTag("NOLURANK");
        EXPECT_FALSE(exitOf("D5", {10}));
        // Lots_Choix is global and counted from 1; after an abandoned window the proposal of 4, 3
        // and 3 must not be left in it.
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(stock::Lots_Choix[i].Lot_Qte, 0);
        EXPECT_EQ(dump(), before);
        EXPECT_TRUE(script.shown().empty());
    }
}

TEST_F(LotChoiceTest, the_window_waits_without_holding_the_database) {
    open(suite::SuiteOptions::lotsOn());
    lotted("D6", 15, {{1, 4}, {2, 3}, {3, 8}});
    ui::Script script;
    script.onModal("FCHXLOTS", [&](ui::Form& f) {
        settle();
        // Another workstation posts meanwhile: the database is free, and
        // the exit then writes on the article as it now stands.
        db::Database other = db::Database::open(dbs.path());
        // With no waiting time, a lock held by the open window makes the updates fail at once.
        other.setBusyTimeout(0);
        other.execute("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + 5 WHERE TARTI_CODART = 'D6'");
        // Article and lot 3 both gain 5 so that their totals still agree. The proposal of 4, 3 and
        // 3 was made before that: lot 3 ends at 8 + 5 - 3 = 10 and the article at 15 + 5 - 10 =
        // 10, where figures kept from the opening would give 5 for both.
        other.execute("UPDATE TARTIS SET TARTIS_QTE = TARTIS_QTE + 5 WHERE TARTIS_CODART = 'D6' AND TARTIS_LOT = 3");
        f.click("Cmd_Terminer");
    });
    ui::form<stock::FCHXLOTS>().setTag("NOLURANK");
    EXPECT_TRUE(exitOf("D6", {10}));
    EXPECT_EQ(field("D6", "TARTI_QTEDISP"), 10);
    EXPECT_EQ(lots("D6"), (Lots{{3, 10}}));
    checkInvariants("D6", true);
}
