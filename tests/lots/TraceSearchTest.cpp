// The traceability searches run without their windows on movements written
// as a firm enters them: the queue of orders and its walk, the partner
// names, the downward search by delivery, by finished-product lot and by
// job, the upward search, and loops in the orders' data.

#include "TraceFixture.h"

#include "lots/DownwardTrace.h"
#include "lots/TraceWork.h"
#include "lots/UpwardTrace.h"
#include "platform/db/Workspace.h"

#include <QProcess>

using namespace tracetest;

namespace {

const QString kNoMaterial = QStringLiteral("Aucune matière trouvée avec ces éléments");
const QString kIncoherence = QStringLiteral("Attention : incohérence entre les mouvements et la fiche de l'article : ");

class TraceSearchTest : public TraceTest {
protected:
    void SetUp() override {
        TraceTest::SetUp();
        start();
    }

    static lots::TraceOutcome down(const lots::DownwardInput& in, bool purchasing = false) {
        return lots::traceDownward(in, {shell::DB_Stock, shell::DB_Local, QStringLiteral("INVENTAIRE"),
                                        purchasing ? &shell::DB_Achat : nullptr});
    }
    static lots::TraceOutcome byDelivery(const QString& bl, const QString& codart) { return down({.mode = 0, .bl = bl, .codart = codart}); }
    static lots::TraceOutcome byLot(const QString& lot) { return down({.mode = 1, .lotpf = lot}); }
    static lots::TraceOutcome up(const lots::UpwardInput& in) { return lots::traceUpward(in, shell::DB_Stock, shell::DB_Local); }
};

TEST_F(TraceSearchTest, the_queue_is_walked_first_in_first_out_while_it_grows_repeats_kept_and_loops_ended) {
    lots::TraceWork work(shell::DB_Local);
    db::Transaction tx;
    work.reset();
    QStringList examined;
    work.walk([&](const QString& n, int) { examined << n; });
    EXPECT_TRUE(examined.isEmpty());  // an empty queue examines nothing

    // A leads to B and C, both lead to D, and D back to A and to B.
    const QHash<QString, QStringList> leadsTo = {{"A", {"B", "C"}}, {"B", {"D"}}, {"C", {"D"}}, {"D", {"A", "B", "E"}}};
    work.appendOrder(QStringLiteral("A"));
    work.walk([&](const QString& n, int at) {
        examined << n;
        for (const QString& next : leadsTo.value(n)) work.appendOrder(next, at);
    });
    tx.commit();
    // D is examined once per path. From the D reached through B, neither A nor
    // B comes again; from the one reached through C, B does (it is not on that
    // path), and that B does not lead to D again.
    EXPECT_EQ(examined, QStringList({"A", "B", "C", "D", "D", "E", "B", "E"}));
    EXPECT_EQ(queue(), examined);
    EXPECT_EQ(work.current(), lots::TraceWork::kNoOrder);
}

TEST_F(TraceSearchTest, the_naming_pass_gives_the_name_the_code_when_unknown_and_nothing_for_a_null_code) {
    supplier(QStringLiteral("F01"), QStringLiteral("Aciers du Rhône"));
    shell::DB_Achat.execute(QStringLiteral("INSERT INTO TFOU (TFOU_CodFourn) VALUES ('F02')"));  // no name
    db::Transaction tx;
    lots::TraceWork work(shell::DB_Local);
    work.reset();
    for (const QString& code : {QStringLiteral("F01"), QStringLiteral("f01"), QStringLiteral("F02"), QStringLiteral("F99"), QString()}) {
        lots::TraceRow row;
        row.Codart = QStringLiteral("MAT");
        if (!code.isEmpty()) row.FOURCLI = code;
        work.appendRow(row);
    }
    lots::namePartners(shell::DB_Local, lots::suppliers());
    tx.commit();
    EXPECT_EQ(rows(), QStringList({"MAT|~|F01|Aciers du Rhône|~|~|~", "MAT|~|f01|Aciers du Rhône|~|~|~",
                                   "MAT|~|F02||~|~|~", "MAT|~|F99|F99|~|~|~", "MAT|~|~||~|~|~"}));
}

TEST_F(TraceSearchTest, downward_by_delivery_and_by_lot_follow_made_components_through_their_orders) {
    downwardFirm();
    // Two exit lines of PF1 on BL1: order 10001 twice, and its component's order twice.
    lots::TraceOutcome out = byDelivery(QStringLiteral("BL1"), QStringLiteral("PF1"));
    EXPECT_EQ(out.messages, QStringList());
    EXPECT_EQ(out.rows, 6);
    const QStringList fromTop = {"MAT1|BLF1|F01|~|1|10|10001", "MAT3|INVENT|~|~|1|1|10001"};
    const QString fromComponent = "MAT2|BLF2|F02|~|1|4|10002";
    EXPECT_EQ(rows(), fromTop + fromTop + QStringList({fromComponent, fromComponent}));
    EXPECT_EQ(queue(), QStringList({"10001", "10001", "10002", "10002"}));

    out = byLot(QStringLiteral("PF-A"));
    EXPECT_EQ(out.rows, 3);
    EXPECT_EQ(rows(), fromTop + QStringList({fromComponent}));
}

TEST_F(TraceSearchTest, downward_messages_and_edge_cases) {
    downwardFirm();
    // Entry of PF2 with a long order reference: mode 0 cuts it to six characters, mode 1 takes it whole.
    article(QStringLiteral("PF2"), "F");
    mv("MAT1", "S", 7, "200001", "", 1, 5);
    mv("PF2", "E", 1, "200001-X", "PF-B", 1, 5);
    mv("PF2", "S", 1, "BL2", "C02", 1, 6);
    // Order 10003 consumes a lot of an article gone from the file.
    article(QStringLiteral("PF3"), "F");
    mv("GHOST", "E", 9, "BLG", "F01", 1);
    mv("GHOST", "S", 1, "10003", "", 1, 7);
    mv("MAT1", "S", 1, "10003", "", 1, 7);
    mv("PF3", "E", 1, "10003", "PF-C", 1, 7);
    // A finished-product lot with a quote in it.
    article(QStringLiteral("PF4"), "F");
    mv("MAT2", "S", 2, "10004", "", 1, 8);
    mv("PF4", "E", 1, "10004", "PF'Q", 1, 8);

    struct Case {
        lots::DownwardInput in;
        QStringList messages;
        QStringList rows;
    };
    const Case cases[] = {
        {{.mode = 0, .bl = "BLX", .codart = "PF1"}, {"Ce n° de BL n'existe pas", kNoMaterial}, {}},
        {{.mode = 0, .bl = "bl1", .codart = "PF1"}, {kNoMaterial}, {}},          // found by the index, ends the exact walk
        {{.mode = 0, .bl = "BL1", .codart = "MAT9"}, {kNoMaterial}, {}},         // no exit of that article
        {{.mode = 0, .bl = "BL1", .codart = "OTHER"}, {kNoMaterial}, {}},        // its lot has no entry
        {{.mode = 1, .lotpf = "PF-Z"}, {"Ce n° de lot de produit fini n'existe pas", kNoMaterial}, {}},
        {{.mode = 0, .bl = "BL2", .codart = "PF2"}, {}, {"MAT1|BLF1|F01|~|1|7|200001"}},
        {{.mode = 1, .lotpf = "PF-B"}, {}, {}},                                  // order 200001-X consumed nothing
        {{.mode = 1, .lotpf = "PF-C"}, {kIncoherence + "GHOST"}, {"MAT1|BLF1|F01|~|1|1|10003"}},
        {{.mode = 1, .lotpf = "PF'Q"}, {}, {"MAT2|BLF2|F02|~|1|2|10004"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.in.bl + c.in.lotpf).toStdString());
        const lots::TraceOutcome out = down(c.in);
        EXPECT_FALSE(out.failed());
        EXPECT_EQ(out.messages, c.messages);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(out.rows, c.rows.size());
    }
}

TEST_F(TraceSearchTest, an_order_consuming_its_own_product_directly_or_through_another_order_ends) {
    for (const char* a : {"SF2", "SF3", "SF4"}) article(QString::fromLatin1(a), "F");
    article(QStringLiteral("MAT1"), "A");
    article(QStringLiteral("MAT2"), "A");
    mv("MAT1", "E", 100, "BLF1", "F01", 1);
    mv("MAT2", "E", 100, "BLF2", "F02", 1);
    // 30001 makes SF2 lot 1 and consumes it itself.
    mv("SF2", "E", 5, "30001", "CY-1", 1);
    mv("SF2", "S", 1, "30001", "", 1);
    mv("MAT1", "S", 3, "30001", "", 1);
    // 30002 makes SF3 from SF4, which 30003 makes from SF3 and MAT2.
    mv("SF3", "E", 5, "30002", "CY-2", 1);
    mv("SF4", "E", 5, "30003", "", 1);
    mv("SF4", "S", 1, "30002", "", 1);
    mv("SF3", "S", 1, "30003", "", 1);
    mv("MAT2", "S", 2, "30003", "", 1);

    EXPECT_EQ(byLot(QStringLiteral("CY-1")).rows, 1);
    EXPECT_EQ(rows(), QStringList({"MAT1|BLF1|F01|~|1|3|30001"}));
    EXPECT_EQ(byLot(QStringLiteral("CY-2")).rows, 1);
    EXPECT_EQ(rows(), QStringList({"MAT2|BLF2|F02|~|1|2|30003"}));
    EXPECT_EQ(queue(), QStringList({"30002", "30003"}));

    // Upward the same loops end too.
    mv("SF2", "S", 1, "BL960", "C01", 1);
    EXPECT_EQ(up({.bl = "BLF1", .codart = "MAT1"}).rows, 1);
    EXPECT_EQ(rows(), QStringList({"SF2|BL960|C01|~|1|5|30001"}));
}

TEST_F(TraceSearchTest, downward_by_job_lists_each_exit_with_its_origin_and_the_receipts_of_the_jobs_orders) {
    downwardFirm();
    article(QStringLiteral("MAT4"), "A");
    mv("MAT3", "E", 3, "INVENTAIRE", "", 2);  // inventory first, then a cancelled receipt, then the supplier's
    mv("MAT3", "E", -2, "BLF3X", "F03", 2);
    mv("MAT3", "E", 5, "BLF3B", "F03", 2, 2);
    mv("MAT4", "E", 4, "INVENTAIRE", "", 1);
    mv("MAT3", "S", 2, "AF1", "", 2, 9);
    mv("MAT4", "S", 1, "AF1", "", 1, 9);
    mv("PF1", "S", 1, "AF1", "", 1, 9);      // a made article: its entry is the origin, no components
    mv("GHOST2", "S", 1, "AF1", "", 0, 9);   // gone from the file: listed without a label
    mv("MAT3", "S", 9, "af1", "", 2, 9);     // another letter case: not the job's
    db::Database& buy = shell::DB_Achat;
    buy.execute(QStringLiteral("INSERT INTO TCMD (TCMD_NumCmde, TCMD_CODFOURN, TCMD_NUMAFF) VALUES ('C1', 'F05', 'AF1'), "
                               "('C2', 'F06', 'AF2')"));
    buy.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_RefFourn, "
                               "TCMD_DETAIL_LIBART) VALUES ('C1', 'MAT9', 'REF9', 'Moteur'), ('C2', 'MAT9', 'REF9', 'Moteur')"));
    buy.execute(QStringLiteral("INSERT INTO TCMD_DETAIL_BL (TCMD_DETAIL_BL_NumCmde, TCMD_DETAIL_BL_RefFourn, "
                               "TCMD_DETAIL_BL_Codart, TCMD_DETAIL_BL_NumBL, TCMD_DETAIL_BL_QTE, TCMD_DETAIL_BL_IDLOT) VALUES "
                               "('C1', 'REF9', 'MAT9', 'BLF9', 1, ''), ('C1', 'REF9', 'MAT9', 'BLF9', 1, 'S/N 77'), "
                               "('C1', 'REFX', 'MATX', 'BLF9', 2, NULL), ('C2', 'REF9', 'MAT9', 'BLF8', 1, '')"));
    const QStringList stock = {"MAT3|BLF3B|F03|~|2|2|AF1", "MAT4|||~|1|1|AF1", "PF1|10001|PF-A|~|1|1|AF1", "GHOST2|||~|0|1|AF1"};
    const QString noLabel = QStringLiteral("Cmd_Imprimer : ") + db::Error::make(db::err::NoCurrentRecord).description();

    lots::TraceOutcome out = down({.mode = 2, .job = "AF1"}, true);
    EXPECT_EQ(out.messages, QStringList({noLabel}));
    EXPECT_EQ(rows(), stock + QStringList({"REF9|BLF9|F05|~|~|1|~", "REF9|S/N 77|F05|~|~|1|~", "REFX|BLF9|F05|~|~|2|~"}));
    const auto labels = shell::DB_Local.rows(QStringLiteral("SELECT libart FROM TMP_IMP_TRACE ORDER BY rowid"));
    EXPECT_EQ(labels[0][0].str(), QStringLiteral("Libellé MAT3"));
    EXPECT_TRUE(labels[3][0].isNull());
    EXPECT_EQ(labels[4][0].str(), QStringLiteral("Moteur"));
    EXPECT_TRUE(labels[6][0].isNull());  // a receipt line without its order line

    // Without the purchasing database only the stock exits are listed; a job with nothing gives nothing.
    out = down({.mode = 2, .job = "AF1"});
    EXPECT_EQ(rows(), stock);
    out = down({.mode = 2, .job = "AF9"}, true);
    EXPECT_EQ(out.messages, QStringList());
    EXPECT_EQ(out.rows, 0);
}

