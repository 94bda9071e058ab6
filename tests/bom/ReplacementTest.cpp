// The replacement of a component in every bill, from its window opened on
// its menu item: the checks, the removal, the replacement without date and
// from a date, refused loops, a failure that leaves every link as it was,
// the window's look-ups and pick list, and a read-only profile.

#include "LinksFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "bom/ComponentReplacement.h"
#include "bom/FREPLCOMP.h"
#include "services/FCOMPART.h"
#include "shell/Globals.h"
#include "WritingPeer.h"

#include <QDate>
#include <QKeyEvent>

using namespace linkstest;
using bom::FREPLCOMP;

namespace {

// Line feed first, then carriage return. The end-of-run messages are compared whole, so the usual
// order "\r\n" would not match them.
const QString kLfCr = QStringLiteral("\n\r");

}  // namespace

// Drives the replacement window as a user would. A test calls start(), stores its articles and
// links, then goes through openReplacement(), inputs() and run(), and compares links() with the
// whole link table. The answers to message boxes have to be queued on the script before run(),
// because the boxes come up while the click is being handled and an unscripted one fails the test.
class ReplacementTest : public LinksTest {
public:
    // Null until openReplacement() has found the window. rc(), inputs() and run() use it without a
    // check, so the window is opened first.
    FREPLCOMP* r = nullptr;

    // The base set-up comes first and registers only the link window. The replacement window needs
    // its own opener under the name FREPLCOMP.
    void SetUp() override {
        LinksTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FREPLCOMP"), []() -> ui::Form& { return ui::form<FREPLCOMP>(); });
    }

    // Goes through the menu item, so the rights put on that item apply to the window. It returns
    // void because ASSERT_NE can only be used in a void function, and a failed assertion leaves
    // this helper, not the calling test.
    void openReplacement() {
        menu->click(QStringLiteral("M_REMPLCMP"), 2200);
        settle();
        r = ui::forms().existing<FREPLCOMP>();
        ASSERT_NE(r, nullptr);
    }

    // Finds a control of the replacement window, where ctl() of the base looks in the link window.
    // The default QWidget is enough to ask whether a control is visible or enabled.
    template <class T = QWidget>
    T* rc(const char* name) const {
        T* found = r->control<T>(QString::fromLatin1(name));
        // EXPECT and not ASSERT, since the function returns a value. A missing control is reported
        // under its name and null goes back to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The inputs as typed: the old code, the date and the replacement rows ("code", "factor").
    void inputs(const QString& oldCode, const QString& date, const std::vector<std::pair<const char*, const char*>>& rows) {
        rc<QLineEdit>("CTX_CODART_Avant")->setText(oldCode);
        rc<QLineEdit>("CTX_DatRempl")->setText(date);
        ui::Grid* g = r->grid();
        // Going down to 0 rows drops what an earlier call typed. Otherwise a call without rows,
        // meant as a removal, could still hold the replacement row of the call before.
        g->setMaxRows(0);
        // One blank row stays even when no replacement is given, and the run takes such a grid as
        // a removal. The cast gives std::max two arguments of the same type.
        g->setMaxRows(std::max(1, int(rows.size())));
        for (int i = 0; i < int(rows.size()); ++i) {
            // Grid rows count from 1 and the vector from 0. Column 1 takes the code and column 2
            // the factor, as text, so that a test can give an empty factor or a decimal comma.
            g->setText(1, i + 1, QString::fromUtf8(rows[size_t(i)].first));
            g->setText(2, i + 1, QString::fromUtf8(rows[size_t(i)].second));
        }
    }

    // Returns once the boxes raised by the click have been answered and the pending events have
    // run, so the table can be read straight after it.
    void run() {
        r->click(QStringLiteral("Cmd_OK"));
        settle();
    }

    // Every link: "parent/variant>component/variant qte [start..end] #position", sorted.
    static QStringList links() {
        // One string per link lets a test compare the complete table, which also catches a link
        // that was added or changed by mistake. Example: "P1/00>X/00 2 [..28/02/23] #1" is a
        // quantity of 2 with no start date, an end on 28 February 2023 and position 1.
        QStringList out;
        // Sorted by the two codes and their variants, not by position, so the expected lists do
        // not depend on the order in which the run wrote the links. A null date leaves its side of
        // the brackets empty.
        for (const auto& l : shell::DB_Stock.rows(QStringLiteral(
                 "SELECT TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic, "
                 "TLIEN_NUMORD FROM TLIEN ORDER BY TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS")))
            out << QStringLiteral("%1/%2>%3/%4 %5 [%6..%7] #%8")
                       .arg(l[0].str(), l[1].str(), l[2].str(), l[3].str())
                       .arg(l[4].toDouble())
                       .arg(l[5].isNull() ? QString() : l[5].toDate().toString(QStringLiteral("dd/MM/yy")),
                            l[6].isNull() ? QString() : l[6].toDate().toString(QStringLiteral("dd/MM/yy")))
                       .arg(l[7].toInt());
        return out;
    }

    // Changes the links of this parent and component in all their variants at once, so a link that
    // needs dates of its own has to be alone under that pair. An invalid QVariant stores null,
    // which means no limit on that side.
    static void setDates(const QString& pere, const QString& fils, const QVariant& deb, const QVariant& fin) {
        shell::DB_Stock.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_DebApplic = ?, TLIEN_FinApplic = ? WHERE TLIEN_PERE = ? "
                                               "AND TLIEN_FILS = ?"),
                                {deb.isValid() ? db::Value(deb.toDate()) : db::Value::null(),
                                 fin.isValid() ? db::Value(fin.toDate()) : db::Value::null(), pere, fils});
    }
};

