// The demo firm: enough of everything for every window to show something,
// and figures that agree with each other (stock, lots, places, reservations).

#include "SuiteFixture.h"
#include "SuiteTestHelpers.h"

#include <QMap>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using suite::DatabaseKind;
using suite::SuiteOptions;
using suitetest::count;

namespace {

// A fixed day handed to the generator, so that the date checks do not depend on when the tests
// run.
const QDate kToday(2026, 12, 17);

// Puts the fixed day into a copy of the options. The default is the full demo firm; a caller with
// other options passes them in and still gets the same day.
SuiteOptions demo(SuiteOptions o = SuiteOptions::demoFirm()) {
    o.today = kToday;
    return o;
}

// Adds up the second column of a query by the key in its first column. Several rows of one key
// accumulate: two lots of 3 and 4 for one article give 7. A key without rows is missing from the
// map, and value() then reads it as 0.
QMap<QString, double> sums(db::Database& d, const QString& sql) {
    QMap<QString, double> out;
    auto rs = d.openRecordset(sql, db::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext()) out[rs->value(0).toString()] += rs->value(1).num();
    return out;
}

}  // namespace

TEST(DemoFirm, catalogue_has_bought_and_made_articles_families_and_deep_variant_bills) {
    testsupport::TempSuite s(demo());
    db::Database p = s.open(DatabaseKind::Product);
    EXPECT_GE(p.scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_TYPE = 'A'").toInt(), 30);
    EXPECT_GE(p.scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_TYPE = 'F'").toInt(), 20);
    EXPECT_GE(p.scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_SOUS_TYPE = 'KIT' AND TARTI_TYPE = 'F'").toInt(), 1);
    // Every made article has the sub-type a firm would give it, so that the
    // cost-price update, which passes over articles without one, has them all.
    for (const char* kind : {"FIN", "SEM", "STT"})
        EXPECT_GE(p.scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_TYPE = 'F' AND TARTI_SOUS_TYPE = ?", {QString::fromLatin1(kind)}).toInt(), 1)
            << kind;
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_TYPE = 'F' AND "
                       "TARTI_SOUS_TYPE NOT IN ('FIN', 'SEM', 'STT', 'KIT')").toInt(),
              0);

    // Codes of a family follow its segments: the length, and each constant in place.
    auto fam = p.openRecordset("SELECT TFAM_CODE, TFAM_MODSAI FROM TFAM", db::RecordsetType::Snapshot);
    // Counts the families that have at least one article. A family without articles is accepted,
    // but the check at the end wants five in use, so that the checks on codes cannot pass for lack
    // of codes.
    int familiesUsed = 0;
    for (; !fam->eof(); fam->moveNext()) {
        const QString f = fam->value(0).toString();
        // The expected length of a code starts with the family's own code and the number in
        // TFAM_MODSAI; the segments add theirs below. A family code of 2 characters, a TFAM_MODSAI
        // of 1 and segments of 3 and 2 give 8.
        int length = f.size() + fam->value(1).toInt();
        QMap<int, QString> constants;
        auto seg = p.openRecordset("SELECT TFAM_DETAIL_TYPE, TFAM_DETAIL_TITRE, TFAM_DETAIL_LONG FROM TFAM_DETAIL "
                                   "WHERE TFAM_DETAIL_CODE = ? ORDER BY TFAM_DETAIL_NUMSEQ",
                                   db::RecordsetType::Snapshot, {f});
        // Segments follow the family code in TFAM_DETAIL_NUMSEQ order, so pos is the offset of the
        // current one. With a family code of 2 characters and a first segment of 3, a "K" segment
        // in second place must show its text from offset 5. TFAM_MODSAI counts in length but not
        // in pos, which puts its characters after the segments.
        for (int pos = f.size(); !seg->eof(); seg->moveNext()) {
            if (seg->value(0).toString() == "K") constants[pos] = seg->value(1).toString();
            pos += seg->value(2).toInt();
            length += seg->value(2).toInt();
        }
        // Articles are tied to a family by the start of their code alone. An article whose code
        // begins with two family codes is checked against the segments of both.
        auto art = p.openRecordset("SELECT TARTI_CODART FROM TARTI WHERE TARTI_CODART LIKE ?", db::RecordsetType::Snapshot,
                                   {f + "%"});
        bool any = false;
        for (; !art->eof(); art->moveNext()) {
            const QString code = art->value(0).toString();
            any = true;
            EXPECT_EQ(code.size(), length) << code.toStdString();
            for (auto it = constants.cbegin(); it != constants.cend(); ++it)
                EXPECT_EQ(code.mid(it.key(), it.value().size()), it.value()) << code.toStdString();
        }
        // The bool adds 1 when the family had an article and 0 otherwise.
        familiesUsed += any;
    }
    EXPECT_GE(familiesUsed, 5);

    // Bills: three levels below a pump, two variants of one parent, dated links.
    std::function<int(const QString&)> depth = [&](const QString& code) {
        // The longest chain of links below an article: 0 without components, otherwise one more
        // than its deepest component. A parent with one plain component and one that has
        // components of its own gives 2. The recursion relies on bills without loops, and the
        // lambda is held in a std::function so that it can call itself.
        int d = 0;
        auto rs = p.openRecordset("SELECT TLIEN_FILS FROM TLIEN WHERE TLIEN_PERE = ?", db::RecordsetType::Snapshot, {code});
        for (; !rs->eof(); rs->moveNext()) d = std::max(d, 1 + depth(rs->value(0).toString()));
        return d;
    };
    EXPECT_EQ(depth("POCE010"), 3);
    // COUNT(DISTINCT) passes over nulls, so two actual variant values are needed here.
    EXPECT_GE(p.scalar("SELECT COUNT(DISTINCT TLIEN_VARPERE) FROM TLIEN WHERE TLIEN_PERE = 'POCE010'").toInt(), 2);
    EXPECT_GE(p.scalar("SELECT COUNT(*) FROM TLIEN WHERE TLIEN_FinApplic IS NOT NULL").toInt(), 1);
    EXPECT_GE(p.scalar("SELECT COUNT(*) FROM TLIEN WHERE TLIEN_DebApplic IS NOT NULL").toInt(), 1);
    // Every link joins two articles of the file.
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TLIEN WHERE TLIEN_PERE NOT IN (SELECT TARTI_CODART FROM TARTI) "
                       "OR TLIEN_FILS NOT IN (SELECT TARTI_CODART FROM TARTI)").toInt(), 0);
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TLIEN l JOIN TARTI a ON a.TARTI_CODART = l.TLIEN_PERE "
                       "WHERE a.TARTI_TYPE <> 'F'").toInt(), 0);
}

