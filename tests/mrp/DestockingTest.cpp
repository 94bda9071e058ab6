// The stock exits of a gross requirement list: every row posted with the
// reference and today's date, or none; the questions that end the click;
// refusals of the engine in either pass; a read-only profile.

#include "MrpFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "platform/db/Error.h"
#include "stock/LotsChoix.h"
#include "stock/MvtParams.h"

#include <QProcess>

using namespace mrptest;

namespace {

// Reads the quantity stored in the product database rather than one displayed in a window, so a
// check sees what a click really wrote.
double dispo(const char* code) {
    return shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = ?"), {QString::fromLatin1(code)})
        .num();
}

// Gives one line for each movement of code 'S', such as "A 12 [OF123][ ] today". Ordering by rowid
// keeps the rows in the order they were posted, which lets the tests compare by position. Today's
// date is turned into a word so that the expected strings hold on whatever day the tests run.
QStringList exits() {
    QStringList out;
    for (const auto& r : shell::DB_Stock.rows(QStringLiteral(
             "SELECT TMVTS_CODART, TMVTS_QTE, TMVTS_IMP1, TMVTS_IMP2, TMVTS_DATE FROM TMVTS WHERE TMVTS_CODMVT = 'S' ORDER BY rowid")))
        out << QStringLiteral("%1 %2 [%3][%4] %5")
                   .arg(r[0].str())
                   .arg(r[1].num())
                   .arg(r[2].str(), r[3].str())
                   .arg(r[4].toDate() == QDate::currentDate() ? QStringLiteral("today") : r[4].toDate().toString());
    return out;
}

// Fixture for the clicks on the stock exit button. list() opens the window and computes its rows;
// destock() then acts on that same window, so a test has to call list() first.
class DestockTest : public MrpTest {
public:
    // Null until list() has run. It points at the window that openGross() hands back and is not
    // deleted here.
    mrp::FBESB* window = nullptr;

    // P needs 12 A and 3.5 B; A holds 20, B `stockB`; the gross list computed.
    void list(double stockB, const suite::SuiteOptions& options = {}) {
        start(options);
        made(QStringLiteral("P"));
        bought(QStringLiteral("A"), 20);
        bought(QStringLiteral("B"), stockB);
        link(QStringLiteral("P"), QStringLiteral("A"), 12.0);
        link(QStringLiteral("P"), QStringLiteral("B"), 3.5);
        window = &openGross();
        ctl<QLineEdit>(*window, "CTX_DateRef")->setText(kDate);
        demand(*window, {{QStringLiteral("P"), 1}});
        window->click(QStringLiteral("Cmd_OK"));
        settle();
        // An ASSERT needs a function that returns void, and when it fails it leaves list() alone:
        // the calling test carries on. The two rows checked here are the basis of the quantities
        // expected in the tests.
        ASSERT_EQ(shown(*window), (QStringList{"A 12", "B 3.5"}));
    }
    void destock() {
        window->click(QStringLiteral("Cmd_DeStock"));
        settle();
    }
};

// These texts are compared whole, accents included. kNothing closes a click that was refused after
// the reference was accepted; it does not appear when the questions themselves end the click.
const QString kQuestion = QStringLiteral("OK pour effectuer les sorties de stock ?");
const QString kReference = QStringLiteral("Référence de l'opération (n° OF, ...)");
const QString kNothing = QStringLiteral("Aucun article de la liste n'a été déstocké");

}  // namespace

TEST_F(DestockTest, the_list_leaves_stock_with_the_reference_and_a_second_click_posts_it_again) {
    // With 20 A and 10 B in stock, both rows can be served: 20 - 12 leaves 8 and 10 - 3.5 leaves
    // 6.5.
    list(10);
    script->answer(ui::vbYes).answerInput(QStringLiteral("OF123"));
    destock();
    EXPECT_EQ(script->texts(), (QStringList{kQuestion, kReference}));
    EXPECT_EQ(exits(), (QStringList{"A 12 [OF123][ ] today", "B 3.5 [OF123][ ] today"}));
    EXPECT_DOUBLE_EQ(dispo("A"), 8);
    EXPECT_DOUBLE_EQ(dispo("B"), 6.5);

    // An empty reference given with OK is posted too.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 20 WHERE TARTI_CODART = 'A'"));
    // The first click left 8 A, too few for another 12, hence the stock put back to 20 just
    // before. B needs no such help: 6.5 still covers 3.5 and ends at 3.
    script->answer(ui::vbYes).answerInput(QString());
    destock();
    // Two rows for each click; index 2 is therefore the first row of the second click.
    EXPECT_EQ(exits().size(), 4);
    EXPECT_EQ(exits()[2], QStringLiteral("A 12 [][ ] today"));
    EXPECT_DOUBLE_EQ(dispo("A"), 8);
    EXPECT_DOUBLE_EQ(dispo("B"), 3);
    EXPECT_EQ(productBesn(), 0);
}