// Each case must leave the one stored link as it was, whether the run ends on a beep, on a message
// or on a cancelled question.
TEST_F(ReplacementTest, the_checks_stop_the_run_before_anything_is_written) {
    struct Case {
        const char* name;
        const char* oldCode;
        std::vector<std::pair<const char*, const char*>> rows;
        QStringList texts;
        int beeps;
        bool removed;
    };
    // An empty old code gives a beep and no box. The identical code is found in the second row
    // too, not just in the first. With two bad rows, only the first, A, is named. A row with a
    // quantity but no code does not count as a replacement, so the run asks to confirm a removal.
    const Case cases[] = {
        {"no old code", "", {{"A", "1"}}, {}, 1, false},
        {"a replacement identical", "X", {{"A", "1"}, {"X", "1"}}, {"Remplaçant et replacé identiques!"}, 0, false},
        {"a factor 0 on the first bad row", "X", {{"A", "0"}, {"B", ""}}, {"L'article A n'a pas de quantité"}, 0, false},
        {"an empty factor", "X", {{"A", "2"}, {"B", ""}}, {"L'article B n'a pas de quantité"}, 0, false},
        {"a quantity without code: removal, cancelled", "X", {{"", "2"}}, {"Confirmer la suppression ?"}, 0, false},
    };
    // The program is started afresh for each case and ended by nextCase(), so the script's texts
    // and beeps count from zero every time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"P1", "F"}, {"X"}, {"A"}, {"B"}});
        addLink(QStringLiteral("P1"), QStringLiteral("X"));
        openReplacement();
        inputs(QString::fromUtf8(c.oldCode), QString(), c.rows);
        // The removal question is the one box that would lead to a write, so it gets Cancel. The
        // refusals have only to be acknowledged, and the case without an old code queues no answer
        // because it expects no box.
        if (c.texts.size() == 1 && c.texts[0].startsWith(QStringLiteral("Confirmer")))
            script->answer(ui::vbCancel);
        else
            for (int i = 0; i < c.texts.size(); ++i) script->answer(ui::vbOK);
        run();
        EXPECT_EQ(script->texts(), c.texts);
        EXPECT_EQ(script->beeps(), c.beeps);
        EXPECT_EQ(links(), QStringList{"P1/00>X/00 1 [..] #1"});
        nextCase();
    }
}

