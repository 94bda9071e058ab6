// The cost-price window opened from its menu item: the update of the
// article file and the report table from the worked figures, the articles
// passed over, the messages of a run, a run that fails writing nothing, the
// valuation label and formulas, and a read-only profile.

#include "CostWindowFixture.h"
#include "ReadOnlyProfile.h"

#include "platform/ui/MsgBox.h"
#include "shell/ParamG.h"
#include "valuation/Prices.h"

using namespace costtest;
using Fields = std::vector<std::pair<const char*, db::Value>>;

namespace {

// An article with the given fields; a made "SEM" article unless told.
void put(const QString& code, const Fields& fields) {
    // The row starts as a made article and the fields given are then set one at a time, so a test
    // can override the type or subtype, as the component M does below.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE) "
                                           "VALUES (?, ?, 'F', 'SEM')"),
                            {code, QStringLiteral("Libellé ") + code}, db::Exec::FailOnError);
    for (const auto& [name, value] : fields)
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET %1 = ? WHERE TARTI_CODART = ?").arg(QString::fromLatin1(name)),
                                {value, code});
}

// Leaves the variants and validity dates out, so those columns take the defaults of the table.
void link(const QString& pere, const QString& fils, const db::Value& qte, int numord = 10) {
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI, TLIEN_NUMORD) "
                                           "VALUES (?, ?, ?, ?)"),
                            {pere, fils, qte, numord}, db::Exec::FailOnError);
}

// Writes the operation under variant 00. A second operation for the same article needs another
// operation number, as P1 gets in the deletion test.
void routing(const QString& art, const QString& sec, double piece, double prep, int numope = 10) {
    shell::DB_Prod.execute(QStringLiteral("INSERT INTO TGAM (TGAM_CODART, TGAM_VARGAM, TGAM_NUMOPE, TGAM_CODSEC, "
                                          "TGAM_TmpPie, TGAM_TmpPrep) VALUES (?, '00', ?, ?, ?, ?)"),
                           {art, numope, sec, piece, prep}, db::Exec::FailOnError);
}

db::Value field(const QString& code, const char* name) {
    return shell::DB_Stock.scalar(QStringLiteral("SELECT %1 FROM TARTI WHERE TARTI_CODART = ?").arg(QString::fromLatin1(name)),
                                  {code});
}

// For the checks that compare a stored figure; use field() where an empty value must be told apart
// from a number.
double num(const QString& code, const char* name) { return field(code, name).num(); }