// Works out each article's stock and reservations along independent routes, article record,
// journal, lots, places and sibling databases, then compares them one article at a time.
TEST(DemoFirm, stock_agrees_with_movements_lots_places_and_reservations) {
    testsupport::TempSuite s(demo());
    db::Database p = s.open(DatabaseKind::Product);
    // The article record splits its stock in two: 8 available and 2 reserved make 10 physical.
    // Movements, lots and places are compared with the 10, since a reservation moves nothing.
    const auto physical = sums(p, "SELECT TARTI_CODART, TARTI_QTEDISP + TARTI_QTERES FROM TARTI");
    const auto reserved = sums(p, "SELECT TARTI_CODART, TARTI_QTERES FROM TARTI");
    // An 'E' movement counts as an entry and any other code as an issue, so 10 in and 4 out leave
    // 6.
    const auto moved = sums(p, "SELECT TMVTS_CODART, CASE TMVTS_CODMVT WHEN 'E' THEN TMVTS_QTE ELSE -TMVTS_QTE END FROM TMVTS");
    const auto lots = sums(p, "SELECT TARTIS_CODART, TARTIS_QTE FROM TARTIS");
    const auto places = sums(p, "SELECT TARTI_LOC_Codart, TARTI_LOC_QTE FROM TARTI_LOC");
    // The lambda is called on the spot, which lets the set be filled row by row and still be
    // const.
    const QSet<QString> lotManaged = [&] {
        QSet<QString> out;
        auto rs = p.openRecordset("SELECT TARTI_CODART FROM TARTI WHERE TARTI_GestLots <> 0", db::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext()) out << rs->value(0).toString();
        return out;
    }();
    EXPECT_GE(lotManaged.size(), 5);

    // Reservations of the siblings: sales lines, reserved job components,
    // materials of open manufacturing orders.
    db::Database sales = s.open(DatabaseKind::Sales);
    db::Database prod = s.open(DatabaseKind::Production);
    // Starts with the sales lines and is not const, because the reservations from the other two
    // sources are added to it below.
    QMap<QString, double> held = sums(sales, "SELECT TAFS_DETAIL_CodArt, TAFS_DETAIL_QTERES FROM TAFS_DETAIL");
    // Only components marked 'R' and materials of orders not closed with 'T' still hold stock. An
    // article reserved in several places gets the total: 2 on a sales line and 3 for an order make
    // 5. An article new to held starts from 0.
    for (const auto& src : {sums(sales, "SELECT TNOM_CodArt, TNOM_QTE FROM TNOM WHERE TNOM_Destocke = 'R'"),
                            sums(prod, "SELECT m.TOFA_MAT_CodArt, m.TOFA_MAT_QTERES FROM TOFA_MAT m JOIN TOFA o "
                                       "ON o.TOFA_NUMOF = m.TOFA_MAT_NUMOF WHERE o.TOFA_EtatCloture <> 'T'")})
        for (auto it = src.cbegin(); it != src.cend(); ++it) held[it.key()] += it.value();

    // Stops here if the catalogue is too small, as the loop below would pass on an empty one.
    ASSERT_GE(physical.size(), 55);
    double totalReserved = 0;
    for (auto it = physical.cbegin(); it != physical.cend(); ++it) {
        const QString& code = it.key();
        SCOPED_TRACE(code.toStdString());
        // Quantities are sums of doubles, so they are compared within a small margin instead of
        // exactly. An article with no movement reads as 0 and must then have no stock.
        EXPECT_NEAR(it.value(), moved.value(code), 1e-6);
        EXPECT_GE(it.value() - reserved.value(code), -1e-9);  // nothing reserved beyond the stock
        EXPECT_NEAR(reserved.value(code), held.value(code), 1e-6);
        EXPECT_NEAR(places.value(code), it.value(), 1e-6);
        // Lots must account for the whole stock of a lot-managed article, and any other article
        // must have no quantity in lots at all.
        if (lotManaged.contains(code)) EXPECT_NEAR(lots.value(code), it.value(), 1e-6);
        else EXPECT_EQ(lots.value(code), 0.0);
        totalReserved += reserved.value(code);
    }
    // Reserved and held would also agree if both were 0 everywhere; this makes sure that there
    // were reservations to compare.
    EXPECT_GT(totalReserved, 0);
    EXPECT_GT(p.scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_QTEDISP = 0").toInt(), 0);  // some shortages to show
}

TEST(DemoFirm, a_year_of_movements_open_orders_tariffs_and_manufacturing_orders) {
    testsupport::TempSuite s(demo());
    db::Database p = s.open(DatabaseKind::Product);
    EXPECT_GE(count(p, "TMVTS"), 1000);
    // The journal has to begin exactly 365 days before the fixed day, on 17 December 2025, and to
    // stop before that day itself.
    EXPECT_EQ(p.scalar("SELECT MIN(TMVTS_DATE) FROM TMVTS").toDate(), kToday.addDays(-365));
    EXPECT_LT(p.scalar("SELECT MAX(TMVTS_DATE) FROM TMVTS").toDate(), kToday);
    // Every article appears in the journal, so no stock figure stands without a movement behind
    // it.
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_CODART NOT IN (SELECT TMVTS_CODART FROM TMVTS)").toInt(), 0);
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_Nature NOT IN (SELECT TNAT_Code FROM TNAT)").toInt(), 0);
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_site1 NOT IN (SELECT TSITE_Code FROM TSITE)").toInt(), 0);
    EXPECT_GE(p.scalar("SELECT COUNT(DISTINCT TMVTS_site1) FROM TMVTS").toInt(), 2);

    db::Database buy = s.open(DatabaseKind::Purchasing);
    // Every bought article has a tariff from a known supplier.
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_TYPE = 'A'").toInt(),
              buy.scalar("SELECT COUNT(DISTINCT TTRF_CODART) FROM TTRF").toInt());
    EXPECT_EQ(buy.scalar("SELECT COUNT(*) FROM TTRF WHERE TTRF_CODFOURN NOT IN (SELECT TFOU_CodFourn FROM TFOU)").toInt(), 0);
    // Open lines, each scheduled in full after today.
    const int open = buy.scalar("SELECT COUNT(*) FROM TCMD_DETAIL WHERE TCMD_DETAIL_SOLDE = 0").toInt();
    // The next check counts mismatches and would find none without open lines, so a minimum is
    // required first.
    EXPECT_GE(open, 10);
    // Schedule quantities are summed by order number alone, which fits orders with a single line.
    // Lines of 5 and 3 under one number, both scheduled, would each be compared with 8 and counted
    // as mismatches.
    EXPECT_EQ(buy.scalar("SELECT COUNT(*) FROM TCMD_DETAIL d WHERE d.TCMD_DETAIL_SOLDE = 0 AND ABS(d.TCMD_DETAIL_QTE - "
                         "(SELECT SUM(e.TCMD_DETAIL_ECH_QteCmde) FROM TCMD_DETAIL_ECH e "
                         "WHERE e.TCMD_DETAIL_ECH_NumCmde = d.TCMD_DETAIL_NumCmde)) > 1e-9").toInt(), 0);
    // If the earliest date lies after the fixed day, all the others do too.
    EXPECT_EQ(buy.scalar("SELECT MIN(TCMD_DETAIL_ECH_DATECH) FROM TCMD_DETAIL_ECH").toDate() > kToday, true);
    // Received lines match the entries of the stock journal.
    EXPECT_EQ(buy.scalar("SELECT COUNT(*) FROM TCMD_DETAIL_BL").toInt(),
              p.scalar("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_Nature = 'AC'").toInt());

    db::Database prod = s.open(DatabaseKind::Production);
    EXPECT_GE(prod.scalar("SELECT COUNT(*) FROM TOFA WHERE TOFA_EtatCloture <> 'T'").toInt(), 5);
    // One 'PR' movement is expected for each closed order, so each is received in a single entry
    // and the open ones have none yet.
    EXPECT_EQ(prod.scalar("SELECT COUNT(*) FROM TOFA WHERE TOFA_EtatCloture = 'T'").toInt(),
              p.scalar("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_Nature = 'PR'").toInt());
    EXPECT_GE(count(prod, "TGAM"), 20);
}

