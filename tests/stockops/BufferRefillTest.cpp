// The card's buffer-stock refill: the check on the stored physical stock,
// the article and its "T" row written as one whole, the refusals.

#include "PanelsFixture.h"

#include "OtherConnection.h"

#include <QProcess>
#include "platform/ui/BoundControls.h"
#include "services/DateBoxes.h"
#include "services/Numbers.h"

using namespace panelstest;

namespace {

// The part of a "T" movement row that the tests compare. Price and lot are absent because tRows()
// checks them while reading.
struct TRow {
    double quantity;
    QDate date;
    QString code;
};

// Reads the "T" rows of all articles, ordered by TMVTS_NUM so that back() is the one numbered
// last. A test that refills several articles has to compare the count with the one taken before
// its own refill.
std::vector<TRow> tRows() {
    std::vector<TRow> out;
    for (const auto& r : shell::DB_Stock.rows(
             QStringLiteral("SELECT TMVTS_QTE, TMVTS_DATE, TMVTS_CODART, TMVTS_PU, TMVTS_LOT FROM TMVTS "
                            "WHERE TMVTS_CODMVT = 'T' ORDER BY TMVTS_NUM"))) {
        // Checked here so that a test reading the rows also verifies that a refill carries neither
        // a price nor a lot.
        EXPECT_EQ(r[3].num(), 0);
        EXPECT_EQ(r[4].num(), 0);
        out.push_back({r[0].num(), r[1].toDateTime().date(), r[2].str()});
    }
    return out;
}

}  // namespace

class BufferRefill : public PanelsTest {
protected:
    void openRefill() {
        card->click(QStringLiteral("Cmd_Tampon"));
        settle();
    }
    // Goes through the whole refill by the card's own controls. An answer to an expected message
    // must be queued before the call, since the message comes up during the click on CMD_OKTamp.
    // The date is typed day first: 05/03/2025 is 5 March.
    void refill(const QString& quantity, const QString& date = QStringLiteral("05/03/2025")) {
        openRefill();
        box("CTX_TampQte")->setText(quantity);
        box("CTX_TampDate")->setText(date);
        card->click(QStringLiteral("CMD_OKTamp"));
        settle();
    }
};