// Every article's costed fields, to show that nothing changed.
QStringList costedFields() {
    // Takes the cost, the weight, both prices and the setup cost of each article as one line of
    // text. Sorting by code lets two snapshots taken at different moments be compared as plain
    // lists.
    QStringList out;
    for (const auto& row : shell::DB_Stock.rows(QStringLiteral(
             "SELECT TARTI_CODART, TARTI_PMP, TARTI_POIDS, TARTI_PVU1, TARTI_PVU2, TARTI_COUT_LANC FROM TARTI "
             "ORDER BY TARTI_CODART"))) {
        QStringList r;
        for (const auto& v : row) r << v.str();
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

// One line of the local report table, in the column order of the query below.
struct ReportRow {
    QString code;
    double mat, mo, pvu1, pvu2, poids;
};

std::vector<ReportRow> reportRows() {
    std::vector<ReportRow> out;
    // Reads in insertion order, so the tests also see the order in which the run wrote the
    // articles.
    for (const auto& r : shell::DB_Local.rows(QStringLiteral(
             "SELECT TPDR_CODART, TPDR_PrixMat, TPDR_PrixMO, TPDR_PVU1, TPDR_PVU2, TPDR_Poids FROM TMP_PDR ORDER BY rowid")))
        out.push_back({r[0].str(), r[1].num(), r[2].num(), r[3].num(), r[4].num(), r[5].num()});
    return out;
}

// The worked article: run cost 12.3, material 100, setup 50, launch
// quantity 10, margin 25 %, overheads 10 %.
void workedArticle(const QString& code = QStringLiteral("P")) {
    // The second margin is 0 while the second price is 7, and the weight is 3 while the component
    // weighs 0.5. The starting values thus differ from what a calculation would give, which shows
    // whether a field was left alone or rewritten.
    put(code, {{"TARTI_QTE_LANC", 10.0}, {"TARTI_COEFU1", 25.0}, {"TARTI_COEFU2", 0.0}, {"TARTI_COEFFRG", 10.0},
               {"TARTI_PVU2", 7.0}, {"TARTI_POIDS", 3.0}});
    link(code, QStringLiteral("M"), 1.0);
    // Time per piece 0.123 and setup 0.5, both at the section's rate of 100, give the 12.3 and the
    // 50. The rate comes from workedComponents(), which a test must call as well.
    routing(code, QStringLiteral("S"), 0.123, 0.5);
}

void workedComponents() {
    // A bought article with its own cost and weight: the leaf of every worked bill.
    put(QStringLiteral("M"), {{"TARTI_TYPE", "A"}, {"TARTI_SOUS_TYPE", ""}, {"TARTI_PMP", 100.0}, {"TARTI_POIDS", 0.5}});
    shell::DB_Prod.execute(QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_CoutHRevient) VALUES ('S', 100)"));
}

}  // namespace

// Follows one article through the three modes in a single window: update without and with weights,
// then the report answered No, then the report answered Yes. The later steps build on the fields
// stored by the earlier ones.
TEST_F(CostWindowTest, the_worked_article_is_written_into_the_file_and_into_the_report) {
    start();
    workedComponents();
    workedArticle();
    withWindow([&](valuation::FMAJPDR& f) {
        EXPECT_TRUE(f.caption().startsWith(QStringLiteral("NOLURANK: Mise à jour / liste des prix de revient")));
        // The window opens in update mode, where the sale price box has no use and is disabled.
        EXPECT_TRUE(f.control<QRadioButton>(QStringLiteral("BXO_Option"), 0)->isChecked());
        EXPECT_FALSE(f.control<QCheckBox>(QStringLiteral("CHK_PVU"))->isEnabled());
        EXPECT_TRUE(f.control<QLabel>(QStringLiteral("LBL_COMMENT"))->text().startsWith(QStringLiteral("L'exécution va")));
        update(f);
        EXPECT_EQ(infos(f), QStringLiteral("Traitement terminé ..."));
        // Material 100, run cost 12.3 and the setup spread over the launch quantity, 50 / 10 = 5,
        // make 117.3. The overheads are not part of the stored cost.
        EXPECT_DOUBLE_EQ(num("P", "TARTI_PMP"), 117.3);
        // Overheads and margin are applied to the cost one after the other: 117.3 × 1.10 × 1.25 =
        // 161.2875, rounded to 161.29.
        EXPECT_DOUBLE_EQ(num("P", "TARTI_PVU1"), 161.29);
        EXPECT_DOUBLE_EQ(num("P", "TARTI_PVU2"), 7);   // margin 0: left as it was
        EXPECT_DOUBLE_EQ(num("P", "TARTI_POIDS"), 3);  // weights not treated
        // The launch cost is stored whole, not divided by the launch quantity.
        EXPECT_DOUBLE_EQ(num("P", "TARTI_COUT_LANC"), 50);
        EXPECT_DOUBLE_EQ(num("M", "TARTI_PMP"), 100);  // bought: not selected
        // A second update with the weight box ticked replaces the 3 by the weight of the bill, one
        // M at 0.5.
        update(f, true);
        EXPECT_DOUBLE_EQ(num("P", "TARTI_POIDS"), 0.5);

        // The sale price box can be changed in mode 1 but not in modes 0 and 2.
        option(f, 1);
        EXPECT_TRUE(f.control<QCheckBox>(QStringLiteral("CHK_PVU"))->isEnabled());
        option(f, 2);
        EXPECT_FALSE(f.control<QCheckBox>(QStringLiteral("CHK_PVU"))->isEnabled());
        // Unticked again after the second update, so that the report must show weight 0 although
        // 0.5 is now stored.
        f.control<QCheckBox>(QStringLiteral("Chk_Poids"))->setChecked(false);
        const services::RptParams p = reportOf(f);
        // The report must read the local work database, where the run has just filled TMP_PDR.
        EXPECT_EQ(p.RPT_Loc[1], shell::DB_Local.path());
        EXPECT_TRUE(p.RPT_Fichier.endsWith(QStringLiteral("IMPPDR.rpt"))) << p.RPT_Fichier.toStdString();
        EXPECT_TRUE(p.RPT_Selection.isEmpty());
        EXPECT_EQ(p.RPT_Formule_Nom[1], QStringLiteral("{@BASEVALO}"));
        EXPECT_EQ(p.RPT_Formule_Val[1], QStringLiteral("'PMP'"));
        EXPECT_EQ(p.RPT_Formule_Nom[2], QStringLiteral("{@SELECTION}"));
        // Without article bounds the selection text is an empty literal: the formula still needs
        // its two quotes.
        EXPECT_EQ(p.RPT_Formule_Val[2], QStringLiteral("''"));
        EXPECT_EQ(p.RPT_Mode, 0);
        const auto rows = reportRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].code, QStringLiteral("P"));
        // The report figures include the overheads, unlike the stored cost: 100 × 1.10 = 110.
        EXPECT_DOUBLE_EQ(rows[0].mat, 110);
        // Labour takes the setup whole here: (12.3 + 50) × 1.10 = 68.53. Spreading it over ten
        // pieces would give 19.03.
        EXPECT_DOUBLE_EQ(rows[0].mo, 68.53);
        EXPECT_DOUBLE_EQ(rows[0].pvu1, 161.29);  // the stored price, the box ticked
        EXPECT_DOUBLE_EQ(rows[0].pvu2, 7);
        EXPECT_DOUBLE_EQ(rows[0].poids, 0);

        // Printed, prices unticked, weights ticked.
        option(f, 1);
        // Must follow the choice of mode 1, in which the box is enabled.
        f.control<QCheckBox>(QStringLiteral("CHK_PVU"))->setChecked(false);
        f.control<QCheckBox>(QStringLiteral("Chk_Poids"))->setChecked(true);
        script->onModal(QStringLiteral("F_RPT"), [](ui::Form& v) {
            if (v.isVisible()) v.close();
        });
        // Yes sends the report to the printer, which the fixture has replaced by a PDF file.
        script->answer(ui::vbYes);
        f.click(QStringLiteral("Cmd_OK"));
        const auto printed = reportRows();
        ASSERT_EQ(printed.size(), 1u);
        // Unticked, both prices appear as 0 in the report; the article itself still holds 161.29
        // and 7.
        EXPECT_DOUBLE_EQ(printed[0].pvu1, 0);
        EXPECT_DOUBLE_EQ(printed[0].pvu2, 0);
        EXPECT_DOUBLE_EQ(printed[0].poids, 0.5);  // the stored weight
        const QString pdf = pdfText(programDir.file(QStringLiteral("imprimante.pdf")));
        EXPECT_TRUE(pdf.contains(QStringLiteral("Prix de revient standard"))) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QStringLiteral("Libellé P"))) << pdf.toStdString();
        // The total is material plus labour, 110 + 68.53. Either decimal sign is accepted, as it
        // depends on the regional settings.
        EXPECT_TRUE(pdf.contains(QStringLiteral("178,53")) || pdf.contains(QStringLiteral("178.53"))) << pdf.toStdString();
    });
    // An answer left over would mean that an expected message was not shown.
    EXPECT_EQ(script->unusedAnswers(), 0);
}