TEST_F(TraceSearchTest, an_exit_is_a_consumption_when_its_reference_has_five_characters_the_first_before_A) {
    const std::pair<const char*, bool> cases[] = {{"12345", true},  {"A1234", false}, {"1234", false}, {"123456", false},
                                                  {"1234 ", false}, {" A1234", true}, {"", false},     {"-1234", true}};
    for (const auto& [reference, order] : cases) EXPECT_EQ(lots::isOrderReference(QString::fromLatin1(reference)), order) << reference;
}

TEST_F(TraceSearchTest, upward_follows_receipts_to_deliveries_through_the_orders) {
    upwardFirm();

    const QStringList lot1 = {"MATU|BL900|C01|~|1|100|", "PFU|BL900|C01|~|7|8|12345", "PFU|BL901|C02|~|7|8|12345"};
    struct Case {
        lots::UpwardInput in;
        QStringList messages;
        QStringList rows;
    };
    const Case cases[] = {
        // First phase then the queue, the order queued twice.
        {{.fourn = "F01", .bl = "BLF5", .codart = "MATU"}, {}, {lot1[0], lot1[1], lot1[2], lot1[1], lot1[2]}},
        {{.bl = "BLF5", .codart = "MATU"},
         {},
         {lot1[0], "MATU|BL902|C03|~|2|60|", lot1[1], lot1[2], lot1[1], lot1[2]}},
        {{.bl = "BLF6", .codart = "MATW"}, {}, {"PFA|BL951|C02|~|1|5|22222", "PFB|BL950|C01|~|1|2|33333"}},
        {{.idLot = "LOTM1"}, {kIncoherence + "GHOST"}, {"MATV|BL904|C05|~|3|9|"}},
        {{.bl = "NOPE", .codart = "MATU"}, {"Ce BL (ou n° lot matière) est inconnu"}, {}},
        {{.bl = "blf5", .codart = "MATU"}, {}, {}},   // found by the index, no exact source entry
        {{.bl = "BL900", .codart = "PFU"}, {}, {}},   // only exits carry it
        {{.fourn = "F09", .bl = "BLF5", .codart = "MATU"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.in.bl + c.in.idLot + "/" + c.in.fourn).toStdString());
        const lots::TraceOutcome out = up(c.in);
        EXPECT_FALSE(out.failed());
        EXPECT_EQ(out.messages, c.messages);
        EXPECT_EQ(rows(), c.rows);
    }
}

