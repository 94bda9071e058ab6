// The article list at a date built on a real suite folder: the rows the
// criteria select, one per location row or per article, the quantities
// carried back over the later movements with the stock filters, and the last
// price at the date.

#include "OpenedSuiteTest.h"
#include "movements/InventoryList.h"
#include "movements/InventoryPrint.h"
#include "movements/InventoryRequest.h"
#include "TempDir.h"
#include "platform/report/Printing.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "services/Achats.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <ostream>
#include <vector>

// Declared outside the unnamed namespace because argument-dependent lookup searches the global
// namespace, where QString lives.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using db::Value;
using movements::InventoryChoices;

// The day the lists are drawn at. Movements are placed around it with addDays(), so what counts is
// whether they fall before, on or after it.
const QDate kDate(2024, 6, 30);

// Runs the list in two stages that the tests call separately: build() fills TMP_INVENT in
// shell::DB_Local from the stock tables, then Traiter_Inven() carries its quantities back to a
// date. rows(), codes() and prices() read that table between or after the stages.
class InventoryListTest : public testsupport::OpenedSuiteTest {
protected:
    std::unique_ptr<ui::Script> script;

    void SetUp() override {
        openSuite(suite::SuiteOptions::purchasingOnly());
        // Created once the suite is open, so it governs the boxes of the test itself.
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        // The reference that marks inventory movements; the valuation by entries passes over
        // movements carrying it.
        shell::ParamG.Par_LIBIMPINV1 = QStringLiteral("INVENTAIRE");
    }

    void TearDown() override {
        script.reset();
        services::resetAchats();
        OpenedSuiteTest::TearDown();
    }

    // The sub-type and the coefficient are Values because tests store Null in them, and a Null
    // coefficient is valued differently from 4.
    struct Article {
        QString code;
        QString type = QStringLiteral("A");
        Value sousType = QStringLiteral("KIT");
        QString fourn;
        double qte = 0, res = 0, pmp = 0;
        QString site, allee, poste;
        Value coef = 1.0;
        QString user1;
    };
    // Site, aisle and position are written on the article itself as well: the list falls back on
    // them when an article is shown by its own row.
    static void article(const Article& a) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_FOURN, "
                           "TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, TARTI_Site, TARTI_ALLEE, TARTI_POSTE, "
                           "TARTI_UNACH_COEF, TARTI_USER1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {a.code, QStringLiteral("Libellé ") + a.code, a.type, a.sousType, a.fourn, a.qte, a.res, a.pmp, a.site,
             a.allee, a.poste, a.coef, a.user1});
    }
    // Nothing keeps these quantities in step with the article's TARTI_QTEDISP, and some tests let
    // them differ to show which table a row came from.
    static void location(const QString& code, const QString& site, const QString& allee, const QString& poste,
                         int lot, double qte) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, "
                           "TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, ?, ?, ?, ?, ?)"),
            {code, site, allee, poste, lot, qte});
    }
    struct Movement {
        QString code, kind;
        Value date;  // a day, a day and time, or Null
        double qte = 0, pu = 0;
        // "BL" is an ordinary reference; tests replace it with the inventory reference or with
        // Null to see whether an entry may give a price.
        Value imp1 = QStringLiteral("BL");
        QString site1, mag1, site2, mag2;
    };
    static void movement(const Movement& m) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1, "
                           "TMVTS_site1, TMVTS_MAG1, TMVTS_Site2, TMVTS_MAG2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {m.code, m.kind, m.date, m.qte, m.pu, m.imp1, m.site1, m.mag1, m.site2, m.mag2});
    }

    // Builds with the choices, answering Yes to the count.
    bool build(const InventoryChoices& c, movements::InventoryList* out = nullptr) {
        movements::InventoryList list;
        script->answer(ui::vbYes);
        const bool ok = movements::Prepare_Liste_Inventaire(c, list);
        if (out) *out = list;
        return ok;
    }

    // code|site|aisle|position|available per row, in code order.
    static QStringList rows() {
        QStringList out;
        // The quantity is part of the sort so that two rows at the same place come out in a stable
        // order.
        for (const auto& r : shell::DB_Local.rows(QStringLiteral(
                 "SELECT TARTI_CODART, TMP_Site, TARTI_ALLEE, TARTI_POSTE, TARTI_QTEDISP FROM TMP_INVENT "
                 "ORDER BY TARTI_CODART, TMP_Site, TARTI_ALLEE, TARTI_POSTE, TARTI_QTEDISP")))
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(r[0].str(), r[1].str(), r[2].str(), r[3].str()).arg(r[4].num());
        return out;
    }
    static QStringList codes() {
        QStringList out;
        // Gives one code per row, so an article listed at two locations appears twice.
        for (const auto& r : shell::DB_Local.rows(QStringLiteral("SELECT TARTI_CODART FROM TMP_INVENT ORDER BY 1")))
            out << r[0].str();
        return out;
    }
    // Rows of the same article collapse into one entry holding the last price read, so this suits
    // lists with one row per article or one price for all its rows.
    static std::map<QString, double> prices() {
        std::map<QString, double> out;
        for (const auto& r : shell::DB_Local.rows(QStringLiteral("SELECT TARTI_CODART, TARTI_PMP FROM TMP_INVENT")))
            out[r[0].str()] = r[1].num();
        return out;
    }
};