// Puts the edge cases into one file and runs it twice, as an update and as a report, to show that
// both modes cost and pass over the same articles.
TEST_F(CostWindowTest, articles_without_links_launch_quantity_or_margin_and_those_passed_over) {
    start();
    workedComponents();
    workedArticle(QStringLiteral("L0"));
    // Zero here and Null on the next article cover the two ways of having no launch quantity to
    // divide by.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTE_LANC = 0 WHERE TARTI_CODART = 'L0'"));
    workedArticle(QStringLiteral("LN"));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTE_LANC = NULL, TARTI_COEFU1 = NULL WHERE TARTI_CODART = 'LN'"));
    // A made article without components or routing. Its fields all start above zero, so the zeros
    // expected afterwards prove that they were written.
    put(QStringLiteral("NOL"), {{"TARTI_COEFU1", 25.0}, {"TARTI_COEFU2", 40.0}, {"TARTI_PVU1", 5.0}, {"TARTI_PVU2", 6.0},
                                {"TARTI_POIDS", 2.0}, {"TARTI_PMP", 9.0}, {"TARTI_COUT_LANC", 4.0}});
    workedArticle(QStringLiteral("FOR"));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_SOUS_TYPE = 'FOR' WHERE TARTI_CODART = 'FOR'"));
    workedArticle(QStringLiteral("NUL"));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_SOUS_TYPE = NULL WHERE TARTI_CODART = 'NUL'"));
    // These two contain each other; their cost of 8 must survive the run.
    put(QStringLiteral("LOOP"), {{"TARTI_PMP", 8.0}});
    put(QStringLiteral("LOOPB"), {{"TARTI_PMP", 8.0}});
    link(QStringLiteral("LOOP"), QStringLiteral("LOOPB"), 1.0);
    link(QStringLiteral("LOOPB"), QStringLiteral("LOOP"), 1.0);
    const QStringList before = costedFields();
    // Finds an article's line in a snapshot. The bar after the code is part of the match: without
    // it, LOOP would also be found at the start of the LOOPB line.
    auto row = [](const QStringList& rows, const char* code) {
        for (const QString& r : rows)
            if (r.startsWith(QString::fromLatin1(code) + QLatin1Char('|'))) return r;
        return QString();
    };

    withWindow([&](valuation::FMAJPDR& f) {
        option(f, 0);
        f.control<QCheckBox>(QStringLiteral("Chk_Poids"))->setChecked(true);
        // One Yes for the confirmation, then one OK per looping article, as each of the two is
        // costed in its own right and reports the loop.
        script->answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbOK);  // the two loops told
        f.click(QStringLiteral("Cmd_OK"));
        // Nothing to spread the setup over: 100 + 12.3 + 50 = 162.3, where a launch quantity of 10
        // would give 117.3.
        EXPECT_DOUBLE_EQ(num("L0", "TARTI_PMP"), 112.3 + 50);  // the whole setup
        EXPECT_DOUBLE_EQ(num("LN", "TARTI_PMP"), 112.3 + 50);
        EXPECT_DOUBLE_EQ(num("LN", "TARTI_PVU1"), 0);  // margin without value: left as it was
        // No material and no labour make a cost of 0. With margins of 25 and 40 set, both prices
        // are recalculated from it and become 0 too, whereas a margin of 0 or Null keeps the old
        // price.
        EXPECT_DOUBLE_EQ(num("NOL", "TARTI_PMP"), 0);
        EXPECT_DOUBLE_EQ(num("NOL", "TARTI_COUT_LANC"), 0);
        EXPECT_DOUBLE_EQ(num("NOL", "TARTI_POIDS"), 0);
        EXPECT_DOUBLE_EQ(num("NOL", "TARTI_PVU1"), 0);
        EXPECT_DOUBLE_EQ(num("NOL", "TARTI_PVU2"), 0);
        const QStringList after = costedFields();
        // Subtype FOR, an empty subtype, the two loops and the bought component keep their fields
        // to the letter.
        for (const char* untouched : {"FOR", "NUL", "LOOP", "LOOPB", "M"})
            EXPECT_EQ(row(after, untouched), row(before, untouched)) << untouched;
        // The texts are compared in order: the confirmation comes first, then the loops by article
        // code, each message naming the article where the walk started at both ends.
        EXPECT_EQ(script->texts(), QStringList({QStringLiteral("Confirmer la mise-à-jour des articles"),
                                                QStringLiteral("Attention, nomenclature bouclante entre LOOP et LOOP"),
                                                QStringLiteral("Attention, nomenclature bouclante entre LOOPB et LOOPB")}));

        option(f, 2);
        // The two loop messages come before the report's question, so their answers are queued
        // before reportOf() adds its No.
        script->answer(ui::vbOK).answer(ui::vbOK);
        reportOf(f);
        QStringList codes;
        for (const ReportRow& r : reportRows()) codes << r.code;
        // Looping articles are left out of the report as well, and the rows stand in code order.
        EXPECT_EQ(codes, QStringList({QStringLiteral("L0"), QStringLiteral("LN"), QStringLiteral("NOL")}));
    });
}

