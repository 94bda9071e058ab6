// The report viewer F_RPT and the request block RPT_Params: confirmation,
// output modes, the request applied by name or by position, the block
// cleared whenever the viewer closes, translation of the template's own
// texts, one message for a report that cannot be produced; and the one-level
// bill printed end to end through its real template.

#include "ReportServicesFixture.h"
#include "platform/report/PreviewWidget.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "services/Choix_Modele.h"
#include "services/F_RPT.h"
#include "shell/ScreenFit.h"

#include <QToolButton>

using namespace services;
using reporttest::ReportServicesTest;

namespace {

// Drives the report viewer through a global request block, with the user's side played by a
// script. A test fills the print buffer or writes a small template, puts its request in
// RPT_Params, queues the answers to the expected boxes, then shows the viewer modally. The answers
// and modal handlers must be queued before the show, because it does not return until the viewer
// has closed. What came out is then read from the preview document, the printer file, the boxes
// recorded by the script and the request block, which must be cleared so that nothing leaks into
// the next request.
class ReportViewerTest : public ReportServicesTest {
protected:
    // The print buffer as the link entry window fills it for the bill of PERE1.
    void fillBill() {
        // Values stand in the order of the INSERT's column list below. Codes are padded to 20
        // characters; CADRE-ENFANT-ALU-20X already has 20 and gains no blank. Between them the
        // rows cover a start date alone, an end date alone and no date, as well as empty and null
        // texts.
        const db::Params rows[] = {
            {QStringLiteral("VIS-M6").leftJustified(20), QStringLiteral("Vis M6 x 20"), QStringLiteral("00"), QStringLiteral("4"),
             QStringLiteral("   PC"), db::Value(QDate(2022, 3, 1)), db::Null, QStringLiteral("A"), QString(), QStringLiteral("PL-001")},
            {QStringLiteral("CADRE-ENFANT-ALU-20X").leftJustified(20), QStringLiteral("Cadre aluminium"), QStringLiteral("01"), QStringLiteral("1"),
             QStringLiteral("   PC"), db::Null, db::Null, QStringLiteral("F"), QStringLiteral("MON"), db::Null},
            {QStringLiteral("PEINTURE").leftJustified(20), QStringLiteral("Peinture époxy"), QStringLiteral("00"), QStringLiteral("0.25"),
             QStringLiteral("LITRE"), db::Null, db::Value(QDate(2023, 12, 31)), QStringLiteral("A"), QString(), db::Null},
        };
        // Emptying the buffer first keeps the component count at 3 however often the bill is
        // filled.
        local().execute(QStringLiteral("DELETE FROM TMP_NOM"));
        for (const db::Params& r : rows)
            local().execute(QStringLiteral("INSERT INTO TMP_NOM (Codart, libart, Variante, Qte, UNITE, debappli, finappli, "
                                           "Type, Poste, NUMPLAN) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                            r);
    }

    // The request of the one-level bill print, title with its quote doubled.
    void requestBill(short mode) {
        // The search is by prefix in the program folder, so a template must be shipped there
        // before the request is built. Other templates in the folder, such as BAD.rpt, do not
        // compete with IMPLIENS.
        RPT_Params.RPT_Fichier = Choix_Modele(programFolder() + QLatin1Char('/'), QStringLiteral("IMPLIENS"));
        RPT_Params.RPT_Loc[1] = localDatabase();
        RPT_Params.RPT_Selection.clear();
        RPT_Params.RPT_Formule_Nom[1] = QStringLiteral("{@TITRE}");
        // The value handed to the report is a formula, not plain text, so the title becomes a
        // literal between single quotes. Its own quote is doubled to stay inside the literal: Vélo
        // d'enfant is sent as Vélo d''enfant and printed with one quote again.
        const QString title = QStringLiteral("NOMENCLATURE 1er NIVEAU       Article PERE1  Vélo d'enfant     Var. 00");
        RPT_Params.RPT_Formule_Val[1] = QLatin1Char('\'') + QString(title).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        RPT_Params.RPT_Mode = mode;
    }

    // Shows the viewer as the windows do; `preview` drives it when it stays open.
    void showViewer(ui::Script& script, std::function<void(ui::Form&)> preview = {}) {
        // The handler runs while showModal is waiting. A viewer that has closed itself is left
        // alone; one still open is closed here, otherwise showModal would not return. Locals that
        // a test's preview captures by reference are still alive at that point.
        script.onModal(QStringLiteral("F_RPT"), [preview](ui::Form& f) {
            if (preview) preview(f);
            if (f.isVisible()) f.close();
        });
        // The reference must not be used after showModal: once closed, the viewer is no longer
        // found in the form registry.
        F_RPT& viewer = ui::form<F_RPT>();
        viewer.showModal();
    }

    // Returns null when the viewer has produced no document. Call it from the preview callback,
    // while the form exists, and copy out what is needed before the form closes.
    static const report::Document* shownDocument(ui::Form& f) {
        return f.control<report::PreviewWidget>(QStringLiteral("CRViewer91"))->document();
    }

    // Pages are joined by a line break with none after the last, so a one-page report compares
    // directly with its page text.
    static QString pageTexts(const report::Document& doc) {
        QStringList pages;
        for (int i = 0; i < doc.pageCount(); ++i) pages << doc.pageText(i);
        return pages.join(QLatin1Char('\n'));
    }

    // The values of a request that sets every member.
    static void fillEveryMember(const QString& file, short mode) {
        // The block is later compared with a freshly built one, so a member left at its default
        // here would pass as cleared even if the viewer forgot it. Numbering starts at 1 in these
        // arrays: six locations, tables and sort fields, sixty formulas.
        RPT_Params.RPT_Fichier = file;
        for (int k = 1; k <= 6; ++k) {
            RPT_Params.RPT_Loc[k] = QStringLiteral("/x%1.MDB").arg(k);
            RPT_Params.RPT_Table[k] = QStringLiteral("T%1").arg(k);
            RPT_Params.RPT_Tri[k] = QStringLiteral("F%1").arg(k);
        }
        for (int k = 1; k <= 60; ++k) {
            RPT_Params.RPT_Formule_Val[k] = QString::number(k);
            RPT_Params.RPT_Formule_Nom[k] = QStringLiteral("{@F%1}").arg(k);
        }
        RPT_Params.RPT_Selection = QStringLiteral("True");
        RPT_Params.RPT_Mode = mode;
    }
};

}  // namespace

// Mode 1 prints without a printer choice, so no handler is set for that dialog. The expected words
// come from the template's headings, the request's title and the buffer's rows, with dates turned
// to day/month/year: 2022-03-01 is looked for as 01/03/2022.
TEST_F(ReportViewerTest, the_one_level_bill_prints_through_its_real_template) {
    shipTemplate(QStringLiteral("IMPLIENS.rpt"));
    fillBill();
    requestBill(1);
    EXPECT_EQ(RPT_Params.RPT_Fichier, QStringLiteral("IMPLIENS.rpt"));  // the only one: no dialog

    ui::Script script;
    script.answer(ui::vbYes);
    showViewer(script);

    const QString text = pdfText(printed());
    for (const char* expected : {"NOMENCLATURE 1er NIVEAU", "Article PERE1", "Vélo d'enfant", "Var. 00", "Composant",
                                 "Désignation", "Quantité", "VIS-M6", "Vis M6 x 20", "CADRE-ENFANT-ALU-20X", "01/03/2022",
                                 "31/12/2023", "PL-001", "LITRE", "Peinture époxy", "0.25", "MON"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Runs of blanks are collapsed first, as the spacing in text drawn from a PDF depends on the
    // layout. The 3 is the number of rows written by fillBill.
    EXPECT_TRUE(QString(text).simplified().contains(QStringLiteral("Nombre de composants : 3"))) << text.toStdString();
    // A single recorded box also shows that no error message followed the confirmation.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Confirmation")});
    EXPECT_EQ(script.shown().at(0).style, ui::vbYesNo + ui::vbQuestion);
    EXPECT_TRUE(cleared(1));
    EXPECT_EQ(ui::forms().find(QStringLiteral("F_RPT")), nullptr);
}

TEST_F(ReportViewerTest, previews_and_prints_from_the_preview_on_the_printer_chosen) {
    shipTemplate(QStringLiteral("IMPLIENS.rpt"));
    fillBill();
    requestBill(0);
    // The shipped file ends in .rpt, so this also requires the template to be found whatever the
    // case of its extension.
    RPT_Params.RPT_Fichier = QStringLiteral("IMPLIENS.RPT");  // as the choice dialog writes it

    ui::Script script;
    script.answer(ui::vbYes);
    // Must be registered before the viewer is shown: the printer dialog opens inside the preview's
    // own modal loop, when the print button is clicked below.
    script.onModal(QStringLiteral("PrinterChoice"), [](ui::Form& f) { f.click(QStringLiteral("cmdOk")); });
    QString shown;
    bool underMenu = false;
    showViewer(script, [&](ui::Form& f) {
        // The free area under the main window, its menu bar left in sight.
        underMenu = f.state() == ui::vbNormal && f.topTwips() == shell::Bas_Menu;
        // A failed ASSERT leaves this callback only; the handler in showViewer goes on and closes
        // the form, so the test does not hang.
        ASSERT_NE(shownDocument(f), nullptr);
        shown = pageTexts(*shownDocument(f));
        EXPECT_FALSE(QFile::exists(printed()));
        // The click returns once the nested printer dialog has been accepted, so the next check
        // sees the preview after printing.
        f.control<report::PreviewWidget>(QStringLiteral("CRViewer91"))->findChild<QToolButton*>(QStringLiteral("cmdPrint"))->click();
        EXPECT_TRUE(f.isVisible());  // the preview stays until the user closes it
    });
    EXPECT_TRUE(underMenu);
    // The doubled quote of the request has become a single one in the page text.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("NOMENCLATURE 1er NIVEAU       Article PERE1  Vélo d'enfant     Var. 00\n")));
    EXPECT_TRUE(shown.contains(QStringLiteral("VIS-M6")));
    EXPECT_TRUE(pdfText(printed()).contains(QStringLiteral("CADRE-ENFANT-ALU-20X")));
    EXPECT_EQ(script.modalForms(), QStringList({"F_RPT", "PrinterChoice"}));
    EXPECT_TRUE(cleared(0));
}

TEST_F(ReportViewerTest, prints_after_the_printer_choice_or_nothing_when_it_is_cancelled) {
    shipTemplate(QStringLiteral("IMPLIENS.rpt"));
    fillBill();
    ui::Script script;
    // One answer for each of the two showings, as the confirmation comes before the printer
    // choice.
    script.answer(ui::vbYes).answer(ui::vbYes);
    script.onModal(QStringLiteral("PrinterChoice"), [](ui::Form& f) { f.click(QStringLiteral("cmdCancel")); });
    requestBill(2);
    showViewer(script);
    // Checked before the second showing, which writes to this same file.
    EXPECT_FALSE(QFile::exists(printed()));
    EXPECT_TRUE(cleared(2));

    script.onModal(QStringLiteral("PrinterChoice"), [](ui::Form& f) { f.click(QStringLiteral("cmdOk")); });
    requestBill(2);
    showViewer(script);
    EXPECT_TRUE(pdfText(printed()).contains(QStringLiteral("PEINTURE")));
    EXPECT_EQ(script.modalForms(), QStringList({"F_RPT", "PrinterChoice", "F_RPT", "PrinterChoice"}));
    EXPECT_TRUE(cleared(2));
}

TEST_F(ReportViewerTest, ends_at_once_without_a_template_or_when_not_confirmed_and_clears_the_block) {
    shipTemplate(QStringLiteral("IMPLIENS.rpt"));
    fillBill();
    ui::Script script;

    // No template: nothing asked, nothing shown or printed.
    fillEveryMember(QString(), 1);
    // No answer is queued, since the confirmation must not even be asked when the template name is
    // empty.
    showViewer(script);
    EXPECT_EQ(script.shown(), ui::Shown{});
    EXPECT_TRUE(cleared(1));

    // "No" to the confirmation.
    fillEveryMember(QStringLiteral("IMPLIENS.rpt"), 1);
    script.answer(ui::vbNo);
    showViewer(script);
    // The script keeps the boxes of the earlier showing too, so one entry in total belongs to this
    // refusal.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Confirmation")});
    EXPECT_FALSE(QFile::exists(printed()));
    EXPECT_TRUE(cleared(1));

    // A mode other than 0, 1 or 2: nothing shown or printed, the window stays open until closed.
    requestBill(7);
    script.answer(ui::vbYes);
    bool stayedOpen = false;
    // Starts as false, so a callback that never ran would fail the test as well.
    showViewer(script, [&](ui::Form& f) { stayedOpen = f.isVisible() && shownDocument(f) == nullptr; });
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(QFile::exists(printed()));
    EXPECT_TRUE(cleared(7));
    // A viewer that ends at once still counts as a modal showing, hence three entries.
    EXPECT_EQ(script.modalForms(), QStringList({"F_RPT", "F_RPT", "F_RPT"}));
}

TEST_F(ReportViewerTest, applies_locations_and_formulas_by_name_or_by_position_and_sorts_on_fields) {
    // The order of declaration matters for the requests by position: TMP_NOM and TARTI are tables
    // 1 and 2; OKPMP, OKPVU1 and TITRE are formulas 1, 2 and 3. Their defaults 0, 0 and 'Valeurs'
    // show which formulas a request left alone.
    writeFile(QStringLiteral("IMPVALEURS.rpt"), QStringLiteral(R"(table TMP_NOM
table TARTI
formula OKPMP = 0
formula OKPVU1 = 0
formula TITRE = 'Valeurs'
detail
  field 0 30 = {TMP_NOM.Codart}
  field 40 50 = {TARTI.TARTI_LIBART}
  field 100 10 dec 0 = {@OKPMP}
  field 120 10 dec 0 = {@OKPVU1}
  field 140 40 = {@TITRE}
end
)"));
    // ZZ has no article in TARTI, so the selection that joins the two tables must drop it.
    for (const char* code : {"A1", "C3", "ZZ"}) local().execute(QStringLiteral("INSERT INTO TMP_NOM (Codart) VALUES (?)"), {code});
    const QString main = productDatabase();
    ui::Script script;
    QString shown;
    // The marker tells a viewer without a document from a document whose text is empty.
    const auto capture = [&](ui::Form& f) { shown = shownDocument(f) ? pageTexts(*shownDocument(f)) : QStringLiteral("(nothing)"); };

    // The notable-values request: tables and formulas by name; names in another
    // case or unknown match nothing; the sort field matches in any case.
    RPT_Params.RPT_Fichier = QStringLiteral("IMPVALEURS.rpt");
    RPT_Params.RPT_Loc[1] = localDatabase();
    RPT_Params.RPT_Table[1] = QStringLiteral("TMP_NOM");
    RPT_Params.RPT_Loc[2] = main;
    RPT_Params.RPT_Table[2] = QStringLiteral("TARTI");
    RPT_Params.RPT_Selection = QStringLiteral("{TARTI.TARTI_CODART} = {TMP_NOM.CODART}");
    RPT_Params.RPT_Formule_Nom[1] = QStringLiteral("{@OKPVU1}");
    RPT_Params.RPT_Formule_Val[1] = QStringLiteral("1");
    RPT_Params.RPT_Formule_Nom[2] = QStringLiteral("{@okpmp}");
    RPT_Params.RPT_Formule_Val[2] = QStringLiteral("5");
    RPT_Params.RPT_Formule_Nom[3] = QStringLiteral("{@NOPE}");
    RPT_Params.RPT_Formule_Val[3] = QStringLiteral("6");
    RPT_Params.RPT_Tri[1] = QStringLiteral("tarti_libart");
    RPT_Params.RPT_Tri[2] = QStringLiteral("NO_SUCH_FIELD");
    RPT_Params.RPT_Mode = 0;
    script.answer(ui::vbYes);
    showViewer(script, capture);
    // Sorted on the label, Rondelle comes before Vis, so C3 precedes A1. OKPVU1 took 1 by its
    // exact name; OKPMP kept 0 because {@okpmp} differs in case.
    EXPECT_EQ(shown, QStringLiteral("C3\nRondelle\n0\n1\nValeurs\nA1\nVis\n0\n1\nValeurs"));
    EXPECT_TRUE(cleared(0));

    // The next request gives no table or formula names: by position, entries
    // beyond the template's tables and formulas passed over.
    RPT_Params.RPT_Fichier = QStringLiteral("IMPVALEURS.rpt");
    // The mode is not set again: clearing the block keeps it, so this is still a preview.
    RPT_Params.RPT_Loc[1] = localDatabase();
    RPT_Params.RPT_Loc[2] = main;
    RPT_Params.RPT_Loc[3] = QStringLiteral("/nowhere/BASE.MDB");
    RPT_Params.RPT_Selection = QStringLiteral("{TARTI.TARTI_CODART} = {TMP_NOM.CODART}");
    RPT_Params.RPT_Formule_Val[1] = QStringLiteral("7");
    RPT_Params.RPT_Formule_Val[3] = QStringLiteral("'Autres'");
    RPT_Params.RPT_Formule_Val[4] = QStringLiteral("9");
    script.answer(ui::vbYes);
    showViewer(script, capture);
    // Value 1 goes to OKPMP and value 3 to TITRE; the empty value 2 leaves OKPVU1 at 0. With no
    // sort field left from the previous request, A1 comes first again.
    EXPECT_EQ(shown, QStringLiteral("A1\nVis\n7\n0\nAutres\nC3\nRondelle\n7\n0\nAutres"));

    // A table name in another letter case matches nothing: TARTI is then read
    // from the first table's database, which has no such table.
    RPT_Params.RPT_Fichier = QStringLiteral("IMPVALEURS.rpt");
    RPT_Params.RPT_Loc[1] = localDatabase();
    RPT_Params.RPT_Table[1] = QStringLiteral("TMP_NOM");
    RPT_Params.RPT_Loc[2] = main;
    RPT_Params.RPT_Table[2] = QStringLiteral("tarti");
    RPT_Params.RPT_Selection = QStringLiteral("{TARTI.TARTI_CODART} = {TMP_NOM.CODART}");
    // Two boxes are expected this time, the confirmation and the error message.
    script.answer(ui::vbYes).answer(ui::vbOK);
    showViewer(script, capture);
    EXPECT_EQ(script.texts().last(),
              QStringLiteral("Modèle IMPVALEURS.rpt, ligne 2 : la table TARTI est introuvable dans la base %1").arg(localDatabase()));
    EXPECT_TRUE(cleared(0));
}

TEST_F(ReportViewerTest, a_report_that_cannot_be_produced_is_told_in_one_message_and_the_viewer_closes) {
    shipTemplate(QStringLiteral("IMPLIENS.rpt"));
    // The brace opened at column 16 of the third line is never closed; the message must give the
    // position of that opening brace.
    writeFile(QStringLiteral("BAD.rpt"), QStringLiteral("table TMP_NOM\ndetail\n  field 0 20 = {TMP_NOM.Codart\nend\n"));
    fillBill();
    struct Case { std::function<void()> request; QString message; };
    // Each request is a function because it spoils one member of a valid request that is rebuilt
    // for each case. In the formula case, the quote after d is not doubled and ends the literal at
    // character 16, so the surplus text starts at 17. AILLEURS.MDB is never created.
    const Case cases[] = {
        {[&] { RPT_Params.RPT_Fichier = QStringLiteral("BAD.rpt"); },
         QStringLiteral("Modèle BAD.rpt, ligne 3, colonne 16 : accolade fermante « } » attendue")},
        {[&] { RPT_Params.RPT_Fichier = QStringLiteral("ABSENT.rpt"); },
         QStringLiteral("Modèle ABSENT.rpt : le fichier %1 est introuvable").arg(dir.file(QStringLiteral("ABSENT.rpt")))},
        {[&] { RPT_Params.RPT_Formule_Val[1] = QStringLiteral("'NOMENCLATURE d'un niveau'"); },
         QStringLiteral("Modèle IMPLIENS.rpt, formule {@TITRE}, caractère 17 : texte en trop après la formule : « un niveau' »")},
        {[&] { RPT_Params.RPT_Selection = QStringLiteral("{TMP_NOM.CODE} = 'x'"); },
         QStringLiteral("Modèle IMPLIENS.rpt, formule de sélection, caractère 1 : le champ {TMP_NOM.CODE} n'existe pas dans la table TMP_NOM de la base %1").arg(localDatabase())},
        {[&] { RPT_Params.RPT_Loc[1] = dir.file(QStringLiteral("AILLEURS.MDB")); },
         QStringLiteral("Modèle IMPLIENS.rpt : la base de données %1 est introuvable").arg(dir.file(QStringLiteral("AILLEURS.MDB")))},
    };
    for (const Case& c : cases) {
        // A new script for each case, so that its list of boxes starts empty.
        ui::Script script;
        script.answer(ui::vbYes).answer(ui::vbOK);
        // The valid request must come first, as it would overwrite the member the case spoils.
        requestBill(0);
        c.request();
        showViewer(script);
        EXPECT_EQ(script.texts(), QStringList({QStringLiteral("Confirmation"), c.message}));
        // EXPECT_EQ does not stop the test, so the size is checked before the second box is read.
        if (script.shown().size() == 2) {
            EXPECT_EQ(script.shown()[1].style, ui::vbOKOnly + ui::vbCritical);
        }
        EXPECT_EQ(ui::forms().find(QStringLiteral("F_RPT")), nullptr);
        EXPECT_TRUE(cleared(0));
    }
}

TEST_F(ReportViewerTest, translates_the_templates_own_texts_but_never_the_requests) {
    writeFile(QStringLiteral("IMPTRAD.rpt"), QStringLiteral(R"(table TMP_NOM
formula TITRE = "Valeurs" & ' Valeurs' & "Codart" & {TMP_NOM.Codart}
formula LIB = 'x'
title
  text 0 60 "Composant"
  field 70 60 = {@TITRE}
  field 140 40 = {@LIB}
end
)"));
    // Keys are the French texts themselves, all short enough to fit whole in the 20-character
    // abbreviation. Translation is program-wide from here on; the fixture's TearDown switches it
    // off.
    translate({{QStringLiteral("Confirmation"), QStringLiteral("Confirm?")},
               {QStringLiteral("Composant"), QStringLiteral("Component")},
               {QStringLiteral("Valeurs"), QStringLiteral("Values")},
               {QStringLiteral("Codart"), QStringLiteral("Code")}},
              QStringLiteral("DejaVu Serif"));
    local().execute(QStringLiteral("INSERT INTO TMP_NOM (Codart) VALUES ('A1')"));
    RPT_Params.RPT_Fichier = QStringLiteral("IMPTRAD.rpt");
    RPT_Params.RPT_Loc[1] = localDatabase();
    RPT_Params.RPT_Formule_Nom[1] = QStringLiteral("{@LIB}");
    // Between double quotes on purpose: the same literal in the template would be translated, so
    // staying in French shows that the request's text is exempt.
    RPT_Params.RPT_Formule_Val[1] = QStringLiteral("\"Valeurs\"");
    RPT_Params.RPT_Mode = 0;

    ui::Script script;
    script.answer(ui::vbYes);
    QString shown, font;
    showViewer(script, [&](ui::Form& f) {
        const report::Document* doc = shownDocument(f);
        ASSERT_NE(doc, nullptr);
        shown = doc->pageText(0);
        // An item holds an index into the document's styles. If no item reads Component, the font
        // stays empty and the check below fails.
        for (const report::PageItem& item : doc->pages[0].items)
            if (item.text == QLatin1String("Component")) font = doc->styles[item.style].family;
    });
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Confirm?")});
    // The literals between double quotes are translated, the one between single
    // quotes, the field name outside the quotes and the request's own text are not.
    EXPECT_EQ(shown, QStringLiteral("Component\nValues ValeursCodeA1\nValeurs"));
    EXPECT_EQ(font, QStringLiteral("DejaVu Serif"));
}