TEST_F(InventoryListTest, criteria_select_the_articles_and_read_as_typed) {
    for (const char* code : {"AB1", "AB2", "ABZ9", "AC1", "B1", "X", "XA", "XZZ", "Y1", "O'NEIL"})
        article({.code = QString::fromLatin1(code), .fourn = QString::fromLatin1(code).left(2)});
    // Three articles of type F with sub-types FOR, Null and FIN. The expected lists hold FFIN
    // alone, so an F article needs sub-type FIN to be listed, and Null does not qualify.
    article({.code = QStringLiteral("OUTIL"), .type = QStringLiteral("F"), .sousType = QStringLiteral("FOR")});
    article({.code = QStringLiteral("FNUL"), .type = QStringLiteral("F"), .sousType = Value::null()});
    article({.code = QStringLiteral("FFIN"), .type = QStringLiteral("F"), .sousType = QStringLiteral("FIN")});

    struct Case {
        InventoryChoices choices;
        const char* text;
        QStringList codes;
    };
    // An end code takes in the codes it begins: up to X keeps XA and XZZ and drops Y1, and up to
    // AC keeps AC1. The supplier is matched by its beginning in the same way. Quotes in the typed
    // text stay text, so O'NEIL finds its article and the SQL-looking supplier matches none.
    const std::vector<Case> cases = {
        {{.artiFin = QStringLiteral("X")}, "Articles jusqu'à X",
         {"AB1", "AB2", "ABZ9", "AC1", "B1", "FFIN", "O'NEIL", "X", "XA", "XZZ"}},
        {{.artiDeb = QStringLiteral("XA")}, "Articles à partir de XA", {"XA", "XZZ", "Y1"}},
        {{.artiDeb = QStringLiteral("AB2"), .artiFin = QStringLiteral("AC")}, "Articles de AB2 à AC",
         {"AB2", "ABZ9", "AC1"}},
        {{.fourn = QStringLiteral("AB")}, "Fournisseur: AB", {"AB1", "AB2", "ABZ9"}},
        {{.type = QStringLiteral("F")}, "Type: F", {"FFIN"}},
        {{.artiDeb = QStringLiteral("O'NEIL"), .artiFin = QStringLiteral("O'NEIL")}, "Articles de O'NEIL à O'NEIL",
         {"O'NEIL"}},
        {{.fourn = QStringLiteral("' OR 1=1 --")}, "Fournisseur: ' OR 1=1 --", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The caption comes from the choices alone, before any row is selected, so it is checked
        // for the empty selection too.
        const movements::InventoryList list = movements::criteriaOf(c.choices);
        EXPECT_EQ(list.texteCriteres, QString::fromUtf8(c.text));
        if (c.codes.isEmpty()) {
            // With no rows there is one message to acknowledge and no count to accept, hence OK
            // rather than Yes.
            script->answer(ui::vbOK);
            movements::InventoryList built;
            EXPECT_FALSE(movements::Prepare_Liste_Inventaire(c.choices, built));
            EXPECT_EQ(script->texts().last(), QStringLiteral("Aucun élément ne correspond à la sélection"));
        } else {
            ASSERT_TRUE(build(c.choices));
            EXPECT_EQ(codes(), c.codes);
        }
    }
    // Pieces joined, stock filters and captions as they are.
    shell::ParamG.Par_LABART1 = QStringLiteral("Famille");
    // Several criteria at once, with a free field typed with blanks around it and the second sort
    // order.
    const movements::InventoryList list = movements::criteriaOf(
        {.artiDeb = QStringLiteral("A"), .siteCode = QStringLiteral("S1"), .stkNull = true, .stkPos = true,
         .user1 = QStringLiteral(" FAM "), .classement = 2});
    // The pieces follow a fixed order, not the order they are set in. The free field takes its
    // caption from Par_LABART1 and keeps the typed blanks, so ": " followed by " FAM " gives two
    // spaces.
    EXPECT_EQ(list.texteCriteres,
              QStringLiteral("Articles à partir de A;  Site: S1;  Stock physique = 0;  Stock physique > 0; Famille:  FAM "));
    // Sort order 2 puts the place before the code: aisle, position, then article.
    EXPECT_EQ(list.cleClassement,
              QStringLiteral("{TMP_INVENT.TARTI_ALLEE} + {TMP_INVENT.TARTI_POSTE}+{TMP_INVENT.TARTI_CODART}"));
}

// The upper bounds of the end code, the supplier and the free fields keep
// every value the typed text begins, whatever follows it ("~", accented
// letters sort after "z").
TEST_F(InventoryListTest, bounds_keep_the_values_that_sort_after_z) {
    shell::ParamG.Par_LABART1 = QStringLiteral("Famille");
    // Each entry tests three bounds at once. The first and last lie just outside the prefixes X,
    // AB and FAM; the five between lie inside them, some followed by "~" or an accented letter.
    const struct {
        const char* code;
        const char* fourn;
        const char* user1;
    } articles[] = {
        {"W9", "A", "FAL"},      {"X", "AB", "FAM"},     {"XA", "ABZ", "FAMZ"}, {"XZZZ", "AB~", "FAM~"},
        {"X~1", "ABÉ", "FAMÉ"},  {"XÉ", "ABé1", "famé2"}, {"Y", "AC", "FAN"},
    };
    for (const auto& a : articles)
        article({.code = QString::fromUtf8(a.code), .fourn = QString::fromUtf8(a.fourn), .user1 = QString::fromUtf8(a.user1)});
    struct Case {
        InventoryChoices choices;
        QStringList codes;
    };
    // Case is ignored, accented letters included: "x" ends the range like "X", and "ABé" finds
    // both "ABÉ" and "ABé1". The free field is searched without its outer blanks, though the
    // caption keeps them. A "%" is an ordinary character, so "FAM%" finds nothing.
    const std::vector<Case> cases = {
        {{.artiFin = QStringLiteral("X")}, {"W9", "X", "XA", "XZZZ", "X~1", "XÉ"}},
        {{.artiDeb = QStringLiteral("X"), .artiFin = QStringLiteral("x")}, {"X", "XA", "XZZZ", "X~1", "XÉ"}},
        {{.fourn = QStringLiteral("AB")}, {"X", "XA", "XZZZ", "X~1", "XÉ"}},
        {{.fourn = QStringLiteral("ABé")}, {"X~1", "XÉ"}},
        {{.user1 = QStringLiteral(" FAM ")}, {"X", "XA", "XZZZ", "X~1", "XÉ"}},
        {{.user1 = QStringLiteral("FAM%")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes.join(',').toStdString());
        if (c.codes.isEmpty()) {
            script->answer(ui::vbOK);
            movements::InventoryList built;
            EXPECT_FALSE(movements::Prepare_Liste_Inventaire(c.choices, built));
            EXPECT_EQ(script->texts().last(), QStringLiteral("Aucun élément ne correspond à la sélection"));
            continue;
        }
        ASSERT_TRUE(build(c.choices));
        QStringList expected = c.codes;
        // Both sides are sorted with QString's order because the database may place "~" and
        // accented letters differently; the content is under test here, not the order.
        std::sort(expected.begin(), expected.end());
        QStringList got = codes();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
    // Location rows are bounded alike.
    shell::ParamG.Par_MultiEmpl = true;
    // The start "X~" leaves out X, XA and XZZZ, which sort before it, and Y stays beyond the end
    // although it has a location. X~1 is shown by its location with quantity 2, and XÉ, having
    // none, by its article row with 0.
    location(QStringLiteral("X~1"), QString(), QStringLiteral("A"), QStringLiteral("1"), 0, 2);
    location(QStringLiteral("Y"), QString(), QStringLiteral("A"), QStringLiteral("1"), 0, 2);
    ASSERT_TRUE(build({.artiDeb = QStringLiteral("X~"), .artiFin = QStringLiteral("X")}));
    EXPECT_EQ(rows(), QStringList({"X~1||A..|1..|2", "XÉ||...|...|0"}));
}

TEST_F(InventoryListTest, rows_per_location_or_per_article_by_the_modes) {
    // A1 holds 10 on the article but 5 + 5 + 3 at its locations, so its quantities tell which
    // table a row came from. A2 is in aisle B on the article and in C at its location, and A3 has
    // no location at all.
    article({.code = QStringLiteral("A1"), .qte = 10, .site = QStringLiteral("S1"), .allee = QStringLiteral("B"),
             .poste = QStringLiteral("01")});
    article({.code = QStringLiteral("A2"), .qte = 4, .site = QStringLiteral("S1"), .allee = QStringLiteral("B")});
    article({.code = QStringLiteral("A3"), .qte = 7, .site = QStringLiteral("S1"), .allee = QStringLiteral("C")});
    location(QStringLiteral("A1"), QStringLiteral("S1"), QStringLiteral("B"), QStringLiteral("01"), 1, 5);
    location(QStringLiteral("A1"), QStringLiteral("S1"), QStringLiteral("B"), QStringLiteral("01"), 2, 5);
    location(QStringLiteral("A1"), QStringLiteral("S2"), QStringLiteral("C"), QStringLiteral("ABCD"), 0, 3);
    location(QStringLiteral("A2"), QStringLiteral("S1"), QStringLiteral("C"), QStringLiteral("1"), 0, 4);

    struct Case {
        const char* name;
        bool lots, empl, sites, sansDetail;
        QString allee;
        QStringList rows;
    };
    // Aisle and position are brought to three characters: "B" becomes "B..", an empty one "..."
    // and "ABCD" is cut to "ABC". With several sites and detail, A3 drops out because it has no
    // location row; without detail the article rows return and A1 shows 10 again.
    const std::vector<Case> cases = {
        {"all modes off: one row per article", false, false, false, false, {},
         {"A1|S1|B..|01.|10", "A2|S1|B..|...|4", "A3|S1|C..|...|7"}},
        // Two lots at one place holding the same quantity are two rows.
        {"lots: location rows, articles without them by their own row", true, false, false, false, {},
         {"A1|S1|B..|01.|5", "A1|S1|B..|01.|5", "A1|S2|C..|ABC|3", "A2|S1|C..|1..|4", "A3|S1|C..|...|7"}},
        {"several sites: location rows only", false, false, true, false, {},
         {"A1|S1|B..|01.|5", "A1|S1|B..|01.|5", "A1|S2|C..|ABC|3", "A2|S1|C..|1..|4"}},
        {"several sites without detail: article rows", false, false, true, true, {},
         {"A1|S1|B..|01.|10", "A2|S1|B..|...|4", "A3|S1|C..|...|7"}},
        // A2's only location is in aisle C: listed once by its own row.
        {"locations in another aisle: the article's own row", false, true, false, false, QStringLiteral("B"),
         {"A1|S1|B..|01.|5", "A1|S1|B..|01.|5", "A2|S1|B..|...|4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three modes are set on each turn because the parameters are global and would
        // otherwise carry over from the preceding case.
        shell::ParamG.Par_GestLots = c.lots;
        shell::ParamG.Par_MultiEmpl = c.empl;
        shell::ParamG.Par_MultiSite = c.sites;
        ASSERT_TRUE(build({.allee = c.allee, .sansDetail = c.sansDetail}));
        EXPECT_EQ(rows(), c.rows);
    }
    // The user declines the count: false, and the rows stay unpadded.
    script->answer(ui::vbNo);
    // The last case left several locations per article switched on, and no aisle is chosen now:
    // three rows for A1, one for A2 and one for A3 make the 5 announced.
    movements::InventoryList list;
    EXPECT_FALSE(movements::Prepare_Liste_Inventaire({}, list));
    EXPECT_EQ(script->texts().last(), QStringLiteral("5 lignes vont être imprimées\rSouhaitez-vous continuer ?"));
}

TEST_F(InventoryListTest, carry_back_undoes_the_movements_after_the_date) {
    // Starting from 10, the later entry of 5 comes off, the later exit of 2 goes back on and the
    // entry of 1 at the next midnight comes off: 10 - 5 + 2 - 1 = 6. The T movement changes
    // nothing. The large quantities on the other movements would show at once if one of them were
    // undone by mistake.
    article({.code = QStringLiteral("E1"), .qte = 10});
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("E"), .date = kDate.addDays(1), .qte = 5});
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("S"), .date = kDate.addDays(3), .qte = 2});
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("E"), .date = kDate, .qte = 100});  // on the date
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("T"), .date = kDate.addDays(2), .qte = 50});
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("D"), .date = kDate.addDays(2), .qte = 40,
              .site1 = QStringLiteral("S1"), .site2 = QStringLiteral("S2")});  // one site: ignored
    // Late on the date: kept; undated: never after it; the next day at midnight: undone.
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("S"), .date = db::makeDateTime(kDate, QTime(23, 59)),
              .qte = 1000});
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("S"), .date = Value::null(), .qte = 1000});
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("E"), .date = db::makeDateTime(kDate.addDays(1)),
              .qte = 1});
    // Its code sorts after that of the last movement, so it covers the rows left once the
    // movements run out; its 8 must stay.
    article({.code = QStringLiteral("ZZZ"), .qte = 8});                       // after every movement

    ASSERT_TRUE(build({}));
    // A separate step after the build: the build lists the present stock, and this call takes it
    // back to the date.
    ASSERT_TRUE(movements::Traiter_Inven({}, kDate));
    EXPECT_EQ(rows(), QStringList({"E1||...|...|6", "ZZZ||...|...|8"}));

    // Several sites: a transfer from S1 to S2 after the date comes back to S1.
    shell::ParamG.Par_MultiSite = true;
    // The transfer of 40 is undone on both sides: S1 goes from 6 to 46, S2 from 40 to 0, and the
    // later exit of 1 at S2 brings it to 1. The earlier movements without a site touch neither
    // row, and ZZZ disappears because it has no location.
    location(QStringLiteral("E1"), QStringLiteral("S1"), QString(), QString(), 0, 6);
    location(QStringLiteral("E1"), QStringLiteral("S2"), QString(), QString(), 0, 40);
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("S"), .date = kDate.addDays(5), .qte = 1,
              .site1 = QStringLiteral("S2")});
    ASSERT_TRUE(build({}));
    ASSERT_TRUE(movements::Traiter_Inven({}, kDate));
    EXPECT_EQ(rows(), QStringList({"E1|S1|...|...|46", "E1|S2|...|...|1"}));
    // No movement at all: every row as it is, the stock filter left to the report.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TMVTS"));
    ASSERT_TRUE(build({.stkNull = true}));
    ASSERT_TRUE(movements::Traiter_Inven({.stkNull = true}, kDate));
    EXPECT_EQ(rows(), QStringList({"E1|S1|...|...|6", "E1|S2|...|...|40"}));
}

