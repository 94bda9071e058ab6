// The incorporation of another bill into the link grid and the one-level
// print of the grid through the print buffer and the viewer.

#include "LinksFixture.h"

#include "shell/Globals.h"

#include <QDate>

using namespace linkstest;

namespace {

// Title expected on the box that announces the incorporation. The box for an article without a
// bill has an empty title instead.
const QString kTitle = QStringLiteral("NOLURANK: Incorporer un nomenclature");

}  // namespace

// Each test loads P1 with startWithBills(), gives S1 the links it needs and then calls
// incorporate(). S1's links may be added while the window is open, because its bill is read when
// the incorporation is asked for.
class IncorporationTest : public LinksTest {
public:
    // P1 holds five rows C1..C5; S1 (variants 00 and 01) is a source. The
    // article file compares codes without regard to case: "s1" has links
    // only, no article of its own.
    void startWithBills() {
        // P1's links are stored before the window loads it. They all have a quantity of 1, so a
        // raised row shows as 1 plus the quantity brought in.
        start();
        addArticles({{"P1", "F"}, {"S1", "F"}, {"C1"}, {"C2"}, {"C3"}, {"C4"}, {"C5"},
                      {"N1", "A", nullptr, "Neuf", "kg"}, {"N2"}, {"N3"}});
        for (int i = 1; i <= 5; ++i) addLink(QStringLiteral("P1"), QStringLiteral("C%1").arg(i), 1, i);
        open();
        loadBill(QStringLiteral("P1"));
    }

    // The panel opened, the code and variant typed, the incorporation asked for, the cursor on `row`.
    void incorporate(const QString& code, int row, const QString& var = QStringLiteral("00")) {
        // The cursor is placed before the panel opens, since the new rows go in front of the row
        // it stands on. The answers to the boxes must already be queued, as the boxes open during
        // the last click here.
        grid()->setActiveCell(FLIEN::cQte, row);
        w->click(QStringLiteral("Cmd_Dupli"));
        settle();
        EXPECT_TRUE(ctl("Frm_ListArtiIncorp")->isVisible());
        ctl<QLineEdit>("CTX_CODART_INCORP")->setText(code);
        ctl<QLineEdit>("CTX_VAR_INCORP")->setText(var);
        w->click(QStringLiteral("CMD_Incorp"));
        settle();
    }

    // Gives the quantities in row order, to be read side by side with the component codes of
    // column().
    QList<double> quantities() const {
        QList<double> out;
        for (int r = 1; r <= grid()->maxRows(); ++r) out << grid()->value(FLIEN::cQte, r).toDouble();
        return out;
    }
};

// The cursor is on row 2, so N1, N2 and N3 take rows 2 to 4 and C2 moves from row 2 to row 5.
TEST_F(IncorporationTest, three_new_links_go_before_the_cursor_row_in_their_order_with_their_dates) {
    startWithBills();
    addLink(QStringLiteral("S1"), QStringLiteral("N1"), 2, 1);
    addLink(QStringLiteral("S1"), QStringLiteral("N2"), 3, 2);
    addLink(QStringLiteral("S1"), QStringLiteral("N3"), 4, 3);
    // Only N1 gets a start date and a workstation, to show that these travel from the stored link
    // into the grid row.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_DebApplic = ?, TLIEN_POSTE = 'MON' WHERE TLIEN_FILS = 'N1'"),
                            {QDate(2024, 3, 5)});
    script->answer(ui::vbOK);
    incorporate(QStringLiteral("S1"), 2);
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Vous allez incorporer 3 lignes de composants devant la ligne où se trouve le curseur")});
    EXPECT_EQ(script->shown().at(0).title, kTitle);
    EXPECT_EQ(column(), (QStringList{"C1", "N1", "N2", "N3", "C2", "C3", "C4", "C5"}));
    // The list counts from 0 and the grid from 1, so at(1) is row 2, where N1 now stands. Its
    // label and unit below come from its article, not from the link.
    EXPECT_EQ(column(FLIEN::cDeb).at(1), QStringLiteral("05/03/2024"));
    EXPECT_EQ(column(FLIEN::cPoste).at(1), QStringLiteral("MON"));
    EXPECT_EQ(column(FLIEN::cLib).at(1), QStringLiteral("Neuf"));
    EXPECT_EQ(column(FLIEN::cUnite).at(1), QStringLiteral("kg"));
    EXPECT_EQ(quantities(), (QList<double>{1, 2, 3, 4, 1, 1, 1, 1}));
    // The rows are in the grid but not yet saved, so the window has to count as modified. The
    // panel closes and its code box is emptied for the next use.
    EXPECT_TRUE(w->modifSaisie());
    EXPECT_FALSE(ctl("Frm_ListArtiIncorp")->isVisible());
    EXPECT_EQ(ctl<QLineEdit>("CTX_CODART_INCORP")->text(), QString());
}

