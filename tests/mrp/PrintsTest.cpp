// The four requirement prints: the rows each writes into TMP_NOM, the
// potential and shortage of the materials to supply, the formulas handed to
// the viewer, a missing template, and a failing print.

#include "MrpFixture.h"

#include "TempDir.h"
#include "platform/db/Workspace.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"

#include <QCheckBox>
#include <QFile>

using namespace mrptest;

namespace {

// The column text goes into the SQL as it stands, so it may hold expressions such as trim(Codart).
// A null shows as <null>, which keeps it apart from an empty text.
QStringList nom(const QString& columns) {
    QStringList out;
    for (const auto& r : shell::DB_Local.rows(QStringLiteral("SELECT %1 FROM TMP_NOM ORDER BY rowid").arg(columns))) {
        QStringList cells;
        for (const db::Value& v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.str());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Makes a formatted number comparable whether the decimal separator in force is a comma or a
// point.
QString dot(QString t) { return t.replace(QLatin1Char(','), QLatin1Char('.')); }

// Each test gets an empty program folder of its own, so the templates are absent unless it calls
// shipTemplates().
class PrintsTest : public MrpTest {
public:
    testsupport::TempDir programDir;
    std::vector<services::RptParams> requests;

    void SetUp() override {
        MrpTest::SetUp();
        services::resetRptParams();
        services::setProgramFolder(programDir.path());
    }
    // The folder setting is replaced before programDir is destroyed with the fixture, so it
    // doesn't keep the path of a deleted folder.
    void TearDown() override {
        services::resetRptParams();
        services::setProgramFolder(QString());
        MrpTest::TearDown();
    }
    // Call it once per test: QFile::copy refuses to overwrite, so a second call would fail the
    // assertion.
    void shipTemplates() {
        for (const char* name : {"IMPBesBrut1.rpt", "IMPBesBrut2.rpt", "IMPBesNet1.rpt", "IMPBesNet2.rpt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/") + QString::fromLatin1(name),
                                    programDir.file(QString::fromLatin1(name))));
    }
    // The viewer's confirmation answered No, the request kept; `tables` the TMP_NOM rows seen then.
    void expectReports(int count, std::vector<QStringList>* tables = nullptr, const QString& columns = QString()) {
        // The snapshot is taken when the confirmation appears, because the next print replaces
        // both TMP_NOM and the global RPT_Params. The answers are queued here and used later, so
        // the vector behind `tables` must outlive the click that prints.
        for (int i = 0; i < count; ++i)
            script->answer(ui::vbNo, [this, tables, columns] {
                requests.push_back(services::RPT_Params);
                if (tables) tables->push_back(nom(columns));
            });
    }
};

// Nothing is delivered and the line is not closed, so the whole quantity counts as still to come.
void onOrder(const QString& code, double qty) {
    shell::DB_Achat.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_QTE, "
                                           "TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE) VALUES (1, ?, ?, 0, false)"),
                            {code, qty});
}

}  // namespace

