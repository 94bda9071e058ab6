// The article labels on a real suite folder: the blank labels before the
// first article, the criteria and the order of the article rows, the checks
// of the window's boxes, and the print through the shipped template.

#include "InventoryFixture.h"
#include "TempDir.h"
#include "movements/ArticleLabels.h"
#include "movements/FETIQ.h"
#include "platform/report/Printing.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "services/F_RPT.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <vector>

namespace inventorytest {
namespace {

using movements::LabelChoices;

// Puts five articles in the stock table and reads the labels back from TMP_INVENT. The articles
// differ just enough for each criterion and each sort order to give its own list, so a change to
// one of them shifts many expected results.
class ArticleLabelsTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        for (const char* code : {"AB1", "AB2", "ABZZZ", "AC1", "B1"}) labelArticle(QString::fromLatin1(code));
        // AB2 is the odd one out: its label sorts last, its aisle A'1 sorts first, and its
        // supplier F1X still begins with F1. The doubled quote is SQL's way to write one quote.
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_FOURN = 'F1X', TARTI_ALLEE = 'A''1', "
                                               "TARTI_POSTE = '9', TARTI_LIBART = 'Zèbre' WHERE TARTI_CODART = 'AB2'"));
        // AC1 is the one article of type F, and its supplier F2 falls outside a search on F1.
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_FOURN = 'F2', TARTI_TYPE = 'F', "
                                               "TARTI_SOUS_TYPE = 'FIN' WHERE TARTI_CODART = 'AC1'"));
    }
    // The position is the last character of the code, so ABZZZ gets Z and sorts after AB1, AC1 and
    // B1, which all get 1.
    static void labelArticle(const QString& code) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_FOURN, "
                                               "TARTI_ALLEE, TARTI_POSTE, TARTI_UNST_LIB) VALUES (?, ?, 'A', 'F10', 'B', ?, 'U')"),
                                {code, QStringLiteral("Libellé ") + code, code.right(1)});
    }
    // The codes of TMP_INVENT in the order written, blank labels as "_".
    static QStringList labels() {
        QStringList out;
        for (const auto& r : shell::DB_Local.rows(QStringLiteral("SELECT TARTI_CODART, TARTI_LIBART FROM TMP_INVENT ORDER BY rowid")))
            out << (r[0].str().isEmpty() && r[1].isNull() ? QStringLiteral("_") : r[0].str());
        return out;
    }
};

TEST_F(ArticleLabelsTest, blank_labels_before_the_first_article_two_a_line) {
    struct Case {
        int ligne, colonne, blanks;
    };
    for (const Case& c : std::vector<Case>{{1, 1, 0}, {3, 2, 5}, {1, 2, 1}, {2, 1, 2}, {0, 1, 0}, {1, 0, 0}, {0, 2, 1}})
        EXPECT_EQ(movements::blankLabels(c.ligne, c.colonne), c.blanks) << c.ligne << "," << c.colonne;
    // Text without a number becomes 1 and 2,7 loses its decimals. A typed 0 is kept, and
    // blankLabels then treats it as 1.
    for (const auto& [typed, kept] : std::vector<std::pair<const char*, const char*>>{
             {"", "1"}, {"  ", "1"}, {"x", "1"}, {"2,7", "2"}, {"0", "0"}, {"3", "3"}})
        EXPECT_EQ(movements::lineOrColumnText(QString::fromLatin1(typed)), QString::fromLatin1(kept)) << typed;

    // The result counts the articles, 3, and not the five blank labels written before them.
    EXPECT_EQ(movements::Prepare_Etiquettes({.artiFin = QStringLiteral("AB"), .ligne = 3, .colonne = 2}), 3);
    EXPECT_EQ(labels(), (QStringList{"_", "_", "_", "_", "_", "AB1", "AB2", "ABZZZ"}));
}