// Two ways for a run to end early: the user says No, or the bounds select no made article.
TEST_F(CostWindowTest, refused_confirmation_and_empty_selection_write_nothing) {
    start();
    workedComponents();
    workedArticle();
    const QStringList before = costedFields();
    withWindow([&](valuation::FMAJPDR& f) {
        script->answer(ui::vbNo);
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(costedFields(), before);
        // A lower bound of Q leaves out P, the one made article. The confirmation is asked all the
        // same, and the empty selection is told afterwards.
        type(f, "CTX_ArtiDeb", QStringLiteral("Q"));
        script->answer(ui::vbYes).answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(script->texts().last(), QStringLiteral("Aucun article fabriqué n'a été trouvé."));
        EXPECT_EQ(costedFields(), before);
    });
}

// Makes the run fail once while it writes and once while it calculates. Either way the articles
// must be as they were, which needs the updates to stand or fall together.
TEST_F(CostWindowTest, a_failure_during_the_run_writes_nothing_and_names_the_error) {
    start();
    workedComponents();
    // Four articles, so that the failing third has others before it, whose changes must not
    // remain, and one after it.
    for (const char* c : {"P1", "P2", "P3", "P4"}) workedArticle(QString::fromLatin1(c));
    const QStringList before = costedFields();
    struct Case {
        const char* name;
        // Each case puts its fault in and takes it out again, since both run in the same window on
        // the same data.
        std::function<void()> make, undo;
        QString infos;
    } cases[] = {
        {"a trigger refusing the third article",
         [] {
             shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON TARTI WHEN OLD.TARTI_CODART = 'P3' "
                                                    "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
         },
         [] { shell::DB_Stock.execute(QStringLiteral("DROP TRIGGER refus")); }, QStringLiteral("Traitement article P4 en cours ...")},
        {"an empty quantity",
         [] { shell::DB_Stock.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_QTEUNI = NULL WHERE TLIEN_PERE = 'P3'")); },
         [] { shell::DB_Stock.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_QTEUNI = 1 WHERE TLIEN_PERE = 'P3'")); },
         QStringLiteral("Traitement article P3 en cours ...")},
    };
    withWindow([&](valuation::FMAJPDR& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            c.make();
            // Yes to the confirmation and OK to the error message.
            script->answer(ui::vbYes).answer(ui::vbOK);
            option(f, 0);
            f.click(QStringLiteral("Cmd_OK"));
            EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Proc. Cmd_OK/Err_executer : Err. ")))
                << script->texts().last().toStdString();
            // The progress label tells how far the calculation got. The trigger fires on writing
            // P3, yet the label already says P4: the articles are all costed before the first is
            // written. The empty quantity stops the calculation itself, so the label stays at P3.
            EXPECT_EQ(infos(f), c.infos);
            EXPECT_EQ(costedFields(), before);
            // The button must come back after an error, or the window could not be used for
            // another run.
            EXPECT_TRUE(f.control<QWidget>(QStringLiteral("Cmd_OK"))->isEnabled());
            c.undo();
        }
        // Looks at the second case, the last to run: Null used as a number is error 94.
        EXPECT_TRUE(script->texts().last().contains(QStringLiteral("Err. 94: ")));
    });
}

// Uses the message about P1 as a fixed moment in the middle of the run, with no timing involved,
// to let a second connection remove an article that is already selected.
TEST_F(CostWindowTest, an_article_deleted_during_the_run_is_told_after_the_others_are_written) {
    start();
    workedComponents();
    workedArticle(QStringLiteral("P1"));
    workedArticle(QStringLiteral("P2"));
    // P1's routing names a missing section: while its message is up, another
    // workstation deletes P2.
    routing(QStringLiteral("P1"), QStringLiteral("NOPE"), 1, 1, 20);
    withWindow([&](valuation::FMAJPDR& f) {
        script->answer(ui::vbYes);
        // The callback runs while the box is up. The deletion has to get through at that point, so
        // the run may not hold a write lock on the product database while it is costing and
        // showing messages.
        script->answer(ui::vbOK, [] {
            db::Database other = db::Database::open(shell::Path_Stock + shell::Nom_Base_Stock);
            other.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'P2'"));
            other.close();
        });
        script->answer(ui::vbOK);
        option(f, 0);
        f.click(QStringLiteral("Cmd_OK"));
    });
    // The deleted article is told by name and the run still ends normally, without the error
    // message of a failed run.
    EXPECT_EQ(script->texts(), QStringList({QStringLiteral("Confirmer la mise-à-jour des articles"),
                                            QStringLiteral("La section inexistante NOPE est utilisée dans la gamme de l'article P1"),
                                            QStringLiteral("L'article P2 vient d'être supprimé!")}));
    // The operation in the unknown section adds nothing: P1 costs the same as with its valid
    // operation alone.
    EXPECT_DOUBLE_EQ(num("P1", "TARTI_PMP"), 117.3);
}

// Checks three things per case: the label in the window, the valuation formula handed to the
// report, and the quoted selection text. An unknown mode such as X falls back to the label (P) but
// leaves the formula empty.
TEST_F(CostWindowTest, the_valuation_mode_names_its_label_and_the_report_formula_and_the_selection_is_quoted) {
    struct Case {
        const char* typvalo;
        bool valocde;
        QString label, formula;
    } cases[] = {
        {"P", false, "(P)", "'PMP'"},
        {"D", true, "(C)", "'Dernier prix (commandé)'"},
        {"D", false, "(D)", "'Dernier prix (livré)'"},
        {"X", false, "(P)", ""},
    };
    // Each case starts the program afresh, so a changed parameter does not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typvalo);
        start();
        workedComponents();
        workedArticle(QStringLiteral("P"));
        workedArticle(QStringLiteral("Q"));
        // Set after the start and before the window opens, so that the window finds the mode of
        // the case.
        shell::ParamG.Par_TYPVALO = QString::fromLatin1(c.typvalo);
        shell::ParamG.Par_VALOCDE = c.valocde;
        withWindow([&](valuation::FMAJPDR& f) {
            // Ordered and delivered prices share mode D; the flag alone decides between (C) and
            // (D).
            EXPECT_EQ(f.control<QLabel>(QStringLiteral("CTL_TYPVALO"))->text(), c.label);
            option(f, 2);
            // An upper bound without a lower one, which drops Q and gives the shorter wording of
            // the selection.
            type(f, "CTX_ArtiFin", QStringLiteral("P"));
            const services::RptParams p = reportOf(f);
            EXPECT_EQ(p.RPT_Formule_Val[1], c.formula);
            // The bound is filled up with z to 20 characters, P and 19 times z, so that codes
            // beginning with P fall inside it. The apostrophe is doubled because the text is
            // itself a quoted literal in the report formula.
            EXPECT_EQ(p.RPT_Formule_Val[2], QStringLiteral("'Article jusqu''à P") + QString(19, QLatin1Char('z')) +
                                                QLatin1Char('\''));
            ASSERT_EQ(reportRows().size(), 1u);
            // Overheads are included as before: 100 × 1.10.
            EXPECT_DOUBLE_EQ(reportRows()[0].mat, 110);  // no last price: the PMP
        });
        nextCase();
    }
}

