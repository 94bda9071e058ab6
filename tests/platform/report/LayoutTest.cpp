// Reports run into pages: groups with their headers, footers and totals,
// sort fields, replaced formulas and selection, bands shown on a condition,
// page breaks with headers, footers and page numbers, tables spread over two
// databases, and the messages of a report that cannot run.

#include "ReportFixture.h"
#include "platform/os/NumberSettings.h"

using namespace report;
using reporttest::Movement;

namespace {

// Fixes the decimal comma and the blank between thousands, so that expected texts do not depend on
// the machine's settings. The override is made through a free function and would outlive the test
// object, so TearDown has to remove it.
class LayoutTest : public reporttest::ReportTest {
protected:
    void SetUp() override { os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")}); }
    void TearDown() override {
        os::overrideNumberSettings(std::nullopt);
        ReportTest::TearDown();
    }

    // Rows are numbered 1 to 4 in this order, as the expected texts show. "A1" and "a1" differ in
    // case on purpose. Quantities give 10 + 5 = 15 for A1 and 4 + 1.5 = 5.5 for B2, 20.5 in all;
    // the "S" rows alone give 6.5.
    QString fourMovements() {
        return productDatabase({
            {"A1", "E", day(2022, 3, 1), 10.0, 2.0, "BL 1", 0, true},
            {"B2", "E", day(2022, 3, 2), 4.0, 2.0, "BL 2", 0, true},
            {"a1", "S", day(2022, 3, 3), 5.0, 2.0, "BL 3", 0, true},
            {"B2", "S", day(2022, 3, 4), 1.5, 2.0, "BL 4", 0, true},
        });
    }
};

// The group key, the title and the footer's condition are named formulas, so a caller can change
// them without touching the layout. Sum with a key totals one group; without a key it totals the
// whole report.
const char* kGrouped = R"(table TMVTS
formula CLE = {TMVTS.TMVTS_CODART}
formula TITRE = 'Mouvements'
formula STOT = 1
sort {TMVTS.TMVTS_DATE} descending
title
  field 0 100 = {@TITRE}
end
group {@CLE}
  header
    field 0 50 = 'Article ' & {@CLE}
  end
  footer
    visible {@STOT} = 1
    field 0 50 = 'Total ' & {@CLE}
    field 60 30 right dec 1 = Sum({TMVTS.TMVTS_QTE}, {@CLE})
  end
end
detail
  field 10 20 dec 0 = {TMVTS.TMVTS_NUM}
  field 60 30 right dec 1 = {TMVTS.TMVTS_QTE}
end
summary
  text 0 50 "Total général"
  field 60 30 right dec 1 = Sum({TMVTS.TMVTS_QTE})
end
)";

}  // namespace

// Rows sort by descending date inside a group, so row 3 ("a1", 3 March) precedes row 1 ("A1", 1
// March). The header takes its text from the group's first row and the footer from its last, hence
// "Article a1" but "Total A1".
TEST_F(LayoutTest, groups_rows_with_their_headers_footers_and_totals) {
    const QString location = fourMovements();
    EXPECT_EQ(allText(run(QString::fromUtf8(kGrouped), location)),
              QStringLiteral("Mouvements\n"
                             "Article a1\n3\n5,0\n1\n10,0\nTotal A1\n15,0\n"   // codes in other case group together
                             "Article B2\n4\n1,5\n2\n4,0\nTotal B2\n5,5\n"
                             "Total général\n20,5"));

    // The caller replaces formula texts and the selection; a footer shown on a
    // condition goes; totals follow the selected rows.
    Report r = Report::fromText(QString::fromUtf8(kGrouped), QStringLiteral("ESSAI.rpt"));
    r.setTableLocation(0, location);
    // formulaIndex takes the name with or without its {@ } wrapping, as the next calls show.
    r.setFormulaText(r.formulaIndex(QStringLiteral("{@TITRE}")), QStringLiteral("'Sorties'"));
    r.setFormulaText(r.formulaIndex(QStringLiteral("STOT")), QStringLiteral("0"));
    // Header, footer and group total all refer to {@CLE}, so this one replacement regroups the
    // report by movement code.
    r.setFormulaText(r.formulaIndex(QStringLiteral("CLE")), QStringLiteral("{TMVTS.TMVTS_CODMVT}"));
    // Keeps rows 3 and 4, which print as 4 then 3 by descending date and total 1.5 + 5 = 6.5. No
    // group total appears, because STOT is now 0 and the footer asks for 1.
    r.setSelection(QStringLiteral("{TMVTS.TMVTS_CODMVT} = 'S'"));
    EXPECT_EQ(allText(r.run()), QStringLiteral("Sorties\nArticle S\n4\n1,5\n3\n5,0\nTotal général\n6,5"));
    // The lookup respects case and gives -1 for an unknown name.
    EXPECT_EQ(r.formulaIndex(QStringLiteral("{@titre}")), -1);
}