TEST_F(DestockTest, a_refused_row_posts_nothing_and_the_questions_end_the_click_without_change) {
    // B holds 2 and needs 3.5, while A has plenty. The refusal thus falls on a row that follows an
    // acceptable one, and A staying at 20 shows that the list is posted whole or not at all.
    list(2);
    struct Case {
        const char* what;
        std::function<void(ui::Script&)> answers;
        QStringList texts;
    };
    // Answers are given in the order the questions come. The last two OKs of the first case close
    // the message about B and then the closing one of the list. The reference of 31 characters is
    // one over the limit of 30, and its refusal ends the click without the closing message.
    const Case cases[] = {
        {"B short of stock: its message, then the list's", [](ui::Script& s) { s.answer(ui::vbYes).answerInput("OF1").answer(ui::vbOK).answer(ui::vbOK); },
         {kQuestion, kReference, "Quantité insuffisante pour l'article B", kNothing}},
        {"No to the question", [](ui::Script& s) { s.answer(ui::vbNo); }, {kQuestion}},
        {"Cancel of the reference", [](ui::Script& s) { s.answer(ui::vbYes).cancelInput(); }, {kQuestion, kReference}},
        {"a reference too long", [](ui::Script& s) { s.answer(ui::vbYes).answerInput(QString(31, QLatin1Char('R'))).answer(ui::vbOK); },
         {kQuestion, kReference, "La référence ne peut pas dépasser 30 caractères."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh script makes texts() start empty for each case. The database is shared by the
        // cases, which works because none of them may change the stock: each one starts again from
        // 20 A and 2 B.
        newScript();
        c.answers(*script);
        destock();
        EXPECT_EQ(script->texts(), c.texts);
        EXPECT_TRUE(exits().isEmpty());
        EXPECT_DOUBLE_EQ(dispo("A"), 20);
        EXPECT_DOUBLE_EQ(dispo("B"), 2);
    }
}

TEST_F(DestockTest, a_failure_in_the_second_pass_undoes_every_exit) {
    list(10);
    int updates = 0;
    // The hook counts updates of TARTI alone, whatever the letter case of the name. The first goes
    // through and the second throws, so there is already a change to undo when the failure comes.
    db::setBeforeUpdateHook([&updates](const QString& table) {
        if (table.compare(QStringLiteral("TARTI"), Qt::CaseInsensitive) == 0 && ++updates == 2)
            throw db::Error(db::err::Internal, QStringLiteral("panne du disque"));
    });
    script->answer(ui::vbYes).answerInput(QStringLiteral("OF9")).answer(ui::vbOK).answer(ui::vbOK);
    destock();
    // The hook holds a reference to the local counter and is set outside the fixture, so it has to
    // be removed before the test returns.
    db::setBeforeUpdateHook({});
    const QStringList texts = script->texts();
    // Fatal on purpose: the lines below index entries 2 and 3 of this list.
    ASSERT_EQ(texts.size(), 4) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[2].contains(QStringLiteral("panne du disque"))) << texts[2].toStdString();
    EXPECT_EQ(texts[3], kNothing);
    EXPECT_TRUE(exits().isEmpty());
    EXPECT_DOUBLE_EQ(dispo("A"), 20);
}

TEST_F(DestockTest, several_sites_without_a_site_chosen_are_refused) {
    // Both articles are in sufficient stock, which leaves the missing site as the reason for the
    // refusal. Two rows are concerned but the message is expected once: the click ends at the
    // first refusal.
    list(10, suite::SuiteOptions::severalSites(2));
    script->answer(ui::vbYes).answerInput(QStringLiteral("OF1")).answer(ui::vbOK).answer(ui::vbOK);
    destock();
    EXPECT_EQ(script->texts(), (QStringList{kQuestion, kReference, "En multiSites, le site de sortie est obligatoire", kNothing}));
    EXPECT_TRUE(exits().isEmpty());
}

TEST_F(DestockTest, a_read_only_profile_posts_nothing_by_any_way) {
    start();
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"), accessctl::menuEntries(*menu));
    // The profile is created from the menu's entries first, so that the row to turn read-only
    // exists. The rights are then applied before the window is opened, and the button is expected
    // to be disabled from them.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = 'M_BESBRUT'"),
                            {int(accessctl::kAccesLecture)});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    made(QStringLiteral("P"));
    bought(QStringLiteral("A"), 20);
    link(QStringLiteral("P"), QStringLiteral("A"), 12.0);
    mrp::FBESB& f = openGross();
    ctl<QLineEdit>(f, "CTX_DateRef")->setText(kDate);
    demand(f, {{QStringLiteral("P"), 1}});
    f.click(QStringLiteral("Cmd_OK"));
    EXPECT_FALSE(ctl(f, "Cmd_DeStock")->isEnabled());
    f.click(QStringLiteral("Cmd_DeStock"));
    // Calling the handler directly goes round the disabled button, so this checks that the handler
    // itself refuses. No question may be shown either, as the empty script confirms.
    f.Cmd_DeStock_Click();
    settle();
    EXPECT_TRUE(script->shown().empty());
    EXPECT_TRUE(exits().isEmpty());
    EXPECT_DOUBLE_EQ(dispo("A"), 20);
}