// There is no routing to read here, so the run must do without labour and setup instead of
// failing.
TEST_F(CostWindowTest, without_a_production_database_only_the_material_is_costed) {
    start(suite::SuiteOptions::noSiblings());
    put(QStringLiteral("M"), {{"TARTI_TYPE", "A"}, {"TARTI_SOUS_TYPE", ""}, {"TARTI_PMP", 100.0}});
    put(QStringLiteral("P"), {{"TARTI_QTE_LANC", 10.0}, {"TARTI_COEFFRG", 10.0}});
    link(QStringLiteral("P"), QStringLiteral("M"), 1.0);
    withWindow([&](valuation::FMAJPDR& f) { update(f); });
    // The 10 % overheads do not enter the stored cost, which stays at the price of one M.
    EXPECT_DOUBLE_EQ(num("P", "TARTI_PMP"), 100);
    EXPECT_DOUBLE_EQ(num("P", "TARTI_COUT_LANC"), 0);
}

// A disabled option is not enough of a barrier, since code or the keyboard can still select it;
// the OK button must refuse the update too.
TEST_F(CostWindowTest, a_read_only_profile_previews_and_prints_but_never_updates) {
    start();
    workedComponents();
    workedArticle();
    // Has to come before the window is opened, because the window sets its caption and options for
    // the profile in force.
    testsupport::logInReadOnly(*menu, {QStringLiteral("M_PDR"), QStringLiteral("M_PRIX")});
    const QStringList before = costedFields();
    withWindow([&](valuation::FMAJPDR& f) {
        EXPECT_TRUE(f.caption().contains(ui::kReadOnlyCaption));
        auto* updateOption = f.control<QRadioButton>(QStringLiteral("BXO_Option"), 0);
        EXPECT_FALSE(updateOption->isEnabled());
        // The window starts in a report mode instead of the forbidden update.
        EXPECT_TRUE(f.control<QRadioButton>(QStringLiteral("BXO_Option"), 2)->isChecked());
        // Each way towards the update: the option clicked, set by code, Enter on it.
        updateOption->click();
        // Enabled and checked by force, so that only the refusal behind the button is left to stop
        // the update.
        updateOption->setEnabled(true);
        updateOption->setChecked(true);
        // No answer is scripted here, so a confirmation box would make the test fail: the update
        // has to be turned down before the question.
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(costedFields(), before);
        EXPECT_TRUE(f.control<QWidget>(QStringLiteral("Cmd_OK"))->isEnabled());
        // The report modes stay.
        option(f, 2);
        EXPECT_EQ(reportOf(f).RPT_Formule_Val[1], QStringLiteral("'PMP'"));
        EXPECT_EQ(reportRows().size(), 1u);
    });
    EXPECT_EQ(costedFields(), before);
    // The one box shown is the question of the report.
    EXPECT_EQ(script->texts(), QStringList({QStringLiteral("Confirmation")}));
}