TEST_F(ReplacementTest, the_removal_and_a_component_of_nobody) {
    start();
    addArticles({{"P1", "F"}, {"P2", "F"}, {"X"}, {"Y"}, {"A"}});
    // P1 holds X twice, under two parent variants and with two component variants, and P2 holds it
    // beside another component. A removal limited to variant 00 would leave the second link
    // behind.
    addLink(QStringLiteral("P1"), QStringLiteral("X"), 1, 1, QStringLiteral("00"), QStringLiteral("00"));
    addLink(QStringLiteral("P1"), QStringLiteral("X"), 1, 2, QStringLiteral("01"), QStringLiteral("03"));
    addLink(QStringLiteral("P2"), QStringLiteral("X"), 1, 1);
    addLink(QStringLiteral("P2"), QStringLiteral("A"), 1, 2);
    // P2's link to X ended in 2020. The removal has to take links that are no longer in force as
    // well.
    setDates(QStringLiteral("P2"), QStringLiteral("X"), QDate(2020, 1, 1), QDate(2020, 6, 1));
    openReplacement();
    // Nobody's component, with a replacement row: the message; without: nothing to delete, no message.
    inputs(QStringLiteral("Y"), QString(), {{"A", "1"}});
    // Two answers: one for the confirmation, one for the message that follows it.
    script->answer(ui::vbOK).answer(ui::vbOK);
    run();
    EXPECT_EQ(script->texts(), (QStringList{"Confirmer le remplacement ?", "L'article Y n'est le composant de personne."}));
    // With no row the same code goes down the removal path. Only the confirmation is scripted, so
    // a message about a component of nobody would fail here.
    inputs(QStringLiteral("Y"), QString(), {});
    script->answer(ui::vbOK);
    run();
    // X leaves every bill, every variant and date, without a message afterwards.
    inputs(QStringLiteral("X"), QString(), {});
    script->answer(ui::vbOK);
    run();
    // The texts pile up over the three runs. The first two belong to the replacement run, so the
    // comparison starts at the third.
    EXPECT_EQ(script->texts().mid(2), (QStringList{"Confirmer la suppression ?", "Confirmer la suppression ?"}));
    // A keeps position 2 although position 1 is now free: the removal does not renumber the rest
    // of the bill.
    EXPECT_EQ(links(), QStringList{"P2/00>A/00 1 [..] #2"});
}