TEST_F(InventoryListTest, carry_back_applies_each_stock_filter) {
    // The filters look at physical stock, available plus reserved, after the carry-back. NEG ends
    // at 2 - 5 = -3, NUL at 3 - 3 = 0, POS at 1 + 1 = 2 with 2 reserved, and RES at -2 + 2 = 0.
    article({.code = QStringLiteral("NEG"), .qte = 2});
    article({.code = QStringLiteral("NUL"), .qte = 3});
    article({.code = QStringLiteral("POS"), .qte = 1, .res = 2});
    article({.code = QStringLiteral("RES"), .qte = -2, .res = 2});  // available -2, physical 0
    movement({.code = QStringLiteral("NEG"), .kind = QStringLiteral("E"), .date = kDate.addDays(1), .qte = 5});
    movement({.code = QStringLiteral("NUL"), .kind = QStringLiteral("E"), .date = kDate.addDays(1), .qte = 3});
    movement({.code = QStringLiteral("POS"), .kind = QStringLiteral("S"), .date = kDate.addDays(1), .qte = 1});
    // A movement of 0 leaves the quantity as it is but still gives RES a movement after the date.
    movement({.code = QStringLiteral("RES"), .kind = QStringLiteral("S"), .date = kDate.addDays(1), .qte = 0});

    struct Case {
        InventoryChoices choices;
        QStringList codes;
    };
    // RES shows which stock is tested: it is kept as zero and left out as negative although its
    // available quantity is -2.
    const std::vector<Case> cases = {
        {{}, {"NEG", "NUL", "POS", "RES"}},
        {{.stkNull = true}, {"NUL", "RES"}},
        {{.stkNonNull = true}, {"NEG", "POS"}},
        {{.stkNeg = true}, {"NEG"}},
        {{.stkPos = true}, {"NEG", "NUL", "POS", "RES"}},  // left to the report's selection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes.join(',').toStdString());
        // The list is rebuilt for each case because the carry-back removes the rows its filter
        // rejects.
        ASSERT_TRUE(build(c.choices));
        ASSERT_TRUE(movements::Traiter_Inven(c.choices, kDate));
        EXPECT_EQ(codes(), c.codes);
    }
    // The last case rejected no row, so all four carried-back quantities can still be read here.
    EXPECT_EQ(rows(), QStringList({"NEG||...|...|-3", "NUL||...|...|0", "POS||...|...|2", "RES||...|...|-2"}));
}