TEST_F(DestockTest, a_row_held_in_lots_is_chosen_in_the_first_pass_while_another_workstation_commits) {
    list(10, suite::SuiteOptions::lotsOn());
    // A is switched to lots after the list was computed. The two lots hold 5 + 15 = 20, the same
    // total as the article's available quantity.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_GestLots = true WHERE TARTI_CODART = 'A'"));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES ('A', 1, 5), ('A', 2, 15)"));
    const QString product = shell::DB_Stock.path();

    // Abandoned in the dialog: nothing written; meanwhile another workstation commits at once.
    QString peer;
    script->answer(ui::vbYes).answerInput(QStringLiteral("OF7")).answer(ui::vbOK);
    // The callback runs while the dialog is open. A separate process commits to the same database
    // in the meantime, and its "ok" shows that the dialog does not hold a lock that would stop it.
    // Closing the dialog without a choice abandons the exits.
    script->onModal(QStringLiteral("FCHXLOTS"), [&](ui::Form& dialog) {
        QProcess p;
        p.start(QStringLiteral(MRP_PEER), {QStringLiteral("commit"), product, QStringLiteral("B")});
        p.waitForFinished(30000);
        peer = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        dialog.close();
    });
    destock();
    EXPECT_EQ(peer, QStringLiteral("ok"));
    EXPECT_EQ(script->modalForms(), QStringList{QStringLiteral("FCHXLOTS")});
    EXPECT_EQ(script->texts().last(), kNothing);
    EXPECT_TRUE(exits().isEmpty());
    EXPECT_DOUBLE_EQ(dispo("A"), 20);

    // The choice made once is the one posted: 5 from lot 1, 7 from lot 2.
    newScript();
    // The handler stands in for the dialog. Lots are numbered from 1, so index 0 is left alone.
    // For the 12 A asked, first in first out takes the 5 of lot 1, then 7 of the 15 in lot 2.
    stock::setLotChoiceHandler([] {
        const std::vector<double> fifo = stock::firstInFirstOut(stock::MvtParams.Mvt_Qte);
        for (int i = 1; i <= stock::lotCount(); ++i) stock::Lots_Choix[size_t(i)].Lot_Qte = fifo[size_t(i)];
    });
    script->answer(ui::vbYes).answerInput(QStringLiteral("OF8"));
    destock();
    // The handler is not tied to the window or the script, so it is cleared here to keep it from
    // answering for later tests.
    stock::setLotChoiceHandler({});
    EXPECT_EQ(exits().size(), 3);  // A over two lots, then B
    // Lot 1 emptied (and gone), lot 2 down to 8.
    EXPECT_DOUBLE_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT COALESCE(SUM(TARTIS_QTE), 0) FROM TARTIS "
                                                           "WHERE TARTIS_CODART = 'A' AND TARTIS_LOT = 1")).num(), 0);
    EXPECT_DOUBLE_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT TARTIS_QTE FROM TARTIS "
                                                           "WHERE TARTIS_CODART = 'A' AND TARTIS_LOT = 2")).num(), 8);
    // The article's own quantity falls by the same 12 as its lots, so 20 - 12 agrees with the 8
    // left in lot 2.
    EXPECT_DOUBLE_EQ(dispo("A"), 8);
}