// Runs a second process that changes P1's margin from 25 to 50 in an open transaction. The window
// has to wait for the lock and then work with the new margin, not with one read earlier.
TEST_F(CostWindowTest, a_second_workstation_writing_the_article_file_is_waited_for_and_its_change_counted) {
    start();
    workedComponents();
    workedArticle(QStringLiteral("P1"));
    workedArticle(QStringLiteral("P2"));
    QProcess peer;
    peer.start(QStringLiteral(COST_PEER), {shell::Path_Stock + shell::Nom_Base_Stock, QStringLiteral("P1")});
    // The peer says held only after its update has run, so from here on the file is locked for
    // about a second and the run meets the lock.
    ASSERT_TRUE(peer.waitForReadyRead(10000));
    ASSERT_TRUE(peer.readLine().startsWith("held"));
    withWindow([&](valuation::FMAJPDR& f) { update(f); });
    // The window's run let events through: the peer may be known to have ended already.
    ASSERT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(10000));
    // The line with held has been read already; what remains must contain done, which the peer
    // prints after its commit.
    const QByteArray said = peer.readAll();
    EXPECT_TRUE(said.contains("done")) << said.toStdString() << peer.readAllStandardError().toStdString();
    // The run read the article again once the other workstation had committed.
    EXPECT_DOUBLE_EQ(num("P1", "TARTI_PMP"), 117.3);
    // With the new margin the price is 117.3 × 1.10 × 1.50 = 193.545 before rounding; the old
    // margin would have given 161.29.
    EXPECT_DOUBLE_EQ(num("P1", "TARTI_PVU1"), valuation::Prix_Vente(117.3, 50, 10));
    // P2 was not touched by the peer and keeps its margin of 25.
    EXPECT_DOUBLE_EQ(num("P2", "TARTI_PVU1"), 161.29);
    // The wait is silent: the user sees the confirmation and no message about a locked file.
    EXPECT_EQ(script->texts(), QStringList({QStringLiteral("Confirmer la mise-à-jour des articles")}));
}