TEST_F(InventoryListTest, valuation_at_the_last_price_of_the_date) {
    // "D" asks for the last price. The articles start with an average cost of 9, so a 9 in the
    // result means that no price was found.
    shell::ParamG.Par_TYPVALO = QStringLiteral("D");
    article({.code = QStringLiteral("E1"), .pmp = 9});
    article({.code = QStringLiteral("E2"), .pmp = 9});
    article({.code = QStringLiteral("E3"), .pmp = 9});
    // E1 passes over the later 50, the inventory entry at 40 and the exit at 30, then stops at the
    // entry of the day before. Its price of 0 is taken, and the older 20 is not looked for.
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("E"), .date = kDate.addDays(1), .pu = 50});
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("E"), .date = kDate, .pu = 40,
              .imp1 = QStringLiteral("INVENTAIRE")});
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("S"), .date = kDate, .pu = 30});
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("E"), .date = kDate.addDays(-1), .pu = 0});
    movement({.code = QStringLiteral("E1"), .kind = QStringLiteral("E"), .date = kDate.addDays(-2), .pu = 20});
    // An entry whose reference is Null gives no price, so E2 keeps its 9 and not 7.
    movement({.code = QStringLiteral("E2"), .kind = QStringLiteral("E"), .date = kDate.addDays(-2), .pu = 7,
              .imp1 = Value::null()});
    // E3 has three entries: 6 three days before, 66 at the midnight that ends the day, and 5 at
    // 18:00 on the day itself. The latest one still on the day wins.
    movement({.code = QStringLiteral("E3"), .kind = QStringLiteral("E"), .date = kDate.addDays(-3), .pu = 6});
    movement({.code = QStringLiteral("E3"), .kind = QStringLiteral("E"), .date = db::makeDateTime(kDate.addDays(1)),
              .pu = 66});  // the next day at midnight: after
    movement({.code = QStringLiteral("E3"), .kind = QStringLiteral("E"), .date = db::makeDateTime(kDate, QTime(18, 0)),
              .pu = 5});  // late on the day: on it

    // By entries: inventory references, exits and later entries skipped; a price of 0 found counts.
    ASSERT_TRUE(build({.datInvent = QStringLiteral("30/06/2024")}));
    EXPECT_EQ(prices(), (std::map<QString, double>{{"E1", 0}, {"E2", 9}, {"E3", 5}}));

    // By order lines: discount and coefficient, an article missing counts 1.
    shell::ParamG.Par_VALOCDE = true;
    // Three coefficients for the order prices: a usual 4, a 0 that cannot divide, and a Null.
    article({.code = QStringLiteral("C1"), .pmp = 9, .coef = 4.0});
    article({.code = QStringLiteral("C2"), .pmp = 9, .coef = 0.0});
    article({.code = QStringLiteral("C3"), .pmp = 9, .coef = Value::null()});
    // All lines share the order number 'C'; article, creation day, price and discount percentage
    // are what the valuation needs here.
    auto line = [](const char* code, const QDate& d, double price, double discount) {
        shell::DB_Achat.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, "
                                               "TCMD_DETAIL_datcre, TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise) "
                                               "VALUES ('C', ?, ?, ?, ?)"),
                                {QString::fromLatin1(code), d, price, discount});
    };
    line("C1", kDate.addDays(-5), 100, 10);
    // Dated after the list, so its price of 500 must not replace the older 100.
    line("C1", kDate.addDays(2), 500, 0);  // after the date
    line("C2", kDate.addDays(-1), 8, 0);
    line("C3", kDate, 6, 50);
    ASSERT_TRUE(build({.artiDeb = QStringLiteral("C"), .artiFin = QStringLiteral("C"),
                       .datInvent = QStringLiteral("30/06/2024")}));
    const auto byOrder = prices();
    // 100 less 10 % is 90, divided by the coefficient 4 gives 22.5. For C2 the 0 counts as 1 and
    // the price stays 8; for C3 the Null does too, and 6 less 50 % is 3.
    EXPECT_DOUBLE_EQ(byOrder.at("C1"), 22.5);
    EXPECT_DOUBLE_EQ(byOrder.at("C2"), 8);
    EXPECT_DOUBLE_EQ(byOrder.at("C3"), 3);

    // An article deleted by another workstation while the count is asked:
    // its row is valued with a coefficient of 1.
    article({.code = QStringLiteral("C4"), .pmp = 9, .coef = 4.0});
    line("C4", kDate.addDays(-1), 10, 20);
    movements::InventoryList list;
    // The deletion runs while the question is being answered, when the rows are already listed but
    // not yet valued. build() cannot be used because its answer carries no action.
    script->answer(ui::vbYes, [] {
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'C4'"));
    });
    ASSERT_TRUE(movements::Prepare_Liste_Inventaire(
        {.artiDeb = QStringLiteral("C4"), .artiFin = QStringLiteral("C4"), .datInvent = QStringLiteral("30/06/2024")},
        list));
    // 10 less 20 % is 8. With the coefficient of 4 still read it would have been 2, so 8 proves
    // the fallback.
    EXPECT_EQ(prices(), (std::map<QString, double>{{"C4", 8}}));

    // Other valuation types keep the weighted average cost.
    shell::ParamG.Par_TYPVALO = QStringLiteral("P");
    // Order-line valuation is still switched on and C1 still has its lines, yet the 9 stays: the
    // valuation type decides first.
    ASSERT_TRUE(build({.artiFin = QStringLiteral("C")}));
    EXPECT_EQ(prices().at("C1"), 9);
}