TEST_F(BufferRefill, the_buffer_may_not_pass_the_physical_stock) {
    struct Case {
        // One article and one refill of it. The physical stock is available plus reserved, and the
        // buffer is what the article holds before the refill.
        const char* code;
        double available, reserved, buffer, quantity;
        bool refused;
        double proposedOrBuffer;  // refused: the quantity proposed; else the new buffer
    };
    // A refill passes when buffer + quantity does not exceed available + reserved. P1 lands
    // exactly on the limit (0 + 10 against 10) and passes. P2 would reach 4 + 7 = 11 against 6 + 4
    // = 10, so it is refused and 10 - 4 = 6 is proposed. P3 is refused even for 0, with 10 - 12 =
    // -2 proposed. There is no lower limit: P6 stores 1 - 3 = -2.
    const Case cases[] = {
        {"P1", 10, 0, 0, 10, false, 10},   // 10/0/+10
        {"P2", 6, 4, 4, 7, true, 6},       // 10/4/+7
        {"P3", 10, 0, 12, 0, true, -2},    // the physical stock fell below the buffer
        {"P4", 10, 0, 4, 0, false, 4},     // +0: a "T" row of 0
        {"P5", 10, 0, 5, -3, false, 2},    // a negative refill
        {"P6", 10, 0, 1, -3, false, -2},   // below 0 as stored
    };
    start();
    for (const Case& c : cases) addStock(c.code, c.available, c.reserved, {{"TARTI_STKTAMP", c.buffer}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        showArticle(c.code);
        // The articles share one database, so the "T" rows of the earlier cases are still there
        // and only the difference counts.
        const auto before = tRows().size();
        if (c.refused) script->answer(ui::vbOK);
        const int beeps = script->beeps();
        refill(QString::number(c.quantity));
        if (c.refused) {
            EXPECT_EQ(script->texts().last(), QStringLiteral("Le stock physique est insuffisant."));
            EXPECT_GT(script->beeps(), beeps);
            // The refusal replaces the typed quantity with the largest one that would pass, the
            // physical stock less the buffer.
            EXPECT_EQ(services::Val_Num(box("CTX_TampQte")->text()), c.proposedOrBuffer);
            EXPECT_TRUE(shown("FRM_Tampon"));
            EXPECT_EQ(buffer(c.code), c.buffer);
            EXPECT_EQ(tRows().size(), before);
            // A refused refill leaves the panel up with its values, so it is closed here to let
            // the next case open it anew.
            card->click(QStringLiteral("Cmd_AnnuleTamp"));
            continue;
        }
        EXPECT_EQ(buffer(c.code), c.proposedOrBuffer);
        const auto rows = tRows();
        // An ASSERT, because rows.back() below needs at least one row.
        ASSERT_EQ(rows.size(), before + 1);
        EXPECT_EQ(rows.back().quantity, c.quantity);
        EXPECT_EQ(rows.back().date, QDate(2025, 3, 5));
        EXPECT_EQ(rows.back().code, QString::fromLatin1(c.code));
        EXPECT_FALSE(shown("FRM_Tampon"));
        // The card shows the article as stored, and the available stock is untouched.
        EXPECT_EQ(services::Val_Num(box("CTX_TARTI_STKTAMP")->text()), c.proposedOrBuffer);
        EXPECT_EQ(available(c.code), c.available);
    }
}

// The boxes get their starting values, 0 and today, only when the panel goes from hidden to shown.
// A click on Cmd_Tampon while it is up must not wipe what the user typed.
TEST_F(BufferRefill, the_panel_keeps_what_was_typed_until_it_is_closed_and_answers_its_keys) {
    start();
    addStock("A1", 10);
    showArticle("A1");
    openRefill();
    EXPECT_EQ(box("CTX_TampQte")->text(), QStringLiteral("0"));
    EXPECT_EQ(services::boxDate(box("CTX_TampDate")->text()), QDate::currentDate());
    box("CTX_TampQte")->setText(QStringLiteral("3"));
    box("CTX_TampDate")->setText(QStringLiteral("01/01/2025"));
    openRefill();  // shown already: the values stay
    EXPECT_EQ(box("CTX_TampQte")->text(), QStringLiteral("3"));
    EXPECT_EQ(box("CTX_TampDate")->text(), QStringLiteral("01/01/2025"));
    // Esc closes without writing; the next opening starts anew.
    typeKeys(box("CTX_TampQte"), QStringLiteral("{ESC}"));
    EXPECT_FALSE(shown("FRM_Tampon"));
    openRefill();
    EXPECT_EQ(box("CTX_TampQte")->text(), QStringLiteral("0"));
    // F9 confirms from either box.
    typeKeys(box("CTX_TampQte"), QStringLiteral("{BS}2{ENTER}"));
    // The backspace removes the 0 the panel opened with, so the box holds 2. Enter only moves on
    // to the date and writes nothing.
    EXPECT_EQ(card->focusWidget(), ctl("CTX_TampDate"));
    typeKeys(box("CTX_TampDate"), QStringLiteral("{F9}"));
    EXPECT_EQ(buffer("A1"), 2);
    // The single row comes from F9; the closing with Esc left none.
    EXPECT_EQ(tRows().size(), 1u);
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(BufferRefill, a_creation_edits_or_an_unreadable_entry_are_refused_with_nothing_written) {
    struct Case {
        const char* name;
        // The step that puts the card in the state to be refused. It receives the test as an
        // argument because the lambdas in the table capture nothing.
        std::function<void(BufferRefill&)> before;
        const char* quantity;
        const char* date;
        const char* message;
    };
    // Each case has one thing wrong and the other inputs valid, so the message can only come from
    // the check it names. "1-2" is not a number and 31 February is not a date.
    const Case cases[] = {
        {"unsaved edits",
         [](BufferRefill& t) {
             auto* label = t.ctl<ui::BoundTextBox>("CTX_TARTI_LIBART");
             label->setText(QStringLiteral("Changé"));
             // Marks the box as edited explicitly, so the case does not depend on setText doing
             // it.
             label->setDataChanged(true);
         },
         "2", "01/02/2025", "Enregistrez ou annulez votre saisie"},
        {"creation", [](BufferRefill& t) { t.card->click(QStringLiteral("Cmd_ADD")); }, "2", "01/02/2025",
         "Enregistrez ou annulez votre saisie"},
        {"quantity", [](BufferRefill&) {}, "1-2", "01/02/2025", "Quantité incorrecte."},
        {"date", [](BufferRefill&) {}, "2", "31/02/2025", "Date incorrecte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        addStock("A1", 10);
        showArticle("A1");
        openRefill();
        c.before(*this);
        settle();
        // Opening a panel that is already up keeps its values, so this second call does no harm
        // where the case's step left it open.
        openRefill();
        box("CTX_TampQte")->setText(QString::fromLatin1(c.quantity));
        box("CTX_TampDate")->setText(QString::fromLatin1(c.date));
        script->answer(ui::vbOK);
        card->click(QStringLiteral("CMD_OKTamp"));
        settle();
        EXPECT_EQ(script->texts().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(buffer("A1"), 0);
        EXPECT_EQ(tRows().size(), 0u);
        // In the creation case this shows that the article being created was not saved along the
        // way.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI")), 1);
        // Unlike the refusal for insufficient stock, these leave the typed quantity as it was.
        EXPECT_EQ(box("CTX_TampQte")->text(), QString::fromLatin1(c.quantity));
    }
}

// The card was filled when 10 were available, but 5 are stored by the time the refill is
// confirmed. 8 would pass against the displayed 10, so the refusal shows that the stored figure is
// the one used.
TEST_F(BufferRefill, another_workstation_s_exit_meanwhile_is_checked_on_the_stored_stock) {
    start();
    addStock("A1", 10);
    showArticle("A1");
    {
        OtherConnection other(shell::DB_Stock.path());
        ASSERT_EQ(other.exec("UPDATE TARTI SET TARTI_QTEDISP = 5 WHERE TARTI_CODART = 'A1'"), SQLITE_OK);
    }
    script->answer(ui::vbOK);
    refill(QStringLiteral("8"));
    EXPECT_EQ(script->texts().last(), QStringLiteral("Le stock physique est insuffisant."));
    EXPECT_EQ(services::Val_Num(box("CTX_TampQte")->text()), 5);
    EXPECT_EQ(buffer("A1"), 0);
    // Confirms again without retyping: the proposed 5 is accepted, since 0 + 5 just reaches the
    // stored stock.
    card->click(QStringLiteral("CMD_OKTamp"));
    EXPECT_EQ(buffer("A1"), 5);
    EXPECT_EQ(available("A1"), 5);  // the other workstation's exit stays
}

TEST_F(BufferRefill, a_movement_row_that_fails_leaves_the_buffer_as_it_was) {
    start();
    addStock("A1", 10);
    // Only the insertion of a "T" row is refused; the update of the article is let through. A
    // buffer still at 0 afterwards therefore shows that the two writes stand or fall together.
    shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER refuse_t BEFORE INSERT ON TMVTS WHEN NEW.TMVTS_CODMVT = 'T' "
                                           "BEGIN SELECT RAISE(ABORT, 'journal refused'); END"));
    showArticle("A1");
    script->answer(ui::vbOK);
    refill(QStringLiteral("4"));
    // Only the start is compared, so the test does not depend on the error's number.
    EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("CMD_OKTamp (ERR. "))) << script->texts().last().toStdString();
    EXPECT_EQ(buffer("A1"), 0);
    EXPECT_EQ(movements(), 0);
    EXPECT_TRUE(shown("FRM_Tampon"));
}

