// Merging an article's location rows that describe the same place: the
// earliest row of each place receives the others' quantities, rows of other
// sites and other articles stay, and a failure leaves every row as it was.

#include "LookupsFixture.h"

#include "platform/ui/MsgBox.h"
#include "services/Emplacements.h"

#include <optional>
#include <sstream>

namespace lookupstest {
namespace {

// One location row; std::nullopt for an empty (null) field.
struct Loc {
    // Brace lists such as {S1, A1, P1, 0, 5} fill these fields in declaration order, so moving one
    // silently changes the meaning of every case below.
    std::optional<QString> site, aisle, position;
    std::optional<int> lot;
    double qte;
    // Compares quantities exactly, with no tolerance, which is what lets the unrounded case demand
    // 1.1234567 from 0.1234567 + 1.
    bool operator==(const Loc&) const = default;
};

// Lets a failed vector comparison print readable rows; "<null>" keeps an empty field distinct from
// a text of no characters.
std::ostream& operator<<(std::ostream& out, const Loc& l) {
    auto text = [](const std::optional<QString>& s) { return s ? s->toStdString() : std::string("<null>"); };
    return out << '(' << text(l.site) << ", " << text(l.aisle) << ", " << text(l.position) << ", "
               << (l.lot ? std::to_string(*l.lot) : std::string("<null>")) << ", " << l.qte << ')';
}

Value opt(const std::optional<QString>& s) { return s ? Value(*s) : Value::null(); }

class LocationMerge : public LookupsTest {
protected:
    // Inserts one row at a time in list order. That order decides which row of a place is the
    // earliest, so a case must list the expected survivor first.
    static void write(const QString& code, const std::vector<Loc>& rows) {
        for (const Loc& r : rows)
            shell::DB_Stock.execute(
                QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                               "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, ?, ?, ?, ?, ?)"),
                {code, opt(r.site), opt(r.aisle), opt(r.position), r.lot ? Value(*r.lot) : Value::null(), r.qte});
    }

    // The article's rows in the order they were written.
    static std::vector<Loc> rowsOf(const QString& code) {
        // Reads through a recordset of its own, leaving the position of the one handed to the
        // merge alone. Without the ORDER BY, SQL promises no order and the element-by-element
        // comparisons would mean nothing. The order also shows which row survived: a sum kept in a
        // later row would appear at the wrong place when groups interleave.
        auto rs = shell::DB_Stock.openRecordset(
            QStringLiteral("SELECT TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE "
                           "FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? ORDER BY rowid"),
            db::RecordsetType::Snapshot, {code});
        std::vector<Loc> out;
        auto text = [](const Value& v) { return v.isNull() ? std::nullopt : std::optional<QString>(v.str()); };
        for (; !rs->eof(); rs->moveNext())
            out.push_back({text(rs->value(0)), text(rs->value(1)), text(rs->value(2)),
                           rs->value(3).isNull() ? std::nullopt : std::optional<int>(rs->value(3).toInt()),
                           rs->value(4).num()});
        return out;
    }