TEST(DemoFirm, same_day_gives_the_same_firm_and_fewer_options_still_agree) {
    // Boils the whole journal down to one number. Multiplying by the movement number makes the
    // order count as well: quantities 2 and 3 at price 1, numbered 1 and 2, give 8, but 7 when
    // swapped.
    auto fingerprint = [](const SuiteOptions& o) {
        testsupport::TempSuite s(o);
        db::Database p = s.open(DatabaseKind::Product);
        return p.scalar("SELECT SUM(TMVTS_NUM * TMVTS_QTE * TMVTS_PU) FROM TMVTS").num();
    };
    // Each call builds a suite of its own in its own folder, so equal results mean that nothing
    // but the options and the day decides the content.
    EXPECT_EQ(fingerprint(demo()), fingerprint(demo()));

    // Without siblings, lots, places or sites: no reservation, no lot, no
    // location row, and the stock still follows the movements.
    SuiteOptions bare = SuiteOptions::noSiblings();
    // noSiblings() chooses the databases; the demo content is asked for separately, and demo()
    // then only adds the day.
    bare.demo = true;
    testsupport::TempSuite s(demo(bare));
    db::Database p = s.open(DatabaseKind::Product);
    EXPECT_GE(count(p, "TARTI"), 55);
    EXPECT_EQ(p.scalar("SELECT SUM(TARTI_QTERES) FROM TARTI").num(), 0.0);
    EXPECT_EQ(count(p, "TARTIS"), 0);
    EXPECT_EQ(count(p, "TARTI_LOC"), 0);
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_LOT <> 0 OR TMVTS_site1 <> ''").toInt(), 0);
    // With the reserved quantities at 0, the available quantity alone is the stock and must equal
    // entries minus issues.
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TARTI a WHERE ABS(a.TARTI_QTEDISP - (SELECT SUM(CASE TMVTS_CODMVT WHEN 'E' "
                       "THEN TMVTS_QTE ELSE -TMVTS_QTE END) FROM TMVTS m WHERE m.TMVTS_CODART = a.TARTI_CODART)) > 1e-6")
                  .toInt(), 0);
}

// Replays the journal in order, checking the references of each movement against the records they
// point to and keeping a running stock for each article.
TEST(DemoFirm, movement_references_follow_the_traceability_conventions_and_stock_never_goes_negative) {
    testsupport::TempSuite s(demo());
    db::Database p = s.open(DatabaseKind::Product);
    db::Database buy = s.open(DatabaseKind::Purchasing);
    db::Database prod = s.open(DatabaseKind::Production);
    db::Database sales = s.open(DatabaseKind::Sales);
    // Collects the first column of a query for the membership tests in the loop.
    auto set = [](db::Database& d, const QString& sql) {
        QSet<QString> out;
        auto rs = d.openRecordset(sql, db::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext()) out << rs->value(0).toString();
        return out;
    };
    const QSet<QString> suppliers = set(buy, "SELECT TFOU_CodFourn FROM TFOU");
    const QSet<QString> deliveryNotes = set(buy, "SELECT TCMD_DETAIL_BL_NumBL FROM TCMD_DETAIL_BL");
    const QSet<QString> closedOrders = set(prod, "SELECT TOFA_NUMOF FROM TOFA WHERE TOFA_EtatCloture = 'T'");
    const QSet<QString> customers = set(sales, "SELECT TCLI_CodCli FROM TCLI");
    const QSet<QString> jobs = set(sales, "SELECT TAFF_NUMAFF FROM TAFF");
    // Inventory movements carry this label from the settings as their first reference. It must not
    // be blank, or movements without a reference would pass for inventories.
    const QString inventory = p.scalar("SELECT TPARA_LIBIMPINV1 FROM TPARA").toString();
    ASSERT_FALSE(inventory.trimmed().isEmpty());

    QMap<QString, double> running;
    QSet<QString> consumingOrders, producingOrders;
    // The running stock depends on this order: by date, then by number for movements of one day.
    // In another order an issue could come ahead of the entry that supplied it.
    auto rs = p.openRecordset("SELECT TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_IMP1, TMVTS_IMP2, TMVTS_Nature "
                              "FROM TMVTS ORDER BY TMVTS_DATE, TMVTS_NUM",
                              db::RecordsetType::Snapshot);
    int checked = 0;
    for (; !rs->eof(); rs->moveNext(), ++checked) {
        const QString code = rs->value(0).toString(), imp1 = rs->value(3).str(), imp2 = rs->value(4).str();
        const QString nature = rs->value(5).toString();
        const bool in = rs->value(1).toString() == "E";
        running[code] += in ? rs->value(2).toDouble() : -rs->value(2).toDouble();
        // An entry of 5 followed by issues of 3 and 2 ends at 0 and passes; an issue of 6 after
        // the same entry stops the test, since the balances after it would mean little. The margin
        // allows for rounding in the sums.
        ASSERT_GE(running[code], -1e-9) << code.toStdString() << " " << imp1.toStdString();
        SCOPED_TRACE((code + " " + nature + " " + imp1).toStdString());
        // TMVTS_Nature decides what the two references mean: the inventory label for IN, a
        // delivery note and a supplier for AC, a closed order for PR, a customer in the second one
        // for VE, a closed order or a job for CO. PR must be an entry, VE and CO issues.
        if (nature == "IN") EXPECT_EQ(imp1, inventory);
        else if (nature == "AC") {
            EXPECT_TRUE(deliveryNotes.contains(imp1));
            EXPECT_TRUE(suppliers.contains(imp2));
        } else if (nature == "PR") {
            EXPECT_TRUE(in);
            EXPECT_TRUE(closedOrders.contains(imp1));
            producingOrders << imp1;
        } else if (nature == "VE") {
            EXPECT_FALSE(in);
            EXPECT_TRUE(customers.contains(imp2));
        } else if (nature == "CO") {
            EXPECT_FALSE(in);
            EXPECT_TRUE(closedOrders.contains(imp1) || jobs.contains(imp1));
            // Components can also go to a job, so only references to orders are kept for the
            // comparison with closedOrders after the loop.
            if (closedOrders.contains(imp1)) consumingOrders << imp1;
        } else {
            // A nature outside the five fails the test but lets the loop go on, so that one run
            // reports them all.
            ADD_FAILURE() << "unexpected nature";
        }
    }
    EXPECT_GT(checked, 1000);
    // Every finished order consumed its components and brought its product in.
    EXPECT_EQ(consumingOrders, closedOrders);
    // Equality works both ways: a closed order without an entry fails, and so does an entry for an
    // order that is not closed.
    EXPECT_EQ(producingOrders, closedOrders);
    // A lot-managed product enters under its lot number, given in the second reference.
    EXPECT_GT(p.scalar("SELECT COUNT(*) FROM TMVTS m JOIN TARTI a ON a.TARTI_CODART = m.TMVTS_CODART "
                       "WHERE m.TMVTS_Nature = 'PR' AND a.TARTI_GestLots <> 0").toInt(), 0);
    // The reference is text and the lot a number, hence the cast: lot 12 must appear as "12".
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM TMVTS m JOIN TARTI a ON a.TARTI_CODART = m.TMVTS_CODART "
                       "WHERE m.TMVTS_Nature = 'PR' AND a.TARTI_GestLots <> 0 AND m.TMVTS_IMP2 <> CAST(m.TMVTS_LOT AS TEXT)")
                  .toInt(), 0);
}