// Runs the cases one after another with no clean-up between them, so each call also has to replace
// the labels of the one before.
TEST_F(ArticleLabelsTest, criteria_select_and_the_order_sorts_only_the_articles) {
    struct Case {
        const char* what;
        LabelChoices choices;
        QStringList labels;
    };
    const std::vector<Case> cases = {
        {"start code itself", {.artiDeb = QStringLiteral("AB2")}, {"AB2", "ABZZZ", "AC1", "B1"}},
        {"end code AB", {.artiFin = QStringLiteral("AB")}, {"AB1", "AB2", "ABZZZ"}},
        {"supplier F1", {.fourn = QStringLiteral("F1")}, {"AB1", "AB2", "ABZZZ", "B1"}},
        {"an aisle A'1", {.allee = QStringLiteral("A'1")}, {"AB2"}},
        {"type and sub-type", {.type = QStringLiteral("F"), .sousType = QStringLiteral("fin")}, {"AC1"}},
        {"nothing", {.abc = QStringLiteral("Z"), .ligne = 1, .colonne = 2}, {"_"}},
        {"by label", {.classement = 1, .ligne = 2}, {"_", "_", "AB1", "ABZZZ", "AC1", "B1", "AB2"}},
        {"by aisle and position", {.classement = 2}, {"AB2", "AB1", "AC1", "B1", "ABZZZ"}},
        {"by supplier", {.artiDeb = QStringLiteral("AB2"), .artiFin = QStringLiteral("AC"), .classement = 3},
         {"ABZZZ", "AB2", "AC1"}},
    };
    for (const Case& c : cases) {
        movements::Prepare_Etiquettes(c.choices);
        EXPECT_EQ(labels(), c.labels) << c.what;
    }
    // The article rows carry the article's fields.
    movements::Prepare_Etiquettes({.allee = QStringLiteral("A'1")});
    EXPECT_EQ(shell::DB_Local.scalar(QStringLiteral("SELECT TARTI_LIBART || '|' || TARTI_FOURN || '|' || TARTI_POSTE || '|' "
                                                    "|| TARTI_UNST_LIB FROM TMP_INVENT")).str(),
              QStringLiteral("Zèbre|F1X|9|U"));
}

// Adds the window, a temporary program folder and a printer that writes to a PDF in it. The window
// belongs to the form registry, so the test keeps a plain pointer and does not delete it.
class LabelWindowTest : public ArticleLabelsTest {
protected:
    testsupport::TempDir programDir;
    movements::FETIQ* w = nullptr;

    void SetUp() override {
        ArticleLabelsTest::SetUp();
        services::setProgramFolder(programDir.path());
        services::resetRptParams();
        report::setPrinterFile(programDir.file(QStringLiteral("imprimante.pdf")));
        w = &ui::form<movements::FETIQ>();
        // The window is shown and activated before any test moves the focus, because the boxes run
        // their checks when the focus leaves them.
        w->load();
        w->show();
        w->activateWindow();
        ui::DoEvents();
    }
    // The printer file, the report parameters and the program folder are global, so they are reset
    // here to keep them from reaching the next test.
    void TearDown() override {
        report::setPrinterFile(QString());
        services::resetRptParams();
        services::setProgramFolder(QString());
        ArticleLabelsTest::TearDown();
    }
    QLineEdit* box(const char* name) const { return w->control<QLineEdit>(QString::fromLatin1(name)); }
    // Types into a box, then leaves it for the code box.
    void leave(const char* name, const QString& text) {
        w->activateWindow();
        ui::DoEvents();
        box(name)->setFocus();
        ui::DoEvents();
        box(name)->setText(text);
        box("CTX_ArtiDeb")->setFocus();
        ui::DoEvents();
        ui::DoEvents();
    }
};