TEST_F(InventoryListTest, failures_show_their_message_and_build_nothing) {
    article({.code = QStringLiteral("A1")});
    // Valued by order lines without a purchasing database.
    shell::ParamG.Par_TYPVALO = QStringLiteral("D");
    shell::ParamG.Par_VALOCDE = true;
    // The path is cleared as well as the connection closed, so the purchasing database is neither
    // open nor known by its location.
    shell::Path_Achat.clear();
    shell::DB_Achat.close();
    movements::InventoryList list;
    // One OK is queued and no Yes: the refusal must come without the count being asked, since an
    // unscripted box fails the test.
    script->answer(ui::vbOK);
    EXPECT_FALSE(movements::Prepare_Liste_Inventaire({}, list));
    EXPECT_EQ(script->texts().last(), QStringLiteral("Opération impossible sans NOLUSELD"));

    // A date that is no date.
    shell::ParamG.Par_TYPVALO = QStringLiteral("P");
    // The type is back to P, because D with order lines would still be refused without the
    // purchasing database. The text looks like a date, but February has no 31st, and the message
    // must repeat what was typed.
    script->answer(ui::vbOK);
    EXPECT_FALSE(movements::Prepare_Liste_Inventaire({.datDernInv = QStringLiteral("31/02/24")}, list));
    EXPECT_TRUE(script->texts().last().contains(QStringLiteral("31/02/24")));

    // A failure of the carry-back rolls its rows back and says so.
    ASSERT_TRUE(build({}));
    // Dropped after a successful build, so the carry-back finds its rows but fails on reading the
    // movements.
    shell::DB_Stock.execute(QStringLiteral("DROP TABLE TMVTS"));
    script->answer(ui::vbOK);
    EXPECT_FALSE(movements::Traiter_Inven({}, kDate));
    // Only the beginning is compared, as the rest is the error's own text.
    EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Proc Err_Traiter_Inven : ")));
    // The row built before the failure is still there, so the list is left as it was and not half
    // carried back.
    EXPECT_EQ(codes(), QStringList{"A1"});
}