// Up to two boxes come in order: the list of components already in the grid, then the confirmation
// with its counts. Each case gives S1's components, the answers, and the texts and grid expected.
TEST_F(IncorporationTest, components_already_present_have_their_quantity_raised_after_a_question) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> source;  // component, variant
        QList<int> answers;
        QStringList texts;
        QStringList after;
        QList<double> qte;
        bool modified;
        bool panelOpen;
    };
    // The messages break their lines with \n before \r, and the texts are compared whole, so the
    // order matters here.
    const QString lf = QStringLiteral("\n\r");
    // A component counts as present by its code, whatever its variant: C2/07 raises the C2 row to
    // 1 + 2 = 3. The list of present ones follows the source's order, so C4 comes before C1.
    // Cancelling at that list closes the panel, while cancelling at the confirmation leaves it
    // open with S1 still typed.
    const Case cases[] = {
        {"one present in another variant, one new",
         {{"C2", "07"}, {"N1", "00"}},
         {ui::vbOK, ui::vbOK},
         {"L'article suivant existe déjà dans la nomenclature : " + lf + "   C2" + lf +
              "La quantité de cet article va être consolidée.",
          "Vous allez incorporer 1 lignes de composants devant la ligne où se trouve le curseur et mettre à jour les "
          "quantités de 1 lignes de composants "},
         {"C1", "N1", "C2", "C3", "C4", "C5"},
         {1, 2, 1 + 2, 1, 1, 1},  // C2 keeps its variant
         true,
         false},
        {"all present: quantities only",
         {{"C4", "00"}, {"C1", "00"}},
         {ui::vbOK, ui::vbOK},
         {"Les articles suivants existent déjà dans la nomenclature : " + lf + "   C4" + lf + "   C1" + lf +
              "La quantité de ces articles va être consolidée.",
          "Vous allez incorporer 0 lignes de composants devant la ligne où se trouve le curseur et mettre à jour les "
          "quantités de 2 lignes de composants "},
         {"C1", "C2", "C3", "C4", "C5"},
         {3, 1, 1, 3, 1},
         true,
         false},
        {"Cancel at the list of present ones",
         {{"C4", "00"}},
         {ui::vbCancel},
         {"L'article suivant existe déjà dans la nomenclature : " + lf + "   C4" + lf +
          "La quantité de cet article va être consolidée."},
         {"C1", "C2", "C3", "C4", "C5"},
         {1, 1, 1, 1, 1},
         false,
         false},
        {"Cancel at the confirmation",
         {{"N1", "00"}},
         {ui::vbCancel},
         {"Vous allez incorporer 1 lignes de composants devant la ligne où se trouve le curseur"},
         {"C1", "C2", "C3", "C4", "C5"},
         {1, 1, 1, 1, 1},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWithBills();
        int n = 1;
        // Each source link has a quantity of 2 and takes the next order number, so the source is
        // read in the order the case lists it.
        for (const auto& [fils, var] : c.source)
            addLink(QStringLiteral("S1"), QString::fromUtf8(fils), 2, n++, QStringLiteral("00"), QString::fromUtf8(var));
        // One answer for each box expected, in the order the boxes appear. They must be queued
        // before incorporate() is called.
        for (int a : c.answers) script->answer(a);
        incorporate(QStringLiteral("S1"), 2);
        EXPECT_EQ(script->texts(), c.texts);
        EXPECT_EQ(column(), c.after);
        EXPECT_EQ(quantities(), c.qte);
        EXPECT_EQ(column(FLIEN::cVar).at(c.after.indexOf(QStringLiteral("C4"))), QStringLiteral("00"));
        EXPECT_EQ(w->modifSaisie(), c.modified);
        EXPECT_EQ(ctl("Frm_ListArtiIncorp")->isVisible(), c.panelOpen);
        if (c.panelOpen) EXPECT_EQ(ctl<QLineEdit>("CTX_CODART_INCORP")->text(), QStringLiteral("S1"));
        nextCase();
    }
}