TEST_F(ReplacementTest, without_date_the_old_link_becomes_the_first_replacement_and_the_others_share_its_position) {
    start();
    addArticles({{"P1", "F"}, {"P2", "F"}, {"P3", "F"}, {"X"}, {"A"}, {"B"}});
    // Quantity, position and start date all differ from the defaults, so the expected list shows
    // which of them each replacement takes over from the old link.
    addLink(QStringLiteral("P1"), QStringLiteral("X"), 3, 4);
    setDates(QStringLiteral("P1"), QStringLiteral("X"), QDate(2022, 1, 1), QVariant());
    addLink(QStringLiteral("P2"), QStringLiteral("A"), 7, 1);  // P2 already has A
    addLink(QStringLiteral("P2"), QStringLiteral("X"), 1, 2);
    addLink(QStringLiteral("P3"), QStringLiteral("X"), 2, 5);
    openReplacement();
    // The factor is typed with a decimal comma. B comes twice, so its second row meets the link
    // that the first has just made and is refused in every bill.
    inputs(QStringLiteral("X"), QString(), {{"A", "2"}, {"B", "0,5"}, {"B", "1"}});
    // Six boxes: the confirmation, four links that already exist and the closing count.
    for (int i = 0; i < 6; ++i) script->answer(ui::vbOK);
    run();
    // Quantities are the old quantity times the factor. In P1, 3 × 2 = 6 for A, which keeps the
    // start date of the old link, and 3 × 0.5 = 1.5 for B, which has no date; both stand at
    // position 4. In P2 the existing A keeps its 7 and its position 1, while B comes in at X's
    // position 2 with 1 × 0.5 = 0.5.
    EXPECT_EQ(links(), (QStringList{"P1/00>A/00 6 [01/01/22..] #4", "P1/00>B/00 1.5 [..] #4",
                                    "P2/00>A/00 7 [..] #1", "P2/00>B/00 0.5 [..] #2",
                                    "P3/00>A/00 4 [..] #5", "P3/00>B/00 1 [..] #5"}));
    const QStringList texts = script->texts();
    // Stops here if the count is wrong, because the lines below read the texts by index. The
    // joined texts show which box was missing or in excess.
    ASSERT_EQ(texts.size(), 6) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0], QStringLiteral("Confirmer le remplacement ?"));
    // Only the confirmation and the closing count have a fixed place. The four messages in between
    // are sorted, so the order in which the bills are handled does not matter.
    QStringList existing = texts.mid(1, 4);
    existing.sort();
    EXPECT_EQ(existing, (QStringList{"Un lien existe déja entre les articles P1 et B !!",
                                     "Un lien existe déja entre les articles P2 et A !!",
                                     "Un lien existe déja entre les articles P2 et B !!",
                                     "Un lien existe déja entre les articles P3 et B !!"}));
    // The 3 counts old links replaced, one in each bill, not the five links that came out of them.
    EXPECT_EQ(texts[5], "Traitement terminé." + kLfCr + " 3 remplacement(s) effectué(s)");
}

TEST_F(ReplacementTest, from_a_date_the_old_links_end_the_day_before_and_the_replacements_start_on_it) {
    start();
    // Each parent is one situation: P1 has two variants of X, P2 a link that starts after the
    // date, P3 one that ended before it, P4 a replacement already present and P5 a plain open
    // link.
    addArticles({{"P1", "F"}, {"P2", "F"}, {"P3", "F"}, {"P4", "F"}, {"P5", "F"}, {"X"}, {"A"}, {"B"}});
    addLink(QStringLiteral("P1"), QStringLiteral("X"), 2, 1);                                          // open
    addLink(QStringLiteral("P1"), QStringLiteral("X"), 3, 1, QStringLiteral("00"), QStringLiteral("02"));  // second variant
    addLink(QStringLiteral("P2"), QStringLiteral("X"), 1, 3);
    setDates(QStringLiteral("P2"), QStringLiteral("X"), QDate(2024, 1, 1), QDate(2025, 1, 1));  // starts and ends later
    addLink(QStringLiteral("P3"), QStringLiteral("X"), 1, 1);
    setDates(QStringLiteral("P3"), QStringLiteral("X"), QVariant(), QDate(2020, 5, 1));  // left in 2020
    addLink(QStringLiteral("P4"), QStringLiteral("X"), 1, 1);
    addLink(QStringLiteral("P4"), QStringLiteral("A"), 9, 2);  // there before the run
    setDates(QStringLiteral("P4"), QStringLiteral("A"), QDate(2019, 1, 1), QVariant());
    addLink(QStringLiteral("P5"), QStringLiteral("X"), 4, 2);
    openReplacement();
    inputs(QStringLiteral("X"), QStringLiteral("01/03/23"), {{"A", "2"}, {"B", "1"}});
    // Three boxes: the confirmation, the existing link between P4 and A, and the closing counts.
    for (int i = 0; i < 3; ++i) script->answer(ui::vbOK);
    run();
    // The replacements start on 01/03/23 and the old links end on 28/02/23. P5 gives 4 × 2 = 8 of
    // A and 4 × 1 = 4 of B at X's position 2. In P1 the two variants of X lead to a single link
    // per replacement, with the quantities of variant 02: 3 × 2 = 6 and 3 × 1 = 3. P3 had ended in
    // 2020 and keeps its own end date.
    EXPECT_EQ(links(), (QStringList{
                           "P1/00>A/00 6 [01/03/23..] #1", "P1/00>B/00 3 [01/03/23..] #1",
                           "P1/00>X/00 2 [..28/02/23] #1", "P1/00>X/02 3 [..28/02/23] #1",
                           "P2/00>A/00 2 [01/03/23..] #3", "P2/00>B/00 1 [01/03/23..] #3",
                           "P2/00>X/00 1 [01/01/24..28/02/23] #3",
                           "P3/00>X/00 1 [..01/05/20] #1",
                           "P4/00>A/00 9 [01/01/19..] #2", "P4/00>B/00 1 [01/03/23..] #1",
                           "P4/00>X/00 1 [..28/02/23] #1",
                           "P5/00>A/00 8 [01/03/23..] #2", "P5/00>B/00 4 [01/03/23..] #2",
                           "P5/00>X/00 4 [..28/02/23] #2"}));
    // Five old links are counted as replaced: two in P1 and one each in P2, P4 and P5. P3 is not
    // among them. The existing A of P4 raises a message but does not stop B from being added
    // there.
    EXPECT_EQ(script->texts(), (QStringList{"Confirmer le remplacement ?",
                                            "Un lien existe déja entre les articles P4 et A !!",
                                            "Traitement terminé." + kLfCr + " 5 remplacement(s) effectué(s)" + kLfCr +
                                                " 5 lien(s) crée(s)"}));
}