    // Opens the table the way the merge takes it, as a table recordset with its index already
    // chosen. The caller owns it, and the merge only borrows it by reference.
    static std::unique_ptr<db::Recordset> locations() {
        auto rs = shell::DB_Stock.openRecordset(QStringLiteral("TARTI_LOC"), db::RecordsetType::Table);
        rs->setIndex(QStringLiteral("NDXART"));
        return rs;
    }
};

const QString S1 = QStringLiteral("S1"), S2 = QStringLiteral("S2"), A1 = QStringLiteral("A1"),
              A2 = QStringLiteral("A2"), P1 = QStringLiteral("P1");

// Runs each case on a cleared table and compares the whole row list, so a wrong sum, a lost row
// and a changed order all fail.
TEST_F(LocationMerge, rows_of_the_same_place_end_as_the_earliest_with_the_sum) {
    struct Case {
        const char* name;
        std::vector<Loc> before, after;
    };
    const std::optional<QString> none;
    // Interleaved groups show the sums best: A1 gets 1 + 4 = 5 and A2 gets 2 + 8 = 10, each in its
    // first row. Nulls are not treated alike: two empty aisles count as the same place, while an
    // empty position, site or lot in the earlier row blocks the match, even against a later lot of
    // 0.
    const Case cases[] = {
        {"the example",
         {{S1, A1, P1, 0, 5}, {S1, A1, P1, 0, 3}, {S1, A2, P1, 0, 2}},
         {{S1, A1, P1, 0, 8}, {S1, A2, P1, 0, 2}}},
        {"three equal rows", {{S1, A1, P1, 0, 1}, {S1, A1, P1, 0, 2}, {S1, A1, P1, 0, 4}}, {{S1, A1, P1, 0, 7}}},
        {"groups interleaved",
         {{S1, A1, P1, 0, 1}, {S1, A2, P1, 0, 2}, {S1, A1, P1, 0, 4}, {S1, A2, P1, 0, 8}},
         {{S1, A1, P1, 0, 5}, {S1, A2, P1, 0, 10}}},
        {"other sites never merge", {{S1, A1, P1, 0, 5}, {S2, A1, P1, 0, 3}}, {{S1, A1, P1, 0, 5}, {S2, A1, P1, 0, 3}}},
        {"each site merges its own",
         {{S1, A1, P1, 0, 1}, {S2, A1, P1, 0, 2}, {S1, A1, P1, 0, 4}, {S2, A1, P1, 0, 8}},
         {{S1, A1, P1, 0, 5}, {S2, A1, P1, 0, 10}}},
        {"case counts",
         {{S1, QStringLiteral("a1"), P1, 0, 5}, {S1, A1, P1, 0, 3}},
         {{S1, QStringLiteral("a1"), P1, 0, 5}, {S1, A1, P1, 0, 3}}},
        {"other lots stay", {{S1, A1, P1, 1, 5}, {S1, A1, P1, 2, 3}}, {{S1, A1, P1, 1, 5}, {S1, A1, P1, 2, 3}}},
        {"empty aisles match", {{S1, none, P1, 0, 5}, {S1, none, P1, 0, 3}}, {{S1, none, P1, 0, 8}}},
        {"an earlier empty position matches nothing",
         {{S1, A1, none, 0, 5}, {S1, A1, none, 0, 3}},
         {{S1, A1, none, 0, 5}, {S1, A1, none, 0, 3}}},
        {"an earlier empty site matches nothing",
         {{none, A1, P1, 0, 5}, {none, A1, P1, 0, 3}},
         {{none, A1, P1, 0, 5}, {none, A1, P1, 0, 3}}},
        {"an earlier empty lot matches nothing",
         {{S1, A1, P1, std::nullopt, 5}, {S1, A1, P1, 0, 3}},
         {{S1, A1, P1, std::nullopt, 5}, {S1, A1, P1, 0, 3}}},
        {"quantities are not rounded", {{S1, A1, P1, 0, 0.1234567}, {S1, A1, P1, 0, 1}}, {{S1, A1, P1, 0, 1.1234567}}},
        {"no rows", {}, {}},
    };
    // Two equal rows that would collapse into one of quantity 2 if the merge strayed. B0 and B2
    // stand on either side of B1 in code order, so both starting too early and running too far are
    // caught.
    const std::vector<Loc> neighbours{{S1, A1, P1, 0, 1}, {S1, A1, P1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the codes B0 to B2, so rows left from the previous case would join the
        // next one's sums.
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI_LOC"));
        write(QStringLiteral("B0"), neighbours);  // the articles around it are not touched
        write(QStringLiteral("B1"), c.before);
        write(QStringLiteral("B2"), neighbours);
        auto rs = locations();
        ui::Script script;
        services::Maj_Emplacement(QStringLiteral("B1"), *rs);
        EXPECT_TRUE(script.shown().empty());
        EXPECT_EQ(rowsOf(QStringLiteral("B1")), c.after);
        EXPECT_EQ(rowsOf(QStringLiteral("B0")), neighbours);
        EXPECT_EQ(rowsOf(QStringLiteral("B2")), neighbours);
        // The merge must leave the borrowed recordset open, since its caller may go on using it.
        EXPECT_TRUE(rs->isOpen());
    }
}

TEST_F(LocationMerge, a_merge_failing_half_way_leaves_every_row_as_before) {
    // Two places with two rows each, so one merge can finish before the other fails. Neither sum,
    // 5 + 3 = 8 nor 2 + 4 = 6, is 4, so the trigger's condition fits just the last row.
    const std::vector<Loc> before{{S1, A1, P1, 0, 5}, {S1, A1, P1, 0, 3}, {S1, A2, P1, 0, 2}, {S1, A2, P1, 0, 4}};
    write(QStringLiteral("B1"), before);
    // The second merge adds 4 into the row of 2, then its deletion is refused.
    shell::DB_Stock.execute(QStringLiteral(
        "CREATE TRIGGER refuse_delete BEFORE DELETE ON TARTI_LOC WHEN old.TARTI_LOC_QTE = 4 "
        "BEGIN SELECT RAISE(ABORT, 'suppression refusée'); END"));
    auto rs = locations();
    ui::Script script;
    // This form reports its failure in a message box, so the reply has to be queued before the
    // call.
    script.answer(ui::vbOK);
    services::Maj_Emplacement(QStringLiteral("B1"), *rs);
    // An assertion that stops the test here, because the next lines index the first box.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].style, int(ui::vbOKOnly));
    EXPECT_FALSE(script.shown()[0].text.isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("B1")), before);  // the first merge is undone too: nothing counted twice

    // Once the obstacle is gone the same call merges everything.
    shell::DB_Stock.execute(QStringLiteral("DROP TRIGGER refuse_delete"));
    // A fresh script starts with no boxes recorded, so the failure shown above does not count
    // against the second call. The recordset is the same one on purpose: it must still work after
    // a merge that was undone.
    ui::Script again;
    services::Maj_Emplacement(QStringLiteral("B1"), *rs);
    EXPECT_TRUE(again.shown().empty());
    const std::vector<Loc> after{{S1, A1, P1, 0, 8}, {S1, A2, P1, 0, 6}};
    EXPECT_EQ(rowsOf(QStringLiteral("B1")), after);
}

// The overload with a third argument returns false and fills in the text instead of opening a box,
// so the caller decides how to report it.
TEST_F(LocationMerge, the_silent_form_hands_its_failure_back_and_shows_nothing) {
    const std::vector<Loc> before{{S1, A1, P1, 0, 5}, {S1, A1, P1, 0, 3}};
    write(QStringLiteral("B1"), before);
    // With no WHEN condition, the trigger refuses any deletion, so the very first merge fails
    // after 3 has been due to join 5.
    shell::DB_Stock.execute(QStringLiteral(
        "CREATE TRIGGER refuse_delete BEFORE DELETE ON TARTI_LOC "
        "BEGIN SELECT RAISE(ABORT, 'suppression refusée'); END"));
    auto rs = locations();
    ui::Script script;  // any box fails the test
    script.onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    QString failure;
    EXPECT_FALSE(services::Maj_Emplacement(QStringLiteral("B1"), *rs, failure));
    // Looks for the database's own message inside the text, leaving the wording around it free.
    EXPECT_TRUE(failure.contains(QStringLiteral("suppression refusée"))) << failure.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("B1")), before);

    shell::DB_Stock.execute(QStringLiteral("DROP TRIGGER refuse_delete"));
    // Emptied by hand, so the check below shows that a success writes no text, not that it erases
    // an old one.
    failure.clear();
    EXPECT_TRUE(services::Maj_Emplacement(QStringLiteral("B1"), *rs, failure));
    EXPECT_TRUE(failure.isEmpty());
    const std::vector<Loc> after{{S1, A1, P1, 0, 8}};
    EXPECT_EQ(rowsOf(QStringLiteral("B1")), after);
}

}  // namespace
}  // namespace lookupstest