// Another workstation posts entries dated 1 May while lists at 30 April are
// built and carried back: every build goes through, and once it has ended
// the list at the date holds the stock before its entries, the list of today
// the stock with them.
TEST_F(InventoryListTest, lists_are_built_while_another_workstation_posts_entries) {
    // All ten articles start at the same 100, so what the other process adds to one of them can be
    // read directly as the difference.
    for (int a = 0; a < 10; ++a) article({.code = QStringLiteral("C%1").arg(a), .qte = 100});
    // The default serves connections opened from now on; the two already open have to be set one
    // by one. With a wait, a build that meets a lock held by the other process waits for it and
    // does not fail at once.
    db::setDefaultBusyTimeout(shell::kBusyWaitMs);  // as the program's start does
    shell::DB_Stock.setBusyTimeout(shell::kBusyWaitMs);
    shell::DB_Local.setBusyTimeout(shell::kBusyWaitMs);
    QProcess peer;
    // A real second process, so the locks on the database file are those between two workstations
    // and not between two connections of one program.
    peer.start(QStringLiteral(STOCK_PEER), {shell::Path_Stock + shell::Nom_Base_Stock, QStringLiteral("1"),
                                            QStringLiteral("400")});
    ASSERT_TRUE(peer.waitForStarted());
    // The first list is built once the other workstation's first entry is in.
    const auto posted = [] { return shell::DB_Stock.scalar(QStringLiteral("SELECT count(*) FROM TMVTS")).num(); };
    // Taken as the starting count, so the loop below ends on the first new movement. It also ends
    // if the peer stops, so a peer that fails early does not hang the test. waitForFinished()
    // doubles as a short pause and lets QProcess notice the exit.
    const double none = posted();
    while (posted() == none && peer.state() != QProcess::NotRunning) peer.waitForFinished(5);
    // Noted before the first build, because by the end of the loop the peer has stopped and
    // nothing would show that the two overlapped.
    const bool postingWhileBuilt = peer.state() != QProcess::NotRunning;
    const InventoryChoices atDate{.datInvent = QStringLiteral("30/04/2026")};
    int built = 0;
    // The second condition guarantees one build even if the peer finishes at once.
    while (peer.state() != QProcess::NotRunning || built == 0) {
        ASSERT_TRUE(build(atDate));
        ASSERT_TRUE(movements::Traiter_Inven(atDate, QDate(2026, 4, 30)));
        ++built;
        peer.waitForFinished(10);
    }
    // The text after << is evaluated only when the assertion fails, so in the normal case the
    // error output is still unread for the line that collects it below.
    ASSERT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    // Twelve words are expected: the first ten are the quantities posted to C0 to C9, in that
    // order, and the last two must be zero.
    const QStringList words = QString::fromLocal8Bit(peer.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    ASSERT_EQ(words.size(), 12) << words.join(QLatin1Char(' ')).toStdString();
    const QString messages = peer.readAllStandardError();
    // Nothing refused, no message shown to the other workstation.
    EXPECT_EQ(words.mid(10), QStringList({"0", "0"})) << messages.left(2000).toStdString();
    EXPECT_TRUE(postingWhileBuilt);

    // Built once more with the peer gone, so the result no longer depends on how far it had got.
    ASSERT_TRUE(build(atDate));
    ASSERT_TRUE(movements::Traiter_Inven(atDate, QDate(2026, 4, 30)));
    QStringList before, today;
    for (int a = 0; a < 10; ++a) {
        before << QStringLiteral("C%1||...|...|100").arg(a);
        // If the peer reports 37 for C3, the list of today must show 137 for it and the list at
        // the date 100.
        today << QStringLiteral("C%1||...|...|%2").arg(a).arg(100 + words.at(a).toDouble());
    }
    EXPECT_EQ(rows(), before);
    // No carry-back follows this build, so the rows show the present stock.
    ASSERT_TRUE(build({}));
    EXPECT_EQ(rows(), today);
}

TEST_F(InventoryListTest, request_blanks_the_columns_left_out_and_quotes_every_text) {
    // Quotes in the caption and in the company name check that quoting covers parameters as well
    // as typed choices. The empty second caption must still give a formula.
    shell::ParamG.Par_LABART1 = QStringLiteral("Fam'ille");
    shell::ParamG.Par_LABART2 = QString();
    shell::ParamG.Par_TitreSoc = QStringLiteral("L'Atelier");
    shell::ParamG.Par_NBRDEC = 2;
    const QDate today(2025, 3, 4);
    const InventoryChoices endOnly{.artiFin = QStringLiteral("O'N")};
    const movements::InventoryList list = movements::criteriaOf(endOnly);
    // Positions in the formula array. The first group is blanked when the list is not valued, the
    // second when quantities are left out.
    const std::vector<int> values{4, 5, 9, 10, 30, 32};
    const std::vector<int> quantities{18, 25, 26, 27, 28, 29, 31};

    struct Case {
        const char* name;
        bool valorisation, quantites;
        const char* typvalo;
        const char* lpu;
        bool valuesBlank, quantitiesBlank;
    };
    // The price caption follows the valuation type, but only on a valued list: the third case has
    // type D and still expects an empty caption.
    const Case cases[] = {
        {"valued at the last price", true, true, "D", "'Dern. Prix'", false, false},
        {"valued at the average cost", true, true, "P", "'PMP'", false, false},
        {"not valued", false, true, "D", "''", true, false},
        {"no quantities", false, false, "P", "''", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::ParamG.Par_TYPVALO = QString::fromLatin1(c.typvalo);
        // The day is passed in, so the expected date does not depend on the clock. With no
        // inventory date chosen, it becomes the date printed.
        const auto r = movements::buildInventoryRequest(
            endOnly, list, {.valorisation = c.valorisation, .quantites = c.quantites, .today = today});
        // The quote of the fixed wording is doubled along with the one typed: jusqu'à O'N becomes
        // jusqu''à O''N inside the outer quotes.
        EXPECT_EQ(r.formulas[1], QStringLiteral("'Articles jusqu''à O''N'"));
        EXPECT_EQ(r.formulas[2], QStringLiteral("'Code article'"));
        EXPECT_EQ(r.formulas[15], QStringLiteral("{TMP_INVENT.TARTI_CODART}"));
        EXPECT_EQ(r.formulas[16], QStringLiteral("'Fam''ille'"));
        EXPECT_EQ(r.formulas[17], QStringLiteral("''"));
        // A number, so it is not quoted; the blank in front of the digit is part of the expected
        // text.
        EXPECT_EQ(r.formulas[19], QStringLiteral(" 2"));
        EXPECT_EQ(r.formulas[20], QString::fromLatin1(c.lpu));
        EXPECT_EQ(r.formulas[21], QStringLiteral("'En date du 04/03/2025'"));
        EXPECT_EQ(r.formulas[33], QStringLiteral("'L''Atelier'"));
        // '' is a literal for an empty text and blanks the column, whereas an empty QString means
        // that no formula text is given. The two must not be confused.
        for (int i : values) EXPECT_EQ(r.formulas[i], c.valuesBlank ? QStringLiteral("''") : QString()) << i;
        for (int i : quantities) EXPECT_EQ(r.formulas[i], c.quantitiesBlank ? QStringLiteral("''") : QString()) << i;
        // These positions have neither a name nor a text. Names and texts share one index, so
        // filling one without the other would break the pairing.
        for (int i : {3, 6, 7, 8, 11, 12, 13, 14, 22, 23, 24}) {
            EXPECT_TRUE(r.formulas[i].isEmpty()) << i;
            EXPECT_STREQ(movements::kInventoryFormulaNames[i], "") << i;
        }
        EXPECT_TRUE(r.selection.isEmpty());
    }
    // A typed inventory date with a quote stays one literal; the first ticked filter selects.
    const auto r = movements::buildInventoryRequest(
        {.stkNeg = true, .stkPos = true, .datInvent = QStringLiteral("01/06/24'")}, list,
        {.classementText = QStringLiteral("Allée/Poste"), .today = today});
    // The date is kept as typed, even though it is not a valid one. Its quote is doubled and the
    // closing quote follows, which makes three in a row.
    EXPECT_EQ(r.formulas[21], QStringLiteral("'En date du 01/06/24'''"));
    EXPECT_EQ(r.formulas[2], QStringLiteral("'Allée/Poste'"));
    // Two filters are ticked and the negative one wins. The sum is the physical stock, the same
    // quantity the carry-back filters on.
    EXPECT_EQ(r.selection, QStringLiteral("{TMP_INVENT.TARTI_QTEDISP}+{TMP_INVENT.TARTI_QTERES}<0"));
    // Ties three positions to the report's formula names; moving an entry of the table would send
    // a text to another field of the report.
    EXPECT_STREQ(movements::kInventoryFormulaNames[33], "{@TITRESOC}");
    EXPECT_STREQ(movements::kInventoryFormulaNames[21], "{@DATINVENT}");
    EXPECT_STREQ(movements::kInventoryFormulaNames[15], "{@CLE}");
}


class InventoryPrintTest : public InventoryListTest {
protected:
    // Lives as long as the fixture object, so the folder still exists while TearDown() takes the
    // settings that point to it away.
    testsupport::TempDir programDir;

    void SetUp() override {
        InventoryListTest::SetUp();
        services::resetRptParams();
        services::setProgramFolder(programDir.path());
        report::setPrinterFile(printed());
        // The report template is copied into the temporary program folder. ASSERT stops the set-up
        // here, since no print could succeed without it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/ARTILST0.rpt"), programDir.file("ARTILST0.rpt")));
        // The viewer is modal, so something has to close it or the print would not return. A form
        // that is already hidden is left alone.
        script->onModal(QStringLiteral("F_RPT"), [](ui::Form& f) {
            if (f.isVisible()) f.close();
        });
    }
    // The program folder and the printer file are global settings, so they are cleared before the
    // base class closes the suite.
    void TearDown() override {
        services::resetRptParams();
        services::setProgramFolder(QString());
        report::setPrinterFile(QString());
        InventoryListTest::TearDown();
    }
    QString printed() const { return programDir.file(QStringLiteral("imprimante.pdf")); }

    // Prints on the printer, answering Yes to the count and to the viewer.
    QString printOut(const InventoryChoices& c, const movements::InventoryPrintOptions& o) {
        // Removes the output of an earlier print, so a file found afterwards was produced by this
        // call.
        QFile::remove(printed());
        // The answers are used in order: the first accepts the number of lines, the second answers
        // the viewer.
        script->answer(ui::vbYes).answer(ui::vbYes);
        movements::Imprimer_Liste_Articles(c, o, 1);
        // A failure is returned as a bracketed text. It contains none of the expected words, so
        // the test's positive checks fail and print the reason.
        if (!QFile::exists(printed())) return QStringLiteral("(no file)");
        QProcess p;
        // "-layout" keeps the columns side by side as on the page, and the final "-" sends the
        // text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printed(), QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("(pdftotext failed)");
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(InventoryPrintTest, prints_the_rows_at_the_date_with_the_columns_asked) {
    shell::ParamG.Par_TitreSoc = QStringLiteral("L'Atelier");
    article({.code = QStringLiteral("VIS'10"), .qte = 12, .pmp = 2.5});
    article({.code = QStringLiteral("ECROU"), .qte = 4, .pmp = 1});
    // Posted the day after the list, so the printed quantity is 12 - 2 = 10. The quote in the code
    // passes through the selection, the carry-back and the report formulas.
    movement({.code = QStringLiteral("VIS'10"), .kind = QStringLiteral("E"), .date = kDate.addDays(1), .qte = 2});

    const QString valued = printOut({.artiFin = QStringLiteral("VIS'10"), .datInvent = QStringLiteral("30/06/2024")},
                                    {.valorisation = true, .quantites = true, .today = QDate(2025, 1, 2)});
    EXPECT_TRUE(valued.contains(QStringLiteral("L'Atelier"))) << valued.toStdString();
    EXPECT_TRUE(valued.contains(QStringLiteral("En date du 30/06/2024"))) << valued.toStdString();
    EXPECT_TRUE(valued.contains(QStringLiteral("Articles jusqu'à VIS'10"))) << valued.toStdString();
    EXPECT_TRUE(valued.contains(QStringLiteral("Valeur totale"))) << valued.toStdString();
    EXPECT_TRUE(valued.contains(QStringLiteral("Stock phys."))) << valued.toStdString();
    EXPECT_TRUE(valued.contains(QStringLiteral("% dép."))) << valued.toStdString();
    // Either decimal sign is accepted, since the report may print a point or a comma.
    EXPECT_TRUE(valued.contains(QRegularExpression(QStringLiteral(" 25[.,]00")))) << valued.toStdString();  // 10 × 2.5 at the date
    EXPECT_TRUE(valued.contains(QRegularExpression(QStringLiteral(" 29[.,]00")))) << valued.toStdString();  // with ECROU's 4

    // Neither quantities nor values: their columns and total are gone.
    const QString bare = printOut({}, {.valorisation = false, .quantites = false, .today = QDate(2025, 1, 2)});
    // Checked first because the absence checks below would also pass on a text without any report;
    // finding ECROU proves that the rows were printed.
    EXPECT_TRUE(bare.contains(QStringLiteral("ECROU"))) << bare.toStdString();
    EXPECT_TRUE(bare.contains(QStringLiteral("En date du 02/01/2025"))) << bare.toStdString();
    EXPECT_FALSE(bare.contains(QStringLiteral("Valeur totale"))) << bare.toStdString();
    EXPECT_FALSE(bare.contains(QStringLiteral("Stock phy"))) << bare.toStdString();
    EXPECT_FALSE(bare.contains(QStringLiteral("Disponible"))) << bare.toStdString();
    EXPECT_FALSE(bare.contains(QStringLiteral("PMP"))) << bare.toStdString();
    EXPECT_FALSE(bare.contains(QRegularExpression(QStringLiteral("29[.,]00")))) << bare.toStdString();

    // A failure of the build: its message, no report.
    QFile::remove(printed());
    script->answer(ui::vbOK);
    movements::Imprimer_Liste_Articles({.datDernInv = QStringLiteral("xx")}, {}, 1);
    EXPECT_FALSE(QFile::exists(printed()));
    // Declining the count: no report.
    script->answer(ui::vbNo);
    movements::Imprimer_Liste_Articles({}, {}, 1);
    EXPECT_FALSE(QFile::exists(printed()));
}

}  // namespace