// S1 has C3 under variant 00 and N1 under variant 01, and "s1" has N2 under 00. Each incorporation
// below reads one variant, so N1 must not come in with variant 00.
TEST_F(IncorporationTest, a_component_present_twice_is_raised_once_and_a_bill_is_read_whatever_the_letter_case) {
    startWithBills();
    addLink(QStringLiteral("S1"), QStringLiteral("C3"), 5, 1);
    addLink(QStringLiteral("S1"), QStringLiteral("N1"), 1, 1, QStringLiteral("01"));
    addLink(QStringLiteral("s1"), QStringLiteral("N2"), 1, 1);
    // Another variant of the source: no bill, the panel stays open.
    script->answer(ui::vbOK);
    incorporate(QStringLiteral("S1"), 1, QStringLiteral("02"));
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Cet article n'a pas de nomenclature !")});
    // This message has no title, unlike the confirmation. Closing the panel afterwards must leave
    // the bill unmodified.
    EXPECT_TRUE(script->shown().at(0).title.isEmpty());
    EXPECT_TRUE(ctl("Frm_ListArtiIncorp")->isVisible());
    w->click(QStringLiteral("Cmd_Quit_Incorp"));
    EXPECT_FALSE(w->modifSaisie());

    // C3 twice in the grid: the first one only is raised. The link stored
    // under "s1" is S1's too: N2 comes in.
    grid()->setText(FLIEN::cFils, 5, QStringLiteral("C3"));
    // A new script starts with no recorded texts, so the checks that follow see their own boxes
    // alone.
    newScript();
    script->answer(ui::vbOK).answer(ui::vbOK);
    incorporate(QStringLiteral("S1"), 1);
    // N2 goes in front of row 1 with its quantity of 1, which moves the first C3 from row 3 to row
    // 4. That row goes from 1 to 1 + 5 = 6, and the second C3 keeps its 1.
    EXPECT_EQ(quantities(), (QList<double>{1, 1, 1, 1 + 5, 1, 1}));
    EXPECT_EQ(column(), (QStringList{"N2", "C1", "C2", "C3", "C4", "C3"}));

    // A code typed in another letter case reads the article's bill.
    newScript();
    script->answer(ui::vbOK);
    // Variant 03 holds N3 alone, so the message must announce one line and mention no component
    // already present.
    addLink(QStringLiteral("S1"), QStringLiteral("N3"), 1, 2, QStringLiteral("03"));
    incorporate(QStringLiteral("s1"), 1, QStringLiteral("03"));
    EXPECT_EQ(script->texts(),
              QStringList{QStringLiteral("Vous allez incorporer 1 lignes de composants devant la ligne où se trouve le curseur")});
    EXPECT_FALSE(ctl("Frm_ListArtiIncorp")->isVisible());
    EXPECT_EQ(column(), (QStringList{"N3", "N2", "C1", "C2", "C3", "C4", "C3"}));
}

