// Every reader of the bills on the same bill, in a suite folder opened as the
// start-up opens it: the explosion, the where-used search, the card's
// composition tree, the requirements walk, the cost roll-up and the component
// replacement agree on when a link applies (by the day, a bound's time of day
// not counting) and on codes stored in another letter case.

#include "OpenedSuiteTest.h"

#include "article/CompositionWalk.h"
#include "bom/ComponentReplacement.h"
#include "bom/Explosion.h"
#include "bom/WhereUsed.h"
#include "mrp/RequirementRun.h"
#include "platform/db/Value.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "valuation/CostRollup.h"

#include <QDate>
#include <QTime>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const QDate kToday = QDate::currentDate();

db::Value at(int days, int hour) { return db::Value(db::makeDateTime(kToday.addDays(days), QTime(hour, 0))); }

// What each reader makes of the bill of "P" (component "C", 3 per parent).
struct Seen {
    double explosion = 0;    // quantity of C the explosion lists
    QString whereUsed;       // the parent the where-used search of C lists, with its first and last day
    double card = 0;         // material cost of the card's tree
    double requirements = 0; // quantity of C the requirements walk meets
    double rollup = 0;       // material cost of the roll-up
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
    *out << "explosion " << s.explosion << ", where-used \"" << s.whereUsed.toStdString() << "\", card " << s.card
         << ", requirements " << s.requirements << ", roll-up " << s.rollup;
}

class BillReaders : public testsupport::OpenedSuiteTest {
protected:
    std::unique_ptr<ui::Script> script;

    void SetUp() override {
        openSuite({});
        shell::ParamG.Par_TYPVALO = QStringLiteral("P");
        shell::ParamG.Par_VALOCDE = false;
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }
    void TearDown() override {
        script.reset();
        testsupport::OpenedSuiteTest::TearDown();
    }

    static void article(const QString& code, const QString& type, double pmp = 0) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_PMP, "
                                               "TARTI_COEFFRG) VALUES (?, ?, ?, ?, 0)"),
                                {code, QStringLiteral("Lib ") + code, type, pmp}, db::Exec::FailOnError);
    }
    static void link(const QString& pere, const QString& fils, double qte, const db::Value& deb, const db::Value& fin) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                               "TLIEN_QTEUNI, TLIEN_NUMORD, TLIEN_DebApplic, TLIEN_FinApplic) "
                                               "VALUES (?, '00', ?, '00', ?, 1, ?, ?)"),
                                {pere, fils, qte, deb, fin}, db::Exec::FailOnError);
    }
    static void bill(const QString& pere, const QString& fils, const db::Value& deb, const db::Value& fin) {
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TLIEN"));
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
        article(QStringLiteral("P"), QStringLiteral("F"));
        article(QStringLiteral("C"), QStringLiteral("A"), 2);
        link(pere, fils, 3, deb, fin);
    }

    static Seen seen() {
        Seen s;
        bom::PriceSources prices;
        bom::ExplosionRequest request;
        request.code = QStringLiteral("P");
        request.today = kToday;
        const bom::Explosion e = bom::explode(shell::DB_Stock, request, prices);
        EXPECT_TRUE(e.stop.isEmpty()) << e.stop.toStdString();
        for (const bom::ExplosionRow& r : e.rows)
            if (r.level == 1) s.explosion += r.qte;

        const bom::WhereUsed w = bom::whereUsed(shell::DB_Stock, QStringLiteral("C"), std::nullopt);
        for (const bom::WhereUsedRow& r : w.rows)
            s.whereUsed += r.code + QLatin1Char(' ') + r.libelle + QLatin1Char(' ') + r.debApplic + QLatin1Char('-') +
                           r.finApplic;

        article::CompositionWalk card(article::CompositionWalk::MaterialsOnly, [](int, const QString&) { return 1; });
        card.run(QStringLiteral("P"));
        s.card = card.material();

        mrp::BomReader reader(shell::DB_Stock);
        mrp::BillWalk walk(reader.linksOf(QStringLiteral("P")), kToday);
        int level = 0;
        while (const mrp::BomLink* l = walk.next(level)) s.requirements += l->quantity();

        valuation::CostRun run(shell::DB_Stock, nullptr, {false, false, kToday});
        s.rollup = run.Calcul_Prix_Revient(QStringLiteral("P")).figures.Cout_Matiere;
        return s;
    }

    // Whether replacing C by N as of tomorrow replaced the link (a link
    // already ended before today stays as it was).
    static bool replacedFromTomorrow() {
        bom::replaceComponent(shell::DB_Stock, QStringLiteral("C"), {{QStringLiteral("N"), 1}}, kToday.addDays(1));
        return !shell::DB_Stock
                    .scalar(QStringLiteral("SELECT 1 FROM TLIEN WHERE TLIEN_PERE = 'P' AND TLIEN_FILS = 'N'"))
                    .isNull();
    }
};