TEST_F(LabelWindowTest, boxes_check_type_sub_type_line_and_column) {
    struct Case {
        const char* type;
        const char* typed;     // into the sub-type box ("" leaves it alone)
        const char* typeAfter;
        const char* subAfter;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a", "", "A", "", nullptr},
        {"x", "", "", "", "Valeurs A où F autorisées"},
        {"", "kit", "", "KIT", nullptr},
        {"A", "kit", "A", "KIT", nullptr},
        {"A", "FIN", "A", "", "Le type A n'autorise que le sous type KIT"},
        {"F", "sem", "F", "SEM", nullptr},
        {"F", "XYZ", "F", "", "Valeurs FIN, SEM, STT ou KIT autorisées"},
        {"", "XYZ", "", "", "Valeurs FIN, SEM, STT ou KIT autorisées"},
    };
    for (const Case& c : cases) {
        // Each case starts with no type and the sub-type STT. Leaving the type box with A empties
        // STT without a message, as the first case shows.
        box("CTX_Type")->clear();
        box("CTX_SOUS_TYPE")->setText(QStringLiteral("STT"));
        if (c.message) script->answer(ui::vbOK);
        leave("CTX_Type", QString::fromUtf8(c.type));
        if (*c.typed) leave("CTX_SOUS_TYPE", QString::fromUtf8(c.typed));
        EXPECT_EQ(box("CTX_Type")->text(), QString::fromUtf8(c.typeAfter)) << c.type << c.typed;
        // The sub-type is compared when it was typed or when the type became A; after a refused x
        // the test leaves it open.
        if (*c.typed || QString::fromUtf8(c.typeAfter) == QLatin1String("A")) {
            EXPECT_EQ(box("CTX_SOUS_TYPE")->text(), QString::fromUtf8(c.subAfter)) << c.type << c.typed;
        }
        EXPECT_EQ(script->texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << c.type << c.typed;
        newScript();
    }
    leave("CTX_Lig", QStringLiteral("b"));
    leave("CTX_Col", QStringLiteral("2,5"));
    EXPECT_EQ(box("CTX_Lig")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("CTX_Col")->text(), QStringLiteral("2"));
}

TEST_F(LabelWindowTest, the_print_shows_the_labels_through_the_shipped_template) {
    // A preparation that fails shows its description, and no report.
    shell::DB_Local.execute(QStringLiteral("ALTER TABLE TMP_INVENT RENAME TO TMP_INVENT_X"));
    script->answer(ui::vbOK);
    w->imprimer(0);
    ASSERT_EQ(script->texts().size(), 1);
    EXPECT_FALSE(script->texts()[0].isEmpty());
    EXPECT_TRUE(script->modalForms().isEmpty());
    shell::DB_Local.execute(QStringLiteral("ALTER TABLE TMP_INVENT_X RENAME TO TMP_INVENT"));
    newScript();
    // No template: nothing is shown.
    script->answer(ui::vbOK);
    w->imprimer(1);
    EXPECT_EQ(script->texts(), QStringList{"Aucun modèle d'impression trouvé"});
    // The template is copied in after the print without it was refused. The copy is a fatal check,
    // because nothing below can work without the file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/IMPArtEtiq.rpt"), programDir.file(QStringLiteral("IMPArtEtiq.rpt"))));
    box("CTX_ArtiFin")->setText(QStringLiteral("AB"));
    // Column 2 asks for one blank label, so the three AB articles fill the sheet as blank and AB1,
    // then AB2 and ABZZZ.
    box("CTX_Col")->setText(QStringLiteral("2"));
    newScript();
    script->onModal(QStringLiteral("F_RPT"), [](ui::Form& f) {
        if (f.isVisible()) f.close();
    });
    script->answer(ui::vbYes);
    w->imprimer(1);
    EXPECT_EQ(labels(), (QStringList{"_", "AB1", "AB2", "ABZZZ"}));
    QProcess p;
    // The layout option keeps labels printed side by side on one line of text, and the final dash
    // sends that text to standard output. The wait also fails if pdftotext cannot be started.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), programDir.file(QStringLiteral("imprimante.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // The first line holds the blank label then AB1, the next AB2 and ABZZZ side by side.
    EXPECT_EQ(lines[0].simplified(), QStringLiteral("AB1"));
    // The lines are joined with a bar and the pattern allows just spaces between the codes, so a
    // match proves that both are on the same line.
    EXPECT_TRUE(lines.join(QLatin1Char('|')).contains(QRegularExpression(QStringLiteral("AB2 +ABZZZ")))) << lines.join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace inventorytest