TEST_F(ReplacementTest, no_replacement_makes_a_bill_loop_and_a_failure_leaves_every_link_as_it_was) {
    start();
    addArticles({{"P1", "F"}, {"P2", "F"}, {"Q1", "F"}, {"X"}, {"A"}});
    addLink(QStringLiteral("P1"), QStringLiteral("X"), 1, 1);
    addLink(QStringLiteral("P2"), QStringLiteral("X"), 1, 1);
    // This link lets a loop run through more than one level: putting Q1 under P2 closes the ring
    // P2, Q1, P2.
    addLink(QStringLiteral("Q1"), QStringLiteral("P2"), 1, 1);  // Q1 holds P2
    openReplacement();
    // P1 itself and Q1 (which holds P2) are refused where they would loop; once
    // P1 holds Q1, P1 would loop under P2 too: P2 keeps X.
    inputs(QStringLiteral("X"), QString(), {{"P1", "1"}, {"Q1", "1"}});
    // Five boxes: the confirmation, three refused loops and the closing message.
    for (int i = 0; i < 5; ++i) script->answer(ui::vbOK);
    run();
    QStringList loops = script->texts().mid(1, 3);
    loops.sort();
    EXPECT_EQ(loops, (QStringList{"Attention, nomenclature bouclante entre P1 et P1",
                                  "Attention, nomenclature bouclante entre P2 et P1",
                                  "Attention, nomenclature bouclante entre P2 et Q1"}));
    // P1 refuses itself and takes Q1. From then on P1 holds Q1, which holds P2, so P2 can take
    // neither of the two. With no replacement accepted, its old link stays and is not deleted. The
    // result depends on the links already written during the same run being seen by the loop
    // check.
    EXPECT_EQ(links(), (QStringList{"P1/00>Q1/00 1 [..] #1", "P2/00>X/00 1 [..] #1", "Q1/00>P2/00 1 [..] #1"}));

    // A link the key refuses, whichever old link comes last: nothing of the run stays.
    newScript();
    // Component variant 05 of A and of Q1 both stand in P2. Replacing Q1 by A there runs into the
    // A/05 link that is already stored.
    addLink(QStringLiteral("P2"), QStringLiteral("A"), 1, 2, QStringLiteral("00"), QStringLiteral("05"));
    addLink(QStringLiteral("P2"), QStringLiteral("Q1"), 1, 3, QStringLiteral("00"), QStringLiteral("05"));
    // Taken after the two extra links and before the run. P1's link to Q1 could be replaced
    // without trouble, so finding it unchanged as well shows that the run is undone as a whole.
    const QStringList before = links();
    inputs(QStringLiteral("Q1"), QString(), {{"A", "1"}});
    // One answer for the confirmation and one for the error box.
    script->answer(ui::vbOK).answer(ui::vbOK);
    run();
    EXPECT_EQ(links(), before);
    ASSERT_EQ(script->texts().size(), 2);
    // Only the prefix with the error number is compared; the text after it is left open.
    EXPECT_TRUE(script->texts()[1].startsWith(QStringLiteral("Cmd_Ok Err. 3022 : "))) << script->texts()[1].toStdString();
}