TEST_F(PrintsTest, the_gross_prints_write_the_demand_then_the_materials_with_potential_shortage_and_lead_time) {
    start();
    shipTemplates();
    shell::ParamG.Par_TYPVALO = QStringLiteral("P");
    made(QStringLiteral("P"));
    // The three articles cover the cases of the shortage for a need of 60: partly covered, fully
    // covered, and a negative stock with no order line.
    for (const auto& [code, dispo, ordered] : {std::tuple{"C1", 25.0, 10.0}, std::tuple{"C2", 40.0, 30.0}, std::tuple{"C3", -5.0, 0.0}}) {
        article({QString::fromLatin1(code), QStringLiteral("A"), dispo, QString(), 2});
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_DL = 7, TARTI_POIDS = 0.5 WHERE TARTI_CODART = ?"),
                                {QString::fromLatin1(code)});
        if (ordered) onOrder(QString::fromLatin1(code), ordered);
        link(QStringLiteral("P"), QString::fromLatin1(code), 60.0);
    }
    mrp::FBESB& f = openGross();
    ctl<QLineEdit>(f, "CTX_DateRef")->setText(kDate);
    demand(f, {{QStringLiteral("P"), 1}});
    // The demand print lists row 3 although row 2 is empty, but the calculation doesn't count it:
    // the needs below are 1 × 60 = 60, not 3.5 × 60 = 210.
    grid(f, "DBG_LIST").setText(1, 3, QStringLiteral("P"));  // an empty row between two demand rows
    grid(f, "DBG_LIST").setValue(2, 3, 2.5);
    f.click(QStringLiteral("Cmd_OK"));
    ctl<QCheckBox>(f, "BXK_Valeur")->click();
    f.Note_Valorisation = QStringLiteral("* Valorisation à l'essai");

    std::vector<QStringList> tables;
    // Two separate calls because the two prints fill different columns: the first lists the
    // demand, the second the materials.
    expectReports(1, &tables, QStringLiteral("Codart, libart, Qte, UNITE"));
    expectReports(1, &tables, QStringLiteral("Codart, Qte, UNITE, POTENTIEL, MANQUANTS, DELAI, VALEUR, POIDS"));
    f.click(QStringLiteral("Cmd_Imprimer"));
    settle();
    ASSERT_EQ(requests.size(), 2u);
    // Codes and labels come back padded with blanks, so the expected texts carry the blanks too.
    EXPECT_EQ(tables[0], (QStringList{"P                   |Libellé P                     |1|U",
                                      "P                   |Libellé P                     |2.5|U"}));
    // The potential is stock plus quantity on order: C1 has 25 + 10 = 35 and lacks 60 - 35 = 25.
    // C2 has 70, lacks nothing, and its lead time shows 0 although the article holds 7. C3 has -5,
    // yet its shortage is 60 and not 65, so a negative potential doesn't raise it above the need.
    // Value is 60 × 2 = 120 and weight 60 × 0.5 = 30.
    EXPECT_EQ(tables[1], (QStringList{"C1                  |60|    U|35|25|7|120|30",
                                      "C2                  |60|    U|70|0|0|120|30",
                                      "C3                  |60|    U|-5|60|7|120|30"}));
    EXPECT_EQ(requests[0].RPT_Fichier, QStringLiteral("IMPBesBrut1.rpt"));
    EXPECT_EQ(requests[1].RPT_Fichier, QStringLiteral("IMPBesBrut2.rpt"));
    for (const auto& r : requests) {
        EXPECT_EQ(r.RPT_Loc[1], shell::DB_Local.path());
        EXPECT_EQ(r.RPT_Mode, 0);
        EXPECT_TRUE(r.RPT_Selection.isEmpty());
    }
    EXPECT_EQ(requests[1].RPT_Formule_Nom[1], QStringLiteral("VALORISER"));
    EXPECT_EQ(requests[1].RPT_Formule_Val[1], QStringLiteral("1"));
    // The weight box was not ticked, yet the POIDS column above is filled: the formula carries the
    // choice, not the table.
    EXPECT_EQ(requests[1].RPT_Formule_Nom[2], QStringLiteral("PESER"));
    EXPECT_EQ(requests[1].RPT_Formule_Val[2], QStringLiteral("0"));
    EXPECT_EQ(requests[1].RPT_Formule_Nom[3], QStringLiteral("TYPEVALO"));
    // The text goes out as a quoted formula literal, so the apostrophe inside it must be doubled
    // or it would end the literal early.
    EXPECT_EQ(requests[1].RPT_Formule_Val[3], QStringLiteral("'* Valorisation à l''essai'"));
}

TEST_F(PrintsTest, the_net_prints_format_the_demand_and_mark_launches_and_a_failure_skips_the_second) {
    start();
    shipTemplates();
    shell::ParamG.Par_TYPVALO = QStringLiteral("P");
    // Three decimals are what turns 1234.5 into " 1 234.500" in the demand print.
    shell::ParamG.Par_NBRDEC = 3;
    made(QStringLiteral("P")), made(QStringLiteral("L"));
    article({QStringLiteral("M"), QStringLiteral("A"), 0, QString(), 2.5});
    link(QStringLiteral("P"), QStringLiteral("L"), 1.0);
    link(QStringLiteral("L"), QStringLiteral("M"), 5.0);
    mrp::FBESN& f = openNet();
    ctl<QLineEdit>(f, "CTX_DateRef")->setText(kDate);
    demand(f, {{QStringLiteral("P"), 1}});
    f.click(QStringLiteral("Cmd_OK"));
    // Changed after the calculation on purpose: the demand print takes the grid as it now stands,
    // while the second list keeps the needs computed for a demand of 1.
    grid(f, "DBG_LIST").setValue(2, 1, 1234.5);
    grid(f, "DBG_LIST").setText(3, 1, QStringLiteral("U"));

    std::vector<QStringList> tables;
    expectReports(1, &tables, QStringLiteral("Codart, Qte, UNITE"));
    expectReports(1, &tables, QStringLiteral("Codart, Qte, UNITE, VALEUR, Type"));
    f.click(QStringLiteral("Cmd_Imprimer"));
    settle();
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].size(), 1);
    EXPECT_EQ(dot(tables[0][0]), QStringLiteral("P                   | 1 234.500|    U"));
    // The bought material comes before the launches, and the launches follow by code. M needs 1 ×
    // 1 × 5 = 5, worth 5 × 2.5 = 12.5; L and P have no cost and show 0.
    EXPECT_EQ(tables[1], (QStringList{"M                   |5|    U|12.5|A", "L                   |1|    U|0|F",
                                      "P                   |1|    U|0|F"}));
    // Valuation was not ticked here, though the VALEUR column is filled all the same.
    EXPECT_EQ(requests[1].RPT_Formule_Val[1], QStringLiteral("0"));
    EXPECT_EQ(requests[1].RPT_Formule_Val[2], QString());

    // The demanded article deleted meanwhile: the message, no report at all.
    newScript();
    // Emptied so that the check at the end speaks only of this second click.
    requests.clear();
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'P'"));
    // The only answer queued is for the error message. Exactly one text is expected, which shows
    // that the failure in the first print also kept the second from starting.
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"));
    settle();
    ASSERT_EQ(script->texts().size(), 1);
    EXPECT_TRUE(script->texts()[0].startsWith(QStringLiteral("Cmd_Imprimer : "))) << script->texts()[0].toStdString();
    EXPECT_TRUE(script->texts()[0].contains(QStringLiteral("P")));
    EXPECT_TRUE(requests.empty());
}

