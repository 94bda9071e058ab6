// The transfer of the reorder suggestions into purchase requests of origin
// "S": quantities in purchase units, the whole-number rule, the account by
// code prefix, the tariff, creations and updates, the closing message, a
// failure that writes nothing, and a read-only profile.

#include "ReplenishmentFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "platform/db/Workspace.h"
#include "replenishment/FSUGREAPPRO.h"
#include "replenishment/SuggestionTransfer.h"
#include "replenishment/Suggestions.h"
#include "services/Achats.h"

#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

using namespace repltest;

namespace {

using Fields = std::vector<std::pair<const char*, db::Value>>;
// Read once, so the dates passed to the transfer and the dates expected from it come from the same
// day even when a test runs over midnight.
const QDate kToday = QDate::currentDate();

// Tests lay down articles with needs(), and where wanted old requests, prefixes and tariffs, then
// call list() and transfer. The order matters: transferSuggestions() takes no list as argument and
// works on what the last Calcul_Suggestions() left behind.
class Transfer : public ReplenishmentTest {
protected:
    void SetUp() override {
        ReplenishmentTest::SetUp();
        start();
        // The same 3 that the direct calls pass to transferSuggestions().
        shell::ParamG.Par_NBRDEC = 3;
    }
    void TearDown() override {
        services::resetAchats();
        ReplenishmentTest::TearDown();
    }
    // A bought article needing `need` stock units (minimum `need`, no stock).
    static void needs(const char* code, double need, const Fields& more = {}) {
        // The two lists run in parallel: the name at position i belongs to the value at position
        // i. Type "A" and a minimum of `need` are the defaults that `more` may replace.
        QStringList names{QStringLiteral("TARTI_CODART"), QStringLiteral("TARTI_TYPE"), QStringLiteral("TARTI_STKMIN")};
        db::Params values{QString::fromUtf8(code), QStringLiteral("A"), need};
        for (const auto& [name, value] : more) {
            const qsizetype at = names.indexOf(QString::fromLatin1(name));
            // A column already in the list gets its value replaced in place, because an INSERT
            // must not name the same column twice.
            if (at >= 0) {
                values[at] = value;
                continue;
            }
            names << QString::fromLatin1(name);
            values.push_back(value);
        }
        // Column names cannot be bound, so they are joined into the text, while the values go
        // through one "?" per name: three defaults and one extra field give "?,?,?,?".
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (%1) VALUES (%2)")
                                    .arg(names.join(QLatin1Char(',')),
                                         QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                                values, db::Exec::FailOnError);
    }
    // The old date and the reference 'ancienne' are marks: after a transfer they tell whether a
    // request was rewritten and which of its fields were kept.
    static void request(const char* code, double qte, const char* origin, QDate asked = QDate(2024, 1, 1)) {
        shell::DB_Achat.execute(QStringLiteral("INSERT INTO TDEM (TDEM_CODART, TDEM_QTE, TDEM_ORI, TDEM_DatDem, TDEM_Ref) "
                                               "VALUES (?, ?, ?, ?, 'ancienne')"),
                                {QString::fromLatin1(code), qte, QString::fromLatin1(origin), db::Value(asked)},
                                db::Exec::FailOnError);
    }
    static void prefix(const char* prefix, const char* account) {
        shell::DB_Achat.execute(QStringLiteral("INSERT INTO TARTI_IMPUT (TARTI_IMPUT_CODART, TARTI_IMPUT_COMPTE) VALUES (?, ?)"),
                                {QString::fromLatin1(prefix), QString::fromLatin1(account)}, db::Exec::FailOnError);
    }
    // Three prices with two limits: with 10 up to 100, 8 up to 500 and 6 beyond, a quantity of 101
    // is priced 8. The delay is counted in days.
    static void tariff(const char* code, const char* supplier, double p1, double max1, double p2, double max2, double p3,
                       int delay) {
        // The code is bound twice, the second time to build the supplier's reference, so T1 gets
        // "REF-T1". The order of the nine values must follow the placeholders.
        shell::DB_Achat.execute(
            QStringLiteral("INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_Reffourn, TTRF_PUnit, TTRF_maxtranche1, "
                           "TTRF_Punit2, TTRF_maxtranche2, TTRF_Punit3, TTRF_DELAI) VALUES (?, ?, 'REF-' || ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(code), QString::fromLatin1(supplier), QString::fromLatin1(code), p1, max1, p2, max2, p3,
             delay},
            db::Exec::FailOnError);
    }
    // The list made with trigger 2, target "Stock mini", no deduction.
    void list() {
        replenishment::SuggestionChoices c;
        c.seuil = 2;
        c.result = 0;
        QString libelle;
        // A failed ASSERT leaves this helper alone, not the calling test, which would go on with
        // no list made.
        ASSERT_TRUE(Calcul_Suggestions(c, libelle));
    }
    // The "S" requests as code=quantity@price, in code order.
    static QStringList requests(const char* origin = "S") {
        // Several requests for one article appear in the order they were written, thanks to rowid,
        // so the text also shows which of them an update touched.
        QStringList out;
        for (const auto& r : shell::DB_Achat.rows(
                 QStringLiteral("SELECT TDEM_CODART, TDEM_QTE, TDEM_Pun FROM TDEM WHERE TDEM_ORI = ? ORDER BY TDEM_CODART, rowid"),
                 {QString::fromLatin1(origin)}))
            out << r[0].str() + QLatin1Char('=') + QString::number(r[1].num()) + QLatin1Char('@') +
                       QString::number(r[2].num());
        return out;
    }
    // Reads the oldest written "S" request of the article. The field name is placed in the SQL as
    // it stands, so it must be a real column of TDEM.
    static db::Value requestField(const char* code, const char* field) {
        return shell::DB_Achat.scalar(
            QStringLiteral("SELECT %1 FROM TDEM WHERE TDEM_CODART = ? AND TDEM_ORI = 'S' ORDER BY rowid LIMIT 1")
                .arg(QLatin1String(field)),
            {QString::fromLatin1(code)});
    }
};

}  // namespace