TEST_F(LayoutTest, breaks_pages_under_their_header_and_above_their_footer) {
    std::vector<Movement> rows;
    // Integer division puts seven rows in a group: 1 to 7 in G00, 8 to 14 in G01, and the last
    // three in G21. The number is padded to two digits so that text order is also numeric order;
    // otherwise G10 would sort before G2 and the row check at the end would fail.
    for (int i = 1; i <= 150; ++i)
        rows.push_back({QStringLiteral("G%1").arg((i - 1) / 7, 2, 10, QLatin1Char('0')), "E", day(2022, 1, 1), double(i), 1.0, "", 0, true});
    const QString location = productDatabase(rows);
    const Document doc = run(QStringLiteral(R"(table TMVTS
page A5 portrait
pageheader
  text 0 40 "En-tête"
  printdate 60 30
end
group {TMVTS.TMVTS_CODART}
  header
    field 0 40 bold = 'Groupe ' & {TMVTS.TMVTS_CODART}
  end
end
detail
  column 0 30 "Numéro" = {TMVTS.TMVTS_NUM}
  column 40 30 right "Quantité" = {TMVTS.TMVTS_QTE}
end
pagefooter
  pagenumber 0 40
end
)"), location);

    // Stops here if the rows fit on too few pages, since the checks below would then prove little
    // about page breaks.
    ASSERT_GT(doc.pageCount(), 3);
    EXPECT_EQ(doc.rowCount, 150);
    const double pageHeight = doc.page.pageSizeMm().height();
    QStringList numbers;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList lines = doc.pageText(p).split(QLatin1Char('\n'));
        // Column titles must come back under the page header on each page, even where a group
        // continues from the page before.
        EXPECT_EQ(lines.mid(0, 4), QStringList({"En-tête", "17/05/2024", "Numéro", "Quantité"})) << "page " << p + 1;
        // The footer shows the total page count, known only once the whole report is laid out. As
        // the footer is the last line, the next check looks at the line before it for a stranded
        // group header.
        EXPECT_EQ(lines.last(), QStringLiteral("%1 / %2").arg(p + 1).arg(doc.pageCount()));
        // A group header is never the last thing of a page.
        EXPECT_FALSE(lines.at(lines.size() - 2).startsWith(QLatin1String("Groupe"))) << "page " << p + 1;
        for (const PageItem& item : doc.pages[p].items) {
            // The small tolerance absorbs rounding in positions added up as doubles.
            EXPECT_LE(item.rect.bottom(), pageHeight - doc.page.margins.bottom() + 1e-6);
            // Picks out the movement numbers: the position leaves out the quantity column, the
            // leading digit leaves out titles and group names, and the comma leaves out page
            // numbers such as "1 / 5".
            if (item.rect.x() < 20 && item.text.size() > 0 && item.text.at(0).isDigit() && item.text.contains(QLatin1Char(',')))
                numbers << item.text;
        }
    }
    // A row lost or printed twice at a page break would make the two lists differ.
    QStringList expected;
    for (int i = 1; i <= 150; ++i) expected << QStringLiteral("%1,00").arg(i);
    EXPECT_EQ(numbers, expected);  // every row once, in order
}