TEST_F(PrintsTest, without_template_the_list_is_still_written_and_the_user_told) {
    start();
    made(QStringLiteral("P")), bought(QStringLiteral("C"));
    link(QStringLiteral("P"), QStringLiteral("C"), 2.0);
    mrp::FBESB& f = openGross();
    ctl<QLineEdit>(f, "CTX_DateRef")->setText(kDate);
    demand(f, {{QStringLiteral("P"), 3}});
    f.click(QStringLiteral("Cmd_OK"));
    // One message for each of the two prints: a missing template for the first doesn't stop the
    // second.
    script->answer(ui::vbOK).answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"));
    settle();
    EXPECT_EQ(script->texts(), (QStringList{QStringLiteral("Aucun modèle d'impression trouvé"),
                                            QStringLiteral("Aucun modèle d'impression trouvé")}));
    // TMP_NOM holds the second list, which replaced the demand: 3 × 2 = 6 of C.
    EXPECT_EQ(nom(QStringLiteral("Codart, Qte")), QStringList{"C                   |6"});
}

TEST_F(PrintsTest, the_four_shipped_templates_show_their_lists) {
    start();
    shipTemplates();
    made(QStringLiteral("P")), bought(QStringLiteral("C"));
    link(QStringLiteral("P"), QStringLiteral("C"), 2.0);
    for (int w = 0; w < 2; ++w) {
        // The casts to the common base give both branches of the conditional one type, so the same
        // steps can drive either window.
        mrp::RequirementsWindow& f = w == 0 ? static_cast<mrp::RequirementsWindow&>(openGross())
                                            : static_cast<mrp::RequirementsWindow&>(openNet());
        ctl<QLineEdit>(f, "CTX_DateRef")->setText(kDate);
        demand(f, {{QStringLiteral("P"), 3}});
        f.click(QStringLiteral("Cmd_OK"));
        ctl<QCheckBox>(f, "BXK_Valeur")->click();
        // Yes lets the viewer open for both prints; the handler set in newScript() closes each
        // preview.
        script->answer(ui::vbYes).answer(ui::vbYes);
        f.click(QStringLiteral("Cmd_Imprimer"));
        settle();
    }
    // Two windows with two prints each make four confirmations and four previews, with no other
    // message between them.
    EXPECT_EQ(script->texts(), QStringList(4, QStringLiteral("Confirmation")));
    EXPECT_EQ(script->modalForms(), QStringList(4, QStringLiteral("F_RPT")));
}

// A list longer than the rows the result grid keeps read at once: the
// totals read it through first, then the print and the destocking read
// every row again from the grid.
TEST_F(PrintsTest, a_long_gross_list_is_printed_and_destocked_whole_after_its_totals) {
    start();
    shipTemplates();
    made(QStringLiteral("P"));
    constexpr int Rows = 2500;
    // Padding to five digits makes text order equal to number order, C00001 up to C02500, so the
    // first and last rows are known however the list is sorted by code.
    const auto code = [](int i) { return QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')); };
    {
        // One transaction spares a commit for each of the 5000 inserts. The block ends it before
        // the window opens and reads the rows.
        db::Transaction tx;
        for (int i = 1; i <= Rows; ++i) {
            bought(code(i));
            // The quantity equals the article's number, so a row skipped or read from the wrong
            // place shows up as a wrong quantity.
            link(QStringLiteral("P"), code(i), double(i));
        }
        tx.commit();
    }
    mrp::FBESB& f = openGross();
    ctl<QLineEdit>(f, "CTX_DateRef")->setText(kDate);
    demand(f, {{QStringLiteral("P"), 1}});
    f.click(QStringLiteral("Cmd_OK"));
    settle();
    ASSERT_EQ(grid(f, "DBG_BESN").maxRows(), Rows);

    const std::vector<mrp::ListExit> exits = f.listExits();
    ASSERT_EQ(exits.size(), size_t(Rows));
    EXPECT_EQ(exits.front().code, code(1));
    EXPECT_EQ(exits.back().code, code(Rows));
    EXPECT_EQ(exits.back().quantity, Rows);

    std::vector<QStringList> tables;
    expectReports(1, &tables, QStringLiteral("trim(Codart), Qte"));
    // Called directly, this prints only the list of materials, so a single report is expected.
    f.Imprimer_LstAservir();
    settle();
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), Rows);
    EXPECT_EQ(tables[0].front(), code(1) + QStringLiteral("|1"));
    EXPECT_EQ(tables[0].back(), code(Rows) + QStringLiteral("|2500"));
}