TEST_F(ReplacementTest, the_window_looks_codes_up_offers_its_list_and_checks_the_date) {
    start();
    // In code order the list reads 7A, 9Z, A1, B1, FAM-1, P1, X. The nearest-article and next-row
    // checks below rely on that order.
    addArticles({{"P1", "F"}, {"X", "A", nullptr, "Vis", "kg"}, {"A1"}, {"B1"}, {"7A"}, {"9Z"}, {"FAM-1"}});
    // A family with one detail of length 1 makes FAM a code to be composed, not an unknown
    // article.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM (TFAM_CODE) VALUES ('FAM')"));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM_DETAIL (TFAM_DETAIL_CODE, TFAM_DETAIL_NUMSEQ, TFAM_DETAIL_TITRE, "
                                           "TFAM_DETAIL_TYPE, TFAM_DETAIL_LONG, TFAM_DETAIL_NBRDEC) VALUES (?, ?, ?, ?, ?, ?)"),
                            {QStringLiteral("FAM"), 1, QStringLiteral("Numéro"), QStringLiteral("A"), 1, 0});
    openReplacement();
    auto* code = rc<QLineEdit>("CTX_CODART_Avant");
    auto* list = rc<ui::Grid>("DBG_ListeArti");
    // The base class's focus() activates the link window, which this test does not open. This one
    // does the same for the replacement window; its parameter hides the member w.
    auto focusOn = [&](QWidget* w) {
        r->activateWindow();
        settle();
        w->setFocus();
        settle();
    };
    // A code found: its label, type and unit.
    focusOn(code);
    // setText alone does not look the code up. The Enter that follows does.
    code->setText(QStringLiteral("X"));
    type(QStringLiteral("{ENTER}"));
    EXPECT_EQ(rc<QLineEdit>("CTX_Libart_Avant")->text(), QStringLiteral("Vis"));
    EXPECT_EQ(rc<QLineEdit>("CTX_Unite_Avant")->text(), QStringLiteral("kg"));
    // After every article, or in another letter case: a beep and the list on the nearest article.
    struct Case {
        const char* typed;
        const char* listOn;
    };
    // ZZZ sorts after the last article, so the list stands on X. For a1 the list stands on A1, but
    // the code is not accepted as a match.
    for (const Case& c : {Case{"ZZZ", "X"}, Case{"a1", "A1"}}) {
        focusOn(code);
        code->setText(QString::fromUtf8(c.typed));
        type(QStringLiteral("{ENTER}"));
        EXPECT_TRUE(rc("FRM_ARTI")->isVisible()) << c.typed;
        EXPECT_EQ(list->text(1, list->activeRow()), QString::fromUtf8(c.listOn)) << c.typed;
        // The code typed stays in the box while the list is open, and Esc gives the focus back to
        // that box so it can be corrected.
        EXPECT_EQ(code->text(), QString::fromUtf8(c.typed));
        type(QStringLiteral("{ESC}"));
        EXPECT_FALSE(rc("FRM_ARTI")->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), code);
    }
    // One beep for each of the two codes not found. The lookup of X, which succeeded, was silent.
    EXPECT_EQ(script->beeps(), 2);

    // The grid: a code not found keeps its cell and opens the list; the keypad 7 jumps; Enter chooses.
    ui::Grid* g = r->grid();
    focusOn(g);
    g->setActiveCell(1, 1);
    // Tab tries to leave the cell. As no article is called b, the active cell has to stay in
    // column 1, where the chosen code will be written.
    type(QStringLiteral("b{TAB}"));
    EXPECT_TRUE(rc("FRM_ARTI")->isVisible());
    EXPECT_EQ(g->activeCol(), 1);
    // Built by hand because the key must carry the keypad modifier. It goes to the widget that has
    // the focus, which is in the list at this point.
    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
    QCoreApplication::sendEvent(QApplication::focusWidget(), &seven);
    settle();
    EXPECT_EQ(list->text(1, list->activeRow()), QStringLiteral("7A"));
    // 9Z is the row after 7A. Moving off the row found by the jump shows that Enter takes the
    // active row.
    list->setActiveCell(1, list->activeRow() + 1);  // 9Z
    type(QStringLiteral("{ENTER}"));
    EXPECT_EQ(g->text(1, 1), QStringLiteral("9Z"));
    EXPECT_FALSE(rc("FRM_ARTI")->isVisible());
    // Enter in column 2 of the last row adds a row; elsewhere none.
    focusOn(g);
    // The grid has a single row, so this is the last cell, and Enter there takes it from 1 row to
    // 2. The next step repeats Enter in column 1 of the new last row, and the count stays at 2.
    g->setActiveCell(2, 1);
    type(QStringLiteral("2{ENTER}"));
    EXPECT_EQ(g->maxRows(), 2);
    g->setActiveCell(1, 2);
    type(QStringLiteral("{ENTER}"));
    EXPECT_EQ(g->maxRows(), 2);
    // A family code typed in the grid opens the composer; its code comes back in the row.
    script->onModal(QStringLiteral("FCOMPART"), [](ui::Form& f) {
        // The composer hands its result over in this shared variable, so it is filled before the
        // form unloads and the grid reads it.
        services::Code_Compose = QStringLiteral("FAM-1");
        f.unload();
    });
    focusOn(g);
    g->setActiveCell(1, 2);
    type(QStringLiteral("FAM{TAB}"));
    settle();
    EXPECT_EQ(g->text(1, 2), QStringLiteral("FAM-1"));

    // The date: rewritten in full, or refused.
    auto* date = rc<QLineEdit>("CTX_DatRempl");
    focusOn(date);
    // The date is checked when the box loses the focus, hence the move to the code box. The short
    // form 1/3/23 comes back with two-digit day and month and a four-digit year.
    date->setText(QStringLiteral("1/3/23"));
    focusOn(code);
    EXPECT_EQ(date->text(), QStringLiteral("01/03/2023"));
    focusOn(date);
    // February has no 31st, so the text has the right shape but is no date. The answer is queued
    // before the focus moves, since that move raises the message.
    date->setText(QStringLiteral("31/02/23"));
    script->answer(ui::vbOK);
    focusOn(code);
    EXPECT_EQ(script->texts().last(), QStringLiteral("Saisie d'une date attendue (JJ/MM/AA)."));
    // Exécuter with that date changes nothing.
    addLink(QStringLiteral("P1"), QStringLiteral("X"));
    code->setText(QStringLiteral("X"));
    // Empties the composed code so that row 1, 9Z with factor 2, is the only replacement left.
    // That row is complete, so it is the date that stops the run.
    g->setText(1, 2, QString());
    // A single answer: the date is refused before any confirmation is asked.
    script->answer(ui::vbOK);
    run();
    EXPECT_EQ(script->texts().last(), QStringLiteral("Saisie d'une date attendue (JJ/MM/AA)."));
    EXPECT_EQ(links(), QStringList{"P1/00>X/00 1 [..] #1"});
}