TEST_F(LayoutTest, reads_tables_of_two_databases_by_position_or_from_the_first_ones_database) {
    const QString main = fourMovements();
    // A local work database with its own list of codes, and a saved query.
    const QString local = dir.file(QStringLiteral("BDLOC.MDB"));
    {
        // The inner block destroys this Database object before the reports read the file.
        db::Database d = db::Database::create(local);
        d.createTable({QStringLiteral("TMP_NOM"), {db::FieldDef::text("Codart", 30)}, {}});
        // "ZZ" has no article in the main database, so the join below must drop it.
        for (const char* code : {"C3", "A1", "ZZ"}) d.execute(QStringLiteral("INSERT INTO TMP_NOM VALUES (?)"), {code});
        // The view renames the column and leaves out "ZZ", so the last report can only give its
        // expected result by running the query.
        d.execute(QStringLiteral("CREATE VIEW RCODES AS SELECT Codart AS CODE FROM TMP_NOM WHERE Codart <> 'ZZ'"));
    }
    const QString twoTables = QStringLiteral(R"(table TMP_NOM
table TARTI
detail
  field 0 30 = {TMP_NOM.Codart}
  field 40 60 = {TARTI.TARTI_LIBART}
end
)");
    Report r = Report::fromText(twoTables, QStringLiteral("IMPVALEURS.rpt"));
    // Positions follow the order of the table lines: 0 is TMP_NOM, 1 is TARTI.
    r.setTableLocation(0, local);
    r.setTableLocation(1, main);
    // With no link between the tables, this condition does the joining across the two files. It
    // writes CODART where the table has Codart, so field names match in any case.
    r.setSelection(QStringLiteral("{TARTI.TARTI_CODART} = {TMP_NOM.CODART}"));
    // No sort is given, and the rows come in the order the codes were inserted.
    EXPECT_EQ(allText(r.run()), QStringLiteral("C3\nRondelle\nA1\nVis"));

    // A link instead of a selection; a table without location is read from the first one's database.
    Report linked = Report::fromText(QStringLiteral(R"(table TMVTS
table TARTI
link {TMVTS.TMVTS_CODART} = {TARTI.TARTI_CODART}
sort {TARTI.TARTI_LIBART}
detail
  field 0 30 dec 0 = {TMVTS.TMVTS_NUM}
  field 40 60 = {TARTI.TARTI_LIBART}
end
)"), QStringLiteral("LIENS.rpt"));
    linked.setTableLocation(0, main);
    // Sorting by label puts both B2 movements (Ecrou) before those of A1 (Vis). Movement 3 has the
    // code "a1" and still finds its article, so the link ignores case.
    EXPECT_EQ(allText(linked.run()), QStringLiteral("2\nEcrou\n4\nEcrou\n1\nVis\n3\nVis"));

    // A saved query is read like a table.
    Report view = Report::fromText(QStringLiteral("table RCODES\ndetail\n  field 0 30 = {RCODES.CODE}\nend\n"), QStringLiteral("VUE.rpt"));
    view.setTableLocation(0, local);
    EXPECT_EQ(allText(view.run()), QStringLiteral("C3\nA1"));
}

TEST_F(LayoutTest, a_report_that_cannot_run_names_the_template_and_the_place) {
    const QString location = fourMovements();
    const QString missing = dir.file(QStringLiteral("ABSENT.MDB"));
    // The detail does not use TITRE, yet breaking that formula must still stop the report:
    // formulas are checked even when nothing prints them.
    const QString base = QStringLiteral("table TMVTS\nformula TITRE = 'x'\ndetail\n  field 0 30 = {TMVTS.TMVTS_CODART}\nend\n");
    // Each change spoils one thing in a report that otherwise runs. Texts set by the caller have
    // no place in the template file, so their messages give a character position in the formula
    // instead of a line and column.
    struct Case { std::function<void(Report&)> change; QString message; };
    const Case cases[] = {
        {[&](Report& r) { r.setTableLocation(0, missing); },
         QStringLiteral("Modèle ESSAI.rpt : la base de données %1 est introuvable").arg(missing)},
        {[&](Report& r) { r.setTableLocation(0, QString()); },
         QStringLiteral("Modèle ESSAI.rpt : aucune base de données n'est donnée pour la table TMVTS")},
        {[&](Report& r) { r.setFormulaText(0, QStringLiteral("'Titre")); },
         QStringLiteral("Modèle ESSAI.rpt, formule {@TITRE}, caractère 1 : texte non terminé : la citation ' n'est pas fermée")},
        {[&](Report& r) { r.setSelection(QStringLiteral("{TMVTS.TMVTS_DATUM} > Date(2022,1,1)")); },
         QStringLiteral("Modèle ESSAI.rpt, formule de sélection, caractère 1 : le champ {TMVTS.TMVTS_DATUM} n'existe pas dans la table TMVTS de la base %1").arg(location)},
        {[&](Report& r) { r.setSelection(QStringLiteral("{TMVTS.TMVTS_QTE} + 1")); },
         QStringLiteral("Modèle ESSAI.rpt, formule de sélection : la sélection doit être une condition (vrai ou faux), pas un nombre")},
        {[&](Report& r) { r.addSortField(0, QStringLiteral("TMVTS_NOPE")); },
         QStringLiteral("Modèle ESSAI.rpt, champ de tri {TMVTS.TMVTS_NOPE}, caractère 1 : le champ {TMVTS.TMVTS_NOPE} n'existe pas dans la table TMVTS de la base %1").arg(location)},
    };
    for (const Case& c : cases) {
        // A fresh report for each case keeps one change from hiding the next.
        Report r = Report::fromText(base, QStringLiteral("ESSAI.rpt"));
        r.setTableLocation(0, location);
        c.change(r);
        // The change is made outside failure(), so the setters must accept bad input quietly and
        // leave the error to run().
        EXPECT_EQ(failure([&] { r.run(); }), c.message);
    }

    // Places in the template itself: line and column.
    EXPECT_EQ(failure([&] { run(QStringLiteral("table TMVTS\ndetail\n  field 0 30 = Totext({TMVTS.TMVTS_QTY}, 2)\nend\n"), location); }),
              QStringLiteral("Modèle ESSAI.rpt, ligne 3, colonne 23 : le champ {TMVTS.TMVTS_QTY} n'existe pas dans la table TMVTS de la base %1").arg(location));
    EXPECT_EQ(failure([&] { run(QStringLiteral("table TMVT\ndetail\n  field 0 30 = 1\nend\n"), location); }),
              QStringLiteral("Modèle ESSAI.rpt, ligne 1 : la table TMVT est introuvable dans la base %1").arg(location));
    // The template groups by article code while Sum names the movement code. Column 36 is the
    // opening brace of that second argument.
    EXPECT_EQ(failure([&] { run(QStringLiteral("table TMVTS\ngroup {TMVTS.TMVTS_CODART}\nend\nformula T = Sum({TMVTS.TMVTS_QTE}, {TMVTS.TMVTS_CODMVT})\n"), location); }),
              QStringLiteral("Modèle ESSAI.rpt, ligne 4, colonne 36 : Sum : aucun groupe du modèle n'a pour clé {TMVTS.TMVTS_CODMVT}"));
    // The selection decides which rows a total counts, so it cannot itself depend on a total, even
    // through a named formula.
    EXPECT_EQ(failure([&] { run(QStringLiteral("table TMVTS\nformula T = Sum({TMVTS.TMVTS_QTE})\nselection {@T} > 0\n"), location); }),
              QStringLiteral("Modèle ESSAI.rpt, ligne 3, colonne 11 : la formule {@T} contient un total (Sum), qui n'a pas de sens ici"));
}

// A4 is 210 mm wide; less two margins of 10 that leaves 190, so each of the two columns is 95 wide
// and the second starts at 10 + 95 = 105. Lines are 30 high, at 10, 40 and 70. Five rows leave the
// third line half filled, and the summary still starts below its full height, at 70 + 30 = 100.
TEST_F(LayoutTest, a_detail_laid_across_columns_fills_each_line_left_to_right) {
    std::vector<Movement> rows;
    for (int i = 1; i <= 5; ++i) rows.push_back({QStringLiteral("A%1").arg(i), "E", day(2022, 1, 1), double(i), 1.0, "", 0, true});
    const QString location = productDatabase(rows);
    const Document doc = run(QStringLiteral(R"(table TMVTS
page A4 portrait
margins 10 10 10 10
detail
  across 2
  height 30
  field 0 40 = {TMVTS.TMVTS_CODART}
  field 0 40 y 6 dec 0 = {TMVTS.TMVTS_QTE}
end
summary
  text 0 40 "Fin"
end
)"), location);
    // Two labels a line: (x, y) of each code, then the summary below the last line.
    QStringList places;
    // Items are listed in document order, so this checks the filling order as well as the
    // positions.
    for (const PageItem& item : doc.pages.at(0).items)
        places << QStringLiteral("%1@%2,%3").arg(item.text).arg(item.rect.x()).arg(item.rect.y());
    EXPECT_EQ(places, (QStringList{"A1@10,10", "1@10,16", "A2@105,10", "2@105,16", "A3@10,40", "3@10,46", "A4@105,40",
                                   "4@105,46", "A5@10,70", "5@10,76", "Fin@10,100"}));

    // Each copy stays within its column.
    EXPECT_THROW(Report::fromText(QStringLiteral("table TMVTS\ndetail\n  across 2\n  field 50 60 = 1\nend\n"),
                                  QStringLiteral("LARGE.rpt")),
                 ReportError);
    // A summary cannot be laid across columns. As with the width error above, the refusal comes
    // while the template is read, before any database is given.
    EXPECT_THROW(Report::fromText(QStringLiteral("table TMVTS\nsummary\n  across 2\nend\n"), QStringLiteral("X.rpt")),
                 ReportError);
}