TEST_F(BufferRefill, an_article_deleted_by_another_workstation_is_said_so) {
    start();
    addStock("A1", 10);
    addStock("A2", 10);
    showArticle("A1");
    // The card still displays A1 when its row goes, so the refill has to notice the absence
    // itself. A2 stays in the table.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'A1'"));
    script->answer(ui::vbOK);
    refill(QStringLiteral("4"));
    EXPECT_EQ(script->texts().last(), QStringLiteral("L'article vient d'être supprimé par un autre utilisateur"));
    EXPECT_EQ(movements(), 0);
}

// This process and a second one each refill the same article by 1, kEach times, with their writes
// interleaving freely. The stock of 1000 is far above the 80 refilled in all, so no refusal can
// come from the stock check.
TEST_F(BufferRefill, two_workstations_refilling_the_same_article_both_keep_working) {
    start();
    addStock("C0", 1000);
    showArticle("C0");
    constexpr int kEach = 40;
    QProcess peer;
    peer.start(QStringLiteral(REFILL_PEER),
               {shell::DB_Stock.path(), QStringLiteral("2"), QString::number(kEach)});
    ASSERT_TRUE(peer.waitForStarted());
    for (int i = 0; i < kEach; ++i) refill(QStringLiteral("1"));
    // waitForFinished returns false for a process that has already ended, so it is called only
    // while the peer still runs.
    if (peer.state() != QProcess::NotRunning) ASSERT_TRUE(peer.waitForFinished(120000));
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit) << peer.readAllStandardError().toStdString();
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(peer.readAllStandardOutput()).trimmed(), QStringLiteral("%1 0").arg(kEach));
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
    // If one process wrote a buffer computed from a value read before the other's write, a refill
    // would be lost and the sum would stay below 80. The row count below checks the same for the
    // movements.
    EXPECT_EQ(buffer("C0"), 2 * kEach);
    EXPECT_EQ(tRows().size(), size_t(2 * kEach));
}