TEST_F(ReplacementTest, a_read_only_profile_looks_up_but_replaces_nothing) {
    start();
    addArticles({{"P1", "F"}, {"X"}, {"A"}});
    addLink(QStringLiteral("P1"), QStringLiteral("X"));
    // The profile gets its rights from the entries of the menu. The single item is then set to
    // read access and the rights are applied, all before the window is opened, because it is
    // opened under them.
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"), accessctl::menuEntries(*menu));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = 'M_REMPLCMP'"),
                            {int(accessctl::kAccesLecture)});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    openReplacement();
    EXPECT_TRUE(r->readOnly());
    EXPECT_FALSE(rc("Cmd_OK")->isEnabled());
    EXPECT_TRUE(rc("Cmd_Lst_Codart")->isEnabled());
    // Removal and replacement, each without and with a date: four sets of inputs, each launched in
    // three ways.
    for (const auto& rows : {std::vector<std::pair<const char*, const char*>>{{"A", "1"}}, {}}) {
        for (const char* date : {"", "01/03/23"}) {
            inputs(QStringLiteral("X"), QString::fromLatin1(date), rows);
            run();
            // A direct call does not pass through the disabled button, so the refusal has to be in
            // the method itself. F10 is the keyboard way to the same command.
            r->Cmd_OK();
            type(QStringLiteral("{F10}"));
        }
    }
    // No answer was queued either: even the confirmation question must not appear.
    EXPECT_EQ(script->texts(), QStringList());
    EXPECT_EQ(links(), QStringList{"P1/00>X/00 1 [..] #1"});
    r->click(QStringLiteral("Cmd_Lst_Codart"));
    settle();
    EXPECT_TRUE(rc("FRM_ARTI")->isVisible());
}