// Another workstation posts entries while both searches run again and
// again: every search goes through with the same rows, and the other
// workstation has nothing refused and no message.
TEST_F(TraceSearchTest, both_searches_run_while_another_workstation_posts_entries) {
    downwardFirm();
    upwardFirm();
    for (int a = 0; a < 10; ++a) article(QStringLiteral("C%1").arg(a), "A");
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 100 WHERE TARTI_CODART LIKE 'C_'"));
    db::setDefaultBusyTimeout(shell::kBusyWaitMs);  // as the program's start does
    shell::DB_Stock.setBusyTimeout(shell::kBusyWaitMs);
    shell::DB_Local.setBusyTimeout(shell::kBusyWaitMs);
    QProcess peer;
    peer.start(QStringLiteral(STOCK_PEER), {shell::Path_Stock + shell::Nom_Base_Stock, QStringLiteral("1"), QStringLiteral("300")});
    ASSERT_TRUE(peer.waitForStarted());
    int searches = 0;
    while (peer.state() != QProcess::NotRunning || searches == 0) {
        const lots::TraceOutcome down = byDelivery(QStringLiteral("BL1"), QStringLiteral("PF1"));
        ASSERT_FALSE(down.failed()) << down.failure.toStdString();
        ASSERT_EQ(down.rows, 6);
        const lots::TraceOutcome upward = up({.bl = "BLF5", .codart = "MATU"});
        ASSERT_FALSE(upward.failed()) << upward.failure.toStdString();
        ASSERT_EQ(upward.rows, 6);
        ++searches;
        peer.waitForFinished(10);
    }
    ASSERT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    const QStringList words = QString::fromLocal8Bit(peer.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    ASSERT_EQ(words.size(), 12) << words.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(words.mid(10), QStringList({"0", "0"})) << peer.readAllStandardError().left(2000).toStdString();
    EXPECT_GT(searches, 1);
}

}  // namespace