TEST_F(Transfer, the_account_is_that_of_the_first_prefix_of_the_code) {
    prefix("A", "601100");
    prefix("AB", "601200");
    prefix("B", "601300");
    // Both "A" and "AB" fit this code, and the longer, more precise prefix does not win.
    EXPECT_EQ(replenishment::accountOf(QStringLiteral("AB12")), QStringLiteral("601100"));
    // No prefix fits, so the default account 601000 is returned.
    EXPECT_EQ(replenishment::accountOf(QStringLiteral("C1")), QStringLiteral("601000"));
    EXPECT_EQ(replenishment::accountOf(QStringLiteral("0X")), QStringLiteral("601000"));
    // Upper and lower case are not told apart: "b7" finds prefix "B".
    EXPECT_EQ(replenishment::accountOf(QStringLiteral("b7")), QStringLiteral("601300"));
}

TEST_F(Transfer, creates_and_updates_the_requests_of_origin_s) {
    needs("Q1", 25, {{"TARTI_UNACH_COEF", 12.0}});                            // 2.083
    // The whole-number rule rounds to the nearest, it does not round up: 25 / 12 = 2.083 gives 2.
    needs("Q2", 25, {{"TARTI_UNACH_COEF", 12.0}, {"TARTI_QteEnt", true}});    // 2
    // 30 / 12 is exactly 2.5, the tie case, which must go up to 3; rounding ties to the even
    // number would give 2.
    needs("Q3", 30, {{"TARTI_UNACH_COEF", 12.0}, {"TARTI_QteEnt", true}, {"TARTI_InitOper", "JD"},
                     {"TARTI_Site", "01"}, {"TARTI_DL", 9}});                  // 2.5 -> 3
    // A coefficient of 0 would otherwise be a division by zero; the 5 stock units stay 5 purchase
    // units.
    needs("Q4", 5, {{"TARTI_UNACH_COEF", 0.0}});                              // coefficient 0 counts 1
    // The unrounded 2.6 differs from the 3 already requested, so the request counts as updated
    // although 3 is written over 3.
    needs("U1", 26, {{"TARTI_UNACH_COEF", 10.0}, {"TARTI_QteEnt", true}});    // 2.6 -> 3 over an old 3
    request("U1", 3, "S");
    needs("U2", 40, {{"TARTI_UNACH_COEF", 10.0}});                            // 4, as requested: untouched
    request("U2", 4, "S");
    needs("U3", 7);                                                            // the first "S" request written is updated
    // Written first but dated later than the next one, so the test separates the order of writing
    // from the order of dates.
    request("U3", 1, "S", QDate(2024, 5, 1));
    request("U3", 2, "S", QDate(2023, 5, 1));
    request("U3", 9, "M");                                                     // another origin: ignored
    needs("T1", 101, {{"TARTI_FOURN", "F1"}});                                // tariff breaks
    // The need of 101 lies just past the first limit of 100, so the second price applies.
    tariff("T1", "F1", 10, 100, 8, 500, 6, 12);
    // F2 has no tariff row, so the price falls back to 4.5 and the delivery date to 6 days.
    needs("T2", 20, {{"TARTI_FOURN", "F2"}, {"TARTI_PMP", 4.5}, {"TARTI_DL", 6}});  // no tariff: PMP and lead time
    prefix("Q", "602000");
    list();

    const replenishment::TransferOutcome out = replenishment::transferSuggestions(kToday, 3);
    // Q1 to Q4, T1 and T2 had no "S" request before.
    EXPECT_EQ(out.creations, 6);
    // U1 and U3; U2 already asks for 4 and is not counted.
    EXPECT_EQ(out.updates, 2);
    // U3 keeps its second request at 2, since one request per article is updated and the others
    // are left alone.
    EXPECT_EQ(requests(), QStringList({"Q1=2.083@0", "Q2=2@0", "Q3=3@0", "Q4=5@0", "T1=101@8", "T2=20@4.5", "U1=3@0",
                                       "U2=4@0", "U3=7@0", "U3=2@0"}));
    EXPECT_EQ(requests("M"), QStringList({"U3=9@0"}));
    EXPECT_EQ(requestField("Q3", "TDEM_Initoper").str(), "JD");
    EXPECT_EQ(requestField("Q3", "TDEM_Site").str(), "01");
    EXPECT_EQ(requestField("Q3", "TDEM_Imput").str(), "602000");
    // No prefix fits "T1", so the default account is used, while the Q articles take 602000.
    EXPECT_EQ(requestField("T1", "TDEM_Imput").str(), "601000");
    EXPECT_EQ(requestField("Q3", "TDEM_DatLivrSouh").toDate(), kToday.addDays(9));
    // T1 gives no lead time of its own; the 12 days come from its tariff.
    EXPECT_EQ(requestField("T1", "TDEM_DatLivrSouh").toDate(), kToday.addDays(12));
    EXPECT_EQ(requestField("T1", "TDEM_Ref").str(), "REF-T1");
    EXPECT_EQ(requestField("T2", "TDEM_DatLivrSouh").toDate(), kToday.addDays(6));
    EXPECT_EQ(requestField("U1", "TDEM_Ref").str(), "ancienne");  // an update keeps the rest
    // An update moves the request date to the day of the transfer.
    EXPECT_EQ(requestField("U1", "TDEM_DatDem").toDate(), kToday);
    // An equal quantity leaves the whole request alone, its date included.
    EXPECT_EQ(requestField("U2", "TDEM_DatDem").toDate(), QDate(2024, 1, 1));

    EXPECT_EQ(replenishment::transferMessage(out),
              QStringLiteral("Traitement terminé.\n\r6 création(s) effectuée(s)\n\r2 actualisation(s) effectuée(s)"));
    // A second transfer: the quantities are compared before the whole-number
    // rule, so the three whole-quantity requests are written again.
    const replenishment::TransferOutcome again = replenishment::transferSuggestions(kToday, 3);
    // Q2 compares 2.083 with 2, Q3 2.5 with 3 and U1 2.6 with 3. Q1 counts as equal, so the
    // comparison is made at three decimals and not on the raw 25 / 12. With no creation, the
    // creation line is left out.
    EXPECT_EQ(replenishment::transferMessage(again), QStringLiteral("Traitement terminé.\n\r3 actualisation(s) effectuée(s)"));
    // An empty outcome stands for zero creations and zero updates, which has its own sentence.
    EXPECT_EQ(replenishment::transferMessage({}),
              QStringLiteral("Traitement terminé.\n\rAucune mise à jour des DA n'a été nécessaire"));
}