TEST_F(ReplacementTest, a_quantity_another_workstation_commits_while_the_run_waits_for_the_lock_is_the_one_replaced) {
    struct Case {
        const char* name;
        std::optional<QDate> date;
        QStringList links;
    };
    // The links start with quantity 1, and the other workstation sets 5. With factor 2 the result
    // must be 5 × 2 = 10; a quantity read before the wait would give 2. In the dated case the old
    // links also show the committed 5.
    const Case cases[] = {
        {"at once", std::nullopt, {"P1/00>Y/00 10 [..] #1", "P2/00>Y/00 10 [..] #1"}},
        {"from a date",
         QDate(2026, 6, 1),
         {"P1/00>X/00 5 [..31/05/26] #1", "P1/00>Y/00 10 [01/06/26..] #1", "P2/00>X/00 5 [..31/05/26] #1",
          "P2/00>Y/00 10 [01/06/26..] #1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"P1", "F"}, {"P2", "F"}, {"X"}, {"Y"}});
        addLink(QStringLiteral("P1"), QStringLiteral("X"));
        addLink(QStringLiteral("P2"), QStringLiteral("X"));
        // The other workstation has changed X's quantities and holds the lock
        // until its commit; the run waits for it and replaces what it committed.
        testsupport::LaterCommit writer;
        // The writer has to be started before the run, and a failure to start ends the test, since
        // there would be no lock to wait for.
        ASSERT_TRUE(writer.start(shell::DB_Stock.path(), 1500,
                                 {QStringLiteral("UPDATE TLIEN SET TLIEN_QTEUNI = 5 WHERE TLIEN_FILS = 'X'")}));
        // Calls the replacement directly, without the window, so no box comes up and nothing is
        // scripted. The empty date means a replacement at once.
        const bom::ReplacementResult result = bom::replaceComponent(shell::DB_Stock, QStringLiteral("X"), {{"Y", 2}}, c.date);
        // Confirms that the other side did its part before the quantities are judged.
        ASSERT_TRUE(writer.finish());
        EXPECT_EQ(result.replaced, 2);
        EXPECT_EQ(links(), c.links);
        nextCase();
    }
}