// The print reads the grid, not the stored bill: the emptied row and the changed unit are unsaved
// and must still show in the buffer. The 20-letter code is there to fill the whole width of the
// code field.
TEST_F(LinksTest, the_print_copies_the_filled_rows_as_shown_and_hands_the_title_to_the_viewer) {
    start();
    addArticles({{"P1", "F", nullptr, "Cadre l'été"}, {"C1", "A", nullptr, "Vis", "kg", "PL-7"},
                 {"ABCDEFGHIJKLMNOPQRST", "A", nullptr, "Long", "m"}, {"C3", "A", nullptr, "Rondelle", "U"}});
    addLink(QStringLiteral("P1"), QStringLiteral("C1"), 2.5, 1);
    addLink(QStringLiteral("P1"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 1, 2);
    addLink(QStringLiteral("P1"), QStringLiteral("C3"), 4, 3);
    shell::DB_Stock.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_FinApplic = ? WHERE TLIEN_FILS = 'C3'"), {QDate(2025, 6, 30)});
    open();
    loadBill(QStringLiteral("P1"));
    ui::Grid* g = grid();
    // A row emptied in the middle, unsaved: passed over, the rows after it printed.
    g->insertRows(2, 1);
    // After the insertion, row 3 holds the 20-letter article. Its new unit has six letters, one
    // more than the five kept in the buffer.
    g->setText(FLIEN::cUnite, 3, QStringLiteral("mètres"));
    services::RptParams seen;
    // The parameters are copied while the box is being answered, and the answer No is enough to
    // check them and the buffer.
    script->answer(ui::vbNo, [&seen] { seen = services::RPT_Params; });
    w->click(QStringLiteral("Cmd_Imprimer"));
    settle();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Confirmation")});
    EXPECT_EQ(seen.RPT_Fichier, QStringLiteral("IMPLIENS.rpt"));
    EXPECT_EQ(seen.RPT_Loc[1], shell::DB_Local.path());
    EXPECT_EQ(seen.RPT_Formule_Nom[1], QStringLiteral("{@TITRE}"));
    // The title is a quoted string in the report, so the apostrophe of "l'été" is doubled as it
    // passes from the label.
    EXPECT_EQ(seen.RPT_Formule_Val[1],
              QStringLiteral("'NOMENCLATURE 1er NIVEAU       Article P1  Cadre l''été     Var. 00'"));
    EXPECT_EQ(seen.RPT_Mode, 0);
    QStringList rows;
    // Reading by rowid gives the rows in the order they were written. The brackets make the
    // padding of the code and the unit visible in a failure.
    for (const auto& r : shell::DB_Local.rows(QStringLiteral("SELECT Codart, libart, Variante, Qte, UNITE, Type, NUMPLAN, "
                                                            "finappli FROM TMP_NOM ORDER BY rowid")))
        rows << QStringLiteral("[%1]|%2|%3|%4|[%5]|%6|%7|%8")
                    .arg(r[0].str(), r[1].str(), r[2].str())
                    .arg(r[3].toDouble())
                    .arg(r[4].str(), r[5].str(), r[6].str(), r[7].isNull() ? QString() : r[7].toDate().toString(Qt::ISODate));
    // Codes are filled with blanks on the right up to 20 characters. Units are set to the right in
    // five, so "kg" gets three blanks in front and "mètres" loses its first letter. An open end
    // date is stored as Null.
    EXPECT_EQ(rows, (QStringList{"[C1                  ]|Vis|00|2.5|[   kg]|A|PL-7|",
                                 "[ABCDEFGHIJKLMNOPQRST]|Long|00|1|[ètres]|A||",
                                 "[C3                  ]|Rondelle|00|4|[    U]|A||2025-06-30"}));

    // Printed through the shipped template.
    script->answer(ui::vbYes);
    // The mode is set back to 0, the value checked after the first print, so the second print
    // starts from the same state.
    services::RPT_Params.RPT_Mode = 0;
    w->click(QStringLiteral("Cmd_Imprimer"));
    settle();
    EXPECT_EQ(script->texts().size(), 2);
}