// An article deleted after the list was made is skipped; the others go.
TEST_F(Transfer, an_article_deleted_since_the_list_gets_no_request) {
    needs("D1", 5);
    needs("D2", 6);
    list();
    // Must come after list(), so that D1 is still in the list while its article is gone.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'D1'"), {}, db::Exec::FailOnError);
    const replenishment::TransferOutcome out = replenishment::transferSuggestions(kToday, 3);
    EXPECT_EQ(out.creations, 1);
    EXPECT_EQ(out.updates, 0);
    EXPECT_EQ(requests(), QStringList({"D2=6@0"}));
}

// Another workstation transfers the same list at the same moment: each
// article gets one request, created by one of the two transfers, the other
// finding it written and equal.
TEST_F(Transfer, two_workstations_transferring_at_once_create_each_request_once) {
    // Enough articles for the two transfers to have a good chance of overlapping.
    constexpr int kArticles = 300;
    // Zero padding gives codes of one length, W000 to W299. The temporary byte array lives until
    // the end of the statement, long enough for the pointer taken from it.
    for (int a = 0; a < kArticles; ++a) needs(QStringLiteral("W%1").arg(a, 3, 10, QLatin1Char('0')).toLatin1().constData(), 5);
    list();
    db::setDefaultBusyTimeout(shell::kBusyWaitMs);  // as the program's start does
    // The two connections are already open, so they are given the waiting time directly, besides
    // the default above.
    shell::DB_Stock.setBusyTimeout(shell::kBusyWaitMs);
    shell::DB_Achat.setBusyTimeout(shell::kBusyWaitMs);
    for (int round = 0; round < 3; ++round) {
        // The list stays as made; emptying the requests lets each round start with all 300 still
        // to create.
        shell::DB_Achat.execute(QStringLiteral("DELETE FROM TDEM"), {}, db::Exec::FailOnError);
        QProcess peer;
        // The peer takes the paths by position: product, work, then purchasing database.
        peer.start(QStringLiteral(TRANSFER_PEER), {shell::DB_Stock.path(), shell::DB_Local.path(), shell::DB_Achat.path()});
        ASSERT_TRUE(peer.waitForStarted());
        while (!peer.canReadLine() && peer.state() != QProcess::NotRunning) peer.waitForReadyRead(50);
        // The peer says "ready" once its three databases are open and just before it transfers, so
        // starting ours now makes the two run together. An early exit of the peer ends the wait
        // above and fails here with its error text.
        ASSERT_EQ(peer.readLine().trimmed(), QByteArray("ready")) << peer.readAllStandardError().toStdString();
        const replenishment::TransferOutcome mine = replenishment::transferSuggestions(kToday, 3);
        ASSERT_TRUE(peer.waitForFinished(60000));
        ASSERT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
        // The "ready" line has been read already, so what is left is the two counts, such as "140
        // 0".
        const QList<QByteArray> theirs = peer.readAll().simplified().split(' ');
        ASSERT_EQ(theirs.size(), 2);
        // A request created by both sides would push the sum above 300, a lost one would leave it
        // below.
        EXPECT_EQ(mine.creations + theirs[0].toInt(), kArticles) << "round " << round;
        // The side that comes second finds an equal quantity, which is no update.
        EXPECT_EQ(mine.updates + theirs[1].toInt(), 0) << "round " << round;
        EXPECT_EQ(shell::DB_Achat.scalar(QStringLiteral("SELECT COUNT(*) FROM TDEM WHERE TDEM_ORI = 'S'")).toInt(), kArticles);
        // Together with the count above, as many distinct codes as requests means no article was
        // written twice.
        EXPECT_EQ(shell::DB_Achat.scalar(QStringLiteral("SELECT COUNT(DISTINCT TDEM_CODART) FROM TDEM")).toInt(), kArticles);
    }
}