TEST_F(BillReaders, a_link_applies_on_the_whole_of_its_first_and_last_day_in_every_reader) {
    const db::Value none = db::Value::null();
    const QString today = kToday.toString(QStringLiteral("dd/MM/yyyy"));
    const QString yesterday = kToday.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    const QString tomorrow = kToday.addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
    struct Case {
        const char* what;
        db::Value deb, fin;
        bool applies;
        QString days;   // first and last day as the where-used search shows them
        bool replaced;  // still in force from today on
    };
    const Case cases[] = {
        {"no bound", none, none, true, QStringLiteral("-"), true},
        {"first day today at midnight", at(0, 0), none, true, today + QLatin1Char('-'), true},
        {"first day today at 10:00", at(0, 10), none, true, today + QLatin1Char('-'), true},
        {"first day tomorrow at midnight", at(1, 0), none, false, tomorrow + QLatin1Char('-'), true},
        {"last day today at midnight", none, at(0, 0), true, QLatin1Char('-') + today, true},
        {"last day today at 10:00", none, at(0, 10), true, QLatin1Char('-') + today, true},
        {"last day yesterday at 10:00", none, at(-1, 10), false, QLatin1Char('-') + yesterday, false},
        {"yesterday at 10:00 to today at midnight", at(-1, 10), at(0, 0), true, yesterday + QLatin1Char('-') + today,
         true},
        {"today at 10:00 to today at 10:00", at(0, 10), at(0, 10), true, today + QLatin1Char('-') + today, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bill(QStringLiteral("P"), QStringLiteral("C"), c.deb, c.fin);
        const double q = c.applies ? 3 : 0;
        EXPECT_EQ(seen(), (Seen{q, QStringLiteral("P Lib P ") + c.days, q * 2, q, q * 2}));
        EXPECT_EQ(replacedFromTomorrow(), c.replaced);
    }
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(BillReaders, links_stored_under_codes_in_another_case_belong_to_the_articles_in_every_reader) {
    const db::Value none = db::Value::null();
    struct Case {
        const char* pere;
        const char* fils;
        QString whereUsed;
    };
    const Case cases[] = {
        {"P", "C", QStringLiteral("P Lib P -")},
        {"p", "C", QStringLiteral("p Lib P -")},
        {"P", "c", QStringLiteral("P Lib P -")},
        {"p", "c", QStringLiteral("p Lib P -")},
        {"p ", "c ", QStringLiteral("p  Lib P -")},  // trailing blanks do not count either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pere) + " / " + c.fils);
        bill(QString::fromLatin1(c.pere), QString::fromLatin1(c.fils), none, none);
        EXPECT_EQ(seen(), (Seen{3, c.whereUsed, 6, 3, 6}));
        EXPECT_TRUE(replacedFromTomorrow());
    }
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

// A bill that comes back to its parent under another spelling is a loop for
// every walk, told once, never followed.
TEST_F(BillReaders, a_loop_through_another_spelling_is_a_loop_in_every_walk) {
    const db::Value none = db::Value::null();
    bill(QStringLiteral("P"), QStringLiteral("Q"), none, none);
    article(QStringLiteral("Q"), QStringLiteral("F"));
    link(QStringLiteral("q"), QStringLiteral("p"), 1, none, none);

    bom::PriceSources prices;
    bom::ExplosionRequest request;
    request.code = QStringLiteral("P");
    EXPECT_EQ(bom::explode(shell::DB_Stock, request, prices).stop,
              QStringLiteral("Attention, nomenclature bouclante entre p et Q"));
    EXPECT_EQ(bom::whereUsed(shell::DB_Stock, QStringLiteral("Q"), std::nullopt).stop,
              QStringLiteral("Attention, nomenclature bouclante entre q et P"));

    script->answer(ui::vbOK);
    article::CompositionWalk card(article::CompositionWalk::MaterialsOnly, [](int, const QString&) { return 1; });
    card.run(QStringLiteral("P"));
    script->answer(ui::vbOK);
    valuation::CostRun run(shell::DB_Stock, nullptr, {false, false, kToday});
    EXPECT_EQ(run.Calcul_Prix_Revient(QStringLiteral("P")).end, valuation::WalkEnd::Loop);
    // Both name the article met again and the parent at the top, as for a loop spelt alike.
    EXPECT_EQ(script->texts(), QStringList({QStringLiteral("Attention, nomenclature bouclante entre P et P"),
                                            QStringLiteral("Attention, nomenclature bouclante entre P et P")}));
}

}  // namespace