TEST_F(Transfer, a_failure_on_the_third_request_writes_nothing) {
    for (const char* c : {"A1", "A2", "A3", "A4"}) needs(c, 5);
    list();
    // In SQLite, RAISE(ABORT) undoes the failing statement but leaves earlier ones of the
    // transaction in place. Finding no request for A1 and A2 therefore shows that the transfer
    // itself rolls back.
    shell::DB_Achat.execute(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON TDEM WHEN new.TDEM_CODART = 'A3' "
                                           "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    EXPECT_ANY_THROW(replenishment::transferSuggestions(kToday, 3));
    EXPECT_EQ(requests(), QStringList());

    // Through the window: the failure is told, after the confirmation.
    auto& f = show<replenishment::FSUGREAPPRO>();
    // The same trigger and target as list(), so the window works with the four articles too.
    ctl<QRadioButton>(f, "BXO_Seuil", 2)->setChecked(true);
    ctl<QRadioButton>(f, "BXO_Result", 0)->setChecked(true);
    // One answer for the confirmation and one for the failure message.
    script->answer(ui::vbOK).answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_TransDEM"));
    settle();
    // Stops here if a message is lacking, as the lines below index both.
    ASSERT_EQ(script->texts().size(), 2);
    EXPECT_TRUE(script->texts()[0].endsWith(QStringLiteral("réactualisées\r\rCONFIRMATION ?")));
    EXPECT_TRUE(script->texts()[1].startsWith(QStringLiteral("Aucune demande d'achat n'a été écrite : ")));
    EXPECT_EQ(requests(), QStringList());

    // Once the purchasing database takes them, the closing message counts them.
    shell::DB_Achat.execute(QStringLiteral("DROP TRIGGER refus"));
    // A fresh script begins with no recorded texts, so index 1 is again the message after the
    // confirmation.
    newScript();
    script->answer(ui::vbOK).answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_TransDEM"));
    settle();
    // The creation line carries its own line end, which stays when no update line follows.
    // value(1) yields an empty string instead of failing if the message never came.
    EXPECT_EQ(script->texts().value(1), QStringLiteral("Traitement terminé.\n\r4 création(s) effectuée(s)\n\r"));
    EXPECT_EQ(requests().size(), 4);
}

TEST_F(Transfer, a_read_only_profile_transfers_nothing) {
    needs("A1", 5);
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                             accessctl::menuEntries(*menu));
    // Must precede applyMenuRights(), which is to find the reduced access already stored for this
    // one menu entry.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = 'M_SUGREAPPRO'"),
                            {int(accessctl::kAccesLecture)});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    // The menu opens the window by its name, so the name needs an opener before the click.
    shell::registerWindowOpener(QStringLiteral("FSUGREAPPRO"),
                                []() -> ui::Form& { return ui::form<replenishment::FSUGREAPPRO>(); });
    // Without this flag, a window that never opened would skip the checks below and the test would
    // still pass.
    bool driven = false;
    // Registered before the menu click, because the modal window holds that click until it is
    // closed.
    script->onModal(QStringLiteral("FSUGREAPPRO"), [&](ui::Form& f) {
        driven = true;
        EXPECT_TRUE(f.readOnly());
        EXPECT_FALSE(ctl<QPushButton>(f, "Cmd_TransDEM")->isEnabled());
        // Printing changes no data and stays allowed.
        EXPECT_TRUE(ctl<QPushButton>(f, "Cmd_Imprimer", 0)->isEnabled());
        // A click on the disabled button must have no effect, not even the confirmation; no answer
        // is prepared for one.
        f.click(QStringLiteral("Cmd_TransDEM"));
        // Closes the window, which lets the menu click return.
        f.click(QStringLiteral("Cmd_Quitter"));
    });
    menu->click(QStringLiteral("M_SUGREAPPRO"), 3400);
    settle();
    EXPECT_TRUE(driven);
    EXPECT_EQ(requests(), QStringList());
    EXPECT_TRUE(script->texts().isEmpty());
}
