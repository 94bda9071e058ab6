// The two traceability windows opened from their menu items: their inputs
// as loaded and as the options and typing change them, the checks of the
// inputs, the requests they hand to the viewer and the reports printed
// through the shipped templates, the partner names with and without the
// partner's database, an unexpected failure stopping a search, a read-only
// profile, and the demo firm traced both ways.

#include "TraceFixture.h"

#include "lots/DownwardTrace.h"
#include "lots/UpwardTrace.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Hourglass.h"
#include "stock/G_STOCK.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

using namespace tracetest;

namespace {

// Adds to TraceTest what these tests share: real key presses, two jobs, a marked result row and a
// check that the viewer stayed shut. A test starts a firm, fills a window's boxes, queues the
// answers to the expected messages, clicks a print button, then compares the script's record and
// the rows of TMP_IMP_TRACE. The answers must be queued before the click, because the messages
// come up while the click is still running.
class TraceWindowsTest : public TraceTest {
protected:
    // Sends the characters as key presses, so that the box sees an edit by the user. QLineEdit
    // emits textEdited for such an edit but not for setText, which matters where a window reacts
    // to typing.
    static void type(QLineEdit* box, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &press);
        }
    }

    // AF1 has a date and AF2 has none, so a test on the list also meets a NULL creation date.
    // start() has to come first, since the rows go into the open sales database.
    static void jobs() {
        shell::DB_Com.execute(QStringLiteral("INSERT INTO TAFF (TAFF_NUMAFF, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe) VALUES "
                                             "('AF1', 'C01', '2024-03-01 00:00:00', 'Station'), ('AF2', 'C02', NULL, 'Groupe')"));
    }

    // Marks the result so that a test sees whether a search touched it.
    static void markResult() {
        // Leaves exactly one row, with Codart filled and the other columns unset; rows() then
        // gives MARK|~|~|~|~|~|~, where ~ stands for NULL. A search that empties or fills the
        // table changes that text.
        shell::DB_Local.execute(QStringLiteral("DELETE FROM TMP_IMP_TRACE"));
        shell::DB_Local.execute(QStringLiteral("INSERT INTO TMP_IMP_TRACE (Codart) VALUES ('MARK')"));
    }

    // Looks at the current script, so a test that has already opened the viewer needs newScript()
    // before the click it wants to check.
    void expectNoViewer() {
        EXPECT_FALSE(script->modalForms().contains(QStringLiteral("F_RPT"))) << script->modalForms().join(',').toStdString();
    }
};

// The three options each open their own inputs: 0 the delivery note and article, 1 the finished
// lot, 2 the job list. The test also pins what the job list shows and when its text counts as a
// choice.
TEST_F(TraceWindowsTest, FTRACD_opens_on_the_delivery_and_its_options_switch_the_inputs) {
    start();
    jobs();
    lots::FTRACD& f = openTracd();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("NOLURANK: Traçabilité descendante") + QString(20, ' ') + shell::Nom_Dossier_Donnees);
    EXPECT_TRUE(ctl<QRadioButton>(f, "BXO_CHOIX", 0)->isChecked());
    auto* combo = ctl<ui::BoundComboBox>(f, "DBC_NumAff");
    // Reads the states afresh at each call, in the order note, article, lot, job; {true, true,
    // false, false} is therefore option 0.
    const auto enabled = [&] {
        return QList<bool>{ctl(f, "CTX_BL")->isEnabled(), ctl(f, "CTX_CODART")->isEnabled(), ctl(f, "CTX_LOTPF")->isEnabled(),
                           combo->isEnabled()};
    };
    EXPECT_EQ(enabled(), QList<bool>({true, true, false, false}));
    // This is the keypad's Enter; the FTRACM test sends Key_Return. Here the window answers with a
    // {TAB} that the script records, which is how the test sees the move to the next box.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
    QCoreApplication::sendEvent(ctl(f, "CTX_CODART"), &enter);
    EXPECT_EQ(script->keysSent(), QStringList({"{TAB}"}));
    f.click(QStringLiteral("BXO_CHOIX"), 1);
    EXPECT_EQ(enabled(), QList<bool>({false, false, true, false}));
    f.click(QStringLiteral("BXO_CHOIX"), 2);
    EXPECT_EQ(enabled(), QList<bool>({false, false, false, true}));
    EXPECT_EQ(f.mode(), 2);
    // Newest job first, with its four columns.
    ASSERT_EQ(combo->count(), 2);
    // AF2 comes first although its date is NULL. SQLite sorts NULL as the smallest value, so a
    // plain descending sort on the date would put it last; AF2 has the higher number.
    EXPECT_EQ(combo->itemText(0), QStringLiteral("AF2"));
    combo->setCurrentIndex(1);
    EXPECT_EQ(combo->columnText(QStringLiteral("TAFF_LibOpe")), QStringLiteral("Station"));
    EXPECT_EQ(combo->columnText(QStringLiteral("TAFF_DatCrea")), QStringLiteral("01/03/2024"));
    EXPECT_EQ(f.chosenJob(), QStringLiteral("AF1"));
    // A text typed over the list counts as a job if the list holds it: AF9 is absent, so
    // chosenJob() is empty even though AF1 was selected just before.
    combo->setEditText(QStringLiteral("AF9"));
    EXPECT_EQ(f.chosenJob(), QString());
    f.click(QStringLiteral("BXO_CHOIX"), 0);
    EXPECT_EQ(f.mode(), 0);
}

// Started without the sibling folders, the window hides the job option and its list, and the
// search still finds and prints the receipts, with no partner names.
TEST_F(TraceWindowsTest, without_the_sales_database_FTRACD_offers_two_options_and_prints_without_names) {
    start(suite::SuiteOptions::noSiblings());
    downwardFirm();
    lots::FTRACD& f = openTracd();
    // isVisibleTo asks whether the control would show if its window did, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_FALSE(ctl(f, "BXO_CHOIX", 2)->isVisibleTo(&f));
    EXPECT_FALSE(ctl(f, "DBC_NumAff")->isVisibleTo(&f));
    EXPECT_TRUE(ctl(f, "BXO_CHOIX", 1)->isVisibleTo(&f));
    ctl<QLineEdit>(f, "CTX_BL")->setText(QStringLiteral("BL1"));
    ctl<QLineEdit>(f, "CTX_CODART")->setText(QStringLiteral("PF1"));
    const QString pdf = printOut(f);
    EXPECT_TRUE(pdf.contains(QStringLiteral("BLF1"))) << pdf.toStdString();
    // In SQL a NULL <> '' is not true, so the zero covers both names left NULL and names left
    // empty.
    EXPECT_EQ(shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_IMP_TRACE WHERE RSFOURCLI <> ''")).toInt(), 0);
}

// Runs the refused inputs of both windows through one loop. A refusal must give one message, leave
// the marked result as it was and open no viewer.
TEST_F(TraceWindowsTest, empty_inputs_stop_both_searches_before_anything_changes) {
    start();
    jobs();
    // One refused click. A null focus means that the test does not check where the cursor goes,
    // and option has no effect for FTRACM.
    struct Case {
        const char* window;
        int option;  // FTRACD's option
        const char* bl;
        const char* codart;
        const char* other;  // FTRACD: lot or job; FTRACM: lot
        QString message;
        const char* focus;
    };
    // The rows for options 1 and 2 with BL1 and PF1 filled show that the checks follow the chosen
    // option: a full delivery note does not make up for a missing lot or job.
    const Case cases[] = {
        {"FTRACD", 0, "", "PF1", "", "Vous devez saisir un n° de BL", "CTX_BL"},
        {"FTRACD", 0, "BL1", "", "", "Vous devez saisir un code article", "CTX_CODART"},
        {"FTRACD", 1, "BL1", "PF1", "", "Vous devez saisir un n° de lot de produit fini", nullptr},
        {"FTRACD", 2, "BL1", "PF1", "", "Vous devez choisie une affaire", nullptr},
        {"FTRACD", 2, "", "", "AF9", "Vous devez choisie une affaire", nullptr},  // a text that is no job
        {"FTRACM", 0, "", "MATU", "", "Vous devez saisir un n° de BL ou de lot matière", "CTX_BL"},
        {"FTRACM", 0, "BLF5", "", "", "Vous devez saisir un code article", "CTX_CODART"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The mark and the script are renewed for each case, so a message or a changed row can be
        // blamed on the case named in the trace.
        markResult();
        newScript();
        const bool down = QLatin1String(c.window) == QLatin1String("FTRACD");
        ui::Form& f = down ? static_cast<ui::Form&>(openTracd()) : static_cast<ui::Form&>(openTracm());
        f.activateWindow();
        ctl<QLineEdit>(f, "CTX_BL")->setText(QString::fromLatin1(c.bl));
        ctl<QLineEdit>(f, "CTX_CODART")->setText(QString::fromLatin1(c.codart));
        if (down) {
            f.click(QStringLiteral("BXO_CHOIX"), c.option);
            ctl<QLineEdit>(f, "CTX_LOTPF")->setText(QString());
            // setEditText changes the text but not the selected index, so the index is cleared
            // first; otherwise a job could stay selected behind the typed text. The lot box is
            // emptied in all FTRACD cases, and the case's other text goes into this list.
            ctl<ui::BoundComboBox>(f, "DBC_NumAff")->setCurrentIndex(-1);
            ctl<ui::BoundComboBox>(f, "DBC_NumAff")->setEditText(QString::fromLatin1(c.other));
        } else {
            ctl<QLineEdit>(f, "CTX_IDLot")->setText(QString::fromLatin1(c.other));
        }
        script->answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_Imprimer"), 0);
        settle();
        EXPECT_EQ(script->texts(), QStringList({c.message}));
        if (c.focus) {
            EXPECT_EQ(f.focusWidget(), ctl(f, c.focus));
        }
        EXPECT_EQ(rows(), QStringList({"MARK|~|~|~|~|~|~"}));
        expectNoViewer();
        f.click(QStringLiteral("Cmd_Quitter"));
        settle();
    }
}

// Follows a downward request from the window to the printed page: title, decimals, database path
// and mode in the parameters, then the rows, then the text of the PDF.
TEST_F(TraceWindowsTest, FTRACD_hands_its_title_and_decimals_and_prints_the_supplier_names) {
    start();
    downwardFirm();
    // F01 alone gets a name here. F02 stays without one, and its row further down repeats the code
    // in the name column: F02|F02.
    supplier(QStringLiteral("F01"), QStringLiteral("Aciers du Rhône"));
    article(QStringLiteral("PF4"), "F");
    // These two movements share order 10004: it takes MAT2 out of lot 2 and brings PF4 in under
    // the lot PF"Q. That gives the lot typed at the end of the test something to trace back to.
    mv("MAT2", "S", 2, "10004", "", 1, 8);
    mv("PF4", "E", 1, "10004", "PF\"Q", 1, 8);
    lots::FTRACD& f = openTracd();
    ctl<QLineEdit>(f, "CTX_BL")->setText(QStringLiteral("BL1"));
    ctl<QLineEdit>(f, "CTX_CODART")->setText(QStringLiteral("PF1"));
    // The second argument picks the print button, and its index comes back as RPT_Mode: 2 here, 1
    // in the FTRACM test.
    const services::RptParams p = requestOf(f, 2);
    EXPECT_EQ(p.RPT_Fichier, QStringLiteral("TRACD.rpt"));
    // Formula values travel as text. A string carries its own quotes, and the decimals keep a
    // leading space, so the comparison is with " 3" and not "3".
    EXPECT_EQ(p.RPT_Formule_Val[1], QStringLiteral("\"Origine des composants de l'article PF1  sur BL n° BL1\""));
    EXPECT_EQ(p.RPT_Formule_Val[2], QStringLiteral(" 3"));
    EXPECT_EQ(p.RPT_Loc[1], shell::DB_Local.path());
    EXPECT_EQ(p.RPT_Mode, 2);
    EXPECT_TRUE(p.RPT_Formule_Nom[1].isEmpty());
    EXPECT_EQ(rows().size(), 6);
    EXPECT_EQ(rows().first(), QStringLiteral("MAT1|BLF1|F01|Aciers du Rhône|1|10|10001"));
    // MAT3 comes from the inventory and not from a supplier: its supplier code is NULL, shown as
    // ~, while its name is an empty string.
    EXPECT_EQ(rows().at(1), QStringLiteral("MAT3|INVENT|~||1|1|10001"));
    EXPECT_EQ(rows().at(4), QStringLiteral("MAT2|BLF2|F02|F02|1|4|10002"));
    QString pdf = printOut(f);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Aciers du Rhône"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Origine des composants de l'article PF1"))) << pdf.toStdString();

    // A quote typed in the lot stays inside the title.
    f.click(QStringLiteral("BXO_CHOIX"), 1);
    ctl<QLineEdit>(f, "CTX_LOTPF")->setText(QStringLiteral("PF\"Q"));
    // Inside a quoted formula a quote is written twice, so PF"Q becomes PF""Q in the request. The
    // PDF checked below shows a single quote again; without the doubling the string would end
    // after PF.
    EXPECT_EQ(requestOf(f).RPT_Formule_Val[1], QStringLiteral("\"Origine des composants du lot produit fini PF\"\"Q\""));
    pdf = printOut(f);
    EXPECT_TRUE(pdf.contains(QStringLiteral("PF\"Q"))) << pdf.toStdString();
}

// Takes one job through four states: purchasing database open, no purchasing folder, a folder that
// cannot be opened, and no stock tables. The first three still give a report; the last stops the
// search.
TEST_F(TraceWindowsTest, FTRACD_by_job_titles_with_the_lot_box_tells_an_unreachable_purchasing_database_twice_and_stops_without_stock_tables) {
    start();
    jobs();
    downwardFirm();
    mv("MAT1", "S", 2, "AF1", "", 1, 9);
    lots::FTRACD& f = openTracd();
    f.click(QStringLiteral("BXO_CHOIX"), 1);
    // The lot is typed under option 1 and stays in its box when option 2 is chosen. The title is
    // built from that box, so it names PF-A while the rows are those of job AF1.
    ctl<QLineEdit>(f, "CTX_LOTPF")->setText(QStringLiteral("PF-A"));
    f.click(QStringLiteral("BXO_CHOIX"), 2);
    auto* combo = ctl<ui::BoundComboBox>(f, "DBC_NumAff");
    combo->setCurrentIndex(combo->findText(QStringLiteral("AF1")));
    EXPECT_EQ(requestOf(f).RPT_Formule_Val[1], QStringLiteral("\"Origine des composants du lot produit fini PF-A\""));
    EXPECT_EQ(rows(), QStringList({"MAT1|BLF1|F01|F01|1|2|AF1"}));

    // Without a purchasing folder: the stock exits alone, without names, and no message.
    shell::DB_Achat.close();
    // The handle and the path are both reset. With an empty path the names are left NULL without a
    // message; with a path that cannot be opened, as in the next step, the user is told.
    shell::DB_Achat = db::Database();
    shell::Path_Achat.clear();
    EXPECT_EQ(requestOf(f).RPT_Fichier, QStringLiteral("TRACD.rpt"));
    EXPECT_EQ(rows(), QStringList({"MAT1|BLF1|F01|~|1|2|AF1"}));

    shell::Path_Achat = programDir.path() + QStringLiteral("/absent/");
    const QString unreachable = QStringLiteral("La base NOLUSELD n'est pas accessible !");
    // The request is copied while the viewer's question is up, by the callback on the third
    // answer. The two OK answers before it close the two messages about the database.
    services::RptParams seen;
    script->answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbNo, [&seen] { seen = services::RPT_Params; });
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    // The script still holds the texts of the earlier requests, so the check counts from the end:
    // of the last three texts, the first two are the database messages and the third is the
    // viewer's question.
    EXPECT_EQ(script->texts().mid(script->texts().size() - 3, 2), QStringList({unreachable, unreachable}));
    EXPECT_EQ(seen.RPT_Fichier, QStringLiteral("TRACD.rpt"));
    EXPECT_EQ(rows(), QStringList({"MAT1|BLF1|F01|~|1|2|AF1"}));

    // The shared stock tables cannot be opened: told, nothing searched.
    markResult();
    // Drops the tables already opened, so that the next search has to open them again and meets
    // the empty path. The path is put back right after the click, before the checks, so that
    // nothing later runs without it.
    stock::resetStockTables();
    const QString product = shell::Path_Stock;
    shell::Path_Stock.clear();
    newScript();
    script->answer(ui::vbOK).answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    shell::Path_Stock = product;
    EXPECT_EQ(script->texts(), QStringList({"Cette fonction ne peut pas fonctionner sans NOLURANK",
                                            "Articles et mouvements de stock inaccessibles"}));
    EXPECT_EQ(rows(), QStringList({"MARK|~|~|~|~|~|~"}));
    expectNoViewer();
}

// FTRACM takes either a supplier, note and article or a single lot, and typing in one group
// empties the other. The test types both ways, then runs a search by note, one by lot and one on
// an unknown key.
TEST_F(TraceWindowsTest, FTRACM_empties_the_other_group_as_the_user_types_and_prints_the_customers) {
    start();
    upwardFirm();
    customer(QStringLiteral("C01"), QStringLiteral("Jardins du Lac"));
    lots::FTRACM& f = openTracm();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("NOLURANK: Traçabilité montante") + QString(20, ' ') + shell::Nom_Dossier_Donnees);
    auto* fourn = ctl<QLineEdit>(f, "CTX_FOURN");
    auto* bl = ctl<QLineEdit>(f, "CTX_BL");
    auto* codart = ctl<QLineEdit>(f, "CTX_CODART");
    auto* idLot = ctl<QLineEdit>(f, "CTX_IDLot");
    type(idLot, QStringLiteral("LOTM1"));
    type(bl, QStringLiteral("B"));
    EXPECT_EQ(bl->text(), QStringLiteral("B"));
    EXPECT_EQ(idLot->text(), QString());
    type(fourn, QStringLiteral("F01"));
    type(codart, QStringLiteral("MATU"));
    type(idLot, QStringLiteral("L"));
    EXPECT_EQ(idLot->text(), QStringLiteral("L"));
    // Joining the three texts gives an empty string when all three are empty, so one comparison
    // covers the whole group.
    EXPECT_EQ(fourn->text() + bl->text() + codart->text(), QString());

    // Enter goes on to the next box from the delivery-note group only.
    const auto enter = [](QLineEdit* box) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
    };
    enter(bl);
    enter(idLot);
    // Two Enter presses and one {TAB}: the press in the lot box sends none.
    EXPECT_EQ(script->keysSent(), QStringList({"{TAB}"}));

    // The lot still holds the typed L. It is cleared by hand because the values that follow are
    // set by code and not typed.
    idLot->clear();
    fourn->setText(QStringLiteral("F01"));
    bl->setText(QStringLiteral("BLF5"));
    codart->setText(QStringLiteral("MATU"));
    const services::RptParams p = requestOf(f, 1);
    EXPECT_EQ(p.RPT_Fichier, QStringLiteral("TRACM.rpt"));
    EXPECT_EQ(p.RPT_Formule_Val[1], QStringLiteral("\"Utilisation de la matière MATU livrée par F01  sur BL n° BLF5\""));
    EXPECT_EQ(p.RPT_Formule_Val[2], QStringLiteral(" 3"));
    EXPECT_EQ(p.RPT_Loc[1], shell::DB_Local.path());
    EXPECT_EQ(p.RPT_Mode, 1);
    // The last column is empty because this row, the material itself going out on BL900, names no
    // order. The PFU row below carries its order, 12345, and repeats C02 as the name because that
    // customer has none.
    EXPECT_EQ(rows().first(), QStringLiteral("MATU|BL900|C01|Jardins du Lac|1|100|"));
    EXPECT_EQ(rows().at(2), QStringLiteral("PFU|BL901|C02|C02|7|8|12345"));
    EXPECT_FALSE(ui::hourglassShown());
    const QString pdf = printOut(f);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Jardins du Lac"))) << pdf.toStdString();

    // By lot: the title carries the lot alone; an unknown key is told, no report.
    fourn->clear();
    bl->clear();
    codart->clear();
    idLot->setText(QStringLiteral("LOTM1"));
    services::RptParams seen;
    script->answer(ui::vbOK).answer(ui::vbNo, [&seen] { seen = services::RPT_Params; });
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    // The empty article and supplier leave their spaces in the title, and the lot takes the place
    // of the note number. The expected text must keep this exact spacing.
    EXPECT_EQ(seen.RPT_Formule_Val[1], QStringLiteral("\"Utilisation de la matière  livrée par   sur BL n° LOTM1\""));
    idLot->setText(QStringLiteral("NOPE"));
    newScript();
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    EXPECT_EQ(script->texts(), QStringList({"Ce BL (ou n° lot matière) est inconnu"}));
    expectNoViewer();
}

// Both windows write to the same local table. The six downward rows are gone after the upward
// search, and the order queue holds just the two orders named in the new rows.
TEST_F(TraceWindowsTest, a_search_in_one_window_replaces_the_result_of_the_other) {
    start();
    downwardFirm();
    upwardFirm();
    lots::FTRACD& d = openTracd();
    ctl<QLineEdit>(d, "CTX_BL")->setText(QStringLiteral("BL1"));
    ctl<QLineEdit>(d, "CTX_CODART")->setText(QStringLiteral("PF1"));
    requestOf(d);
    EXPECT_EQ(rows().size(), 6);
    lots::FTRACM& m = openTracm();
    ctl<QLineEdit>(m, "CTX_IDLot")->setText(QStringLiteral("BLF6"));
    requestOf(m);
    EXPECT_EQ(rows(), QStringList({"PFA|BL951|C02|C02|1|5|22222", "PFB|BL950|C01|C01|1|2|33333"}));
    EXPECT_EQ(queue(), QStringList({"22222", "33333"}));
}

TEST_F(TraceWindowsTest, an_unexpected_failure_stops_either_search_with_one_message_and_no_report) {
    start();
    downwardFirm();
    upwardFirm();
    markResult();
    // The trigger lets a row in while the table holds fewer than two, so a search that has emptied
    // the table fails on its third insert. Both searches chosen here produce at least three rows.
    shell::DB_Local.execute(QStringLiteral("CREATE TRIGGER fail_third BEFORE INSERT ON TMP_IMP_TRACE "
                                           "WHEN (SELECT COUNT(*) FROM TMP_IMP_TRACE) >= 2 "
                                           "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
    lots::FTRACD& d = openTracd();
    ctl<QLineEdit>(d, "CTX_BL")->setText(QStringLiteral("BL1"));
    ctl<QLineEdit>(d, "CTX_CODART")->setText(QStringLiteral("PF1"));
    lots::FTRACM& m = openTracm();
    ctl<QLineEdit>(m, "CTX_BL")->setText(QStringLiteral("BLF5"));
    ctl<QLineEdit>(m, "CTX_CODART")->setText(QStringLiteral("MATU"));
    // The casts give the list one element type, so both windows go through the same checks. The
    // second starts from the same MARK row because the first failure put it back.
    for (ui::Form* f : {static_cast<ui::Form*>(&d), static_cast<ui::Form*>(&m)}) {
        SCOPED_TRACE(f->objectName().toStdString());
        newScript();
        script->answer(ui::vbOK);
        f->click(QStringLiteral("Cmd_Imprimer"), 1);
        settle();
        // A fatal check, because first() on an empty list would not be valid in the lines below.
        ASSERT_EQ(script->texts().size(), 1);
        EXPECT_TRUE(script->texts().first().startsWith(QStringLiteral("Cmd_Imprimer : "))) << script->texts().first().toStdString();
        EXPECT_TRUE(script->texts().first().contains(QStringLiteral("disque plein")));
        expectNoViewer();
        EXPECT_FALSE(ui::hourglassShown());
        // MARK is back, so the emptying of the table and the two rows already inserted were undone
        // together.
        EXPECT_EQ(rows(), QStringList({"MARK|~|~|~|~|~|~"}));  // the failed search left nothing of its own
    }
}

// Both searches write their result to a local table before printing, so a read-only right on the
// menu items must not block the print buttons.
TEST_F(TraceWindowsTest, a_read_only_profile_runs_and_prints_both_searches) {
    start();
    downwardFirm();
    upwardFirm();
    readOnlyOn({QStringLiteral("M_UTIL_TRACD"), QStringLiteral("M_UTIL_TRACM")});
    lots::FTRACD& d = openTracd();
    ctl<QLineEdit>(d, "CTX_BL")->setText(QStringLiteral("BL1"));
    ctl<QLineEdit>(d, "CTX_CODART")->setText(QStringLiteral("PF1"));
    EXPECT_TRUE(printOut(d).contains(QStringLiteral("BLF2")));
    lots::FTRACM& m = openTracm();
    ctl<QLineEdit>(m, "CTX_IDLot")->setText(QStringLiteral("BLF6"));
    EXPECT_TRUE(printOut(m).contains(QStringLiteral("BL950")));
}

// Calls the two trace functions directly, without their windows, on keys picked from the demo data
// by query, so that the test does not depend on fixed document numbers.
TEST_F(TraceWindowsTest, the_demo_firms_orders_are_traced_both_ways) {
    start(suite::SuiteOptions::demoFirm());
    // A delivered lot that an order made, and a received material lot that an order consumed.
    const auto delivered = shell::DB_Stock.rows(QStringLiteral(
        "SELECT M.TMVTS_IMP1, M.TMVTS_CODART FROM TMVTS M WHERE M.TMVTS_CODMVT = 'S' AND M.TMVTS_LOT > 0 AND "
        "M.TMVTS_IMP1 LIKE 'L%' AND length((SELECT E.TMVTS_IMP1 FROM TMVTS E WHERE E.TMVTS_CODART = M.TMVTS_CODART AND "
        "E.TMVTS_LOT = M.TMVTS_LOT AND E.TMVTS_CODMVT = 'E' ORDER BY E.TMVTS_NUM LIMIT 1)) = 5 LIMIT 1"));
    ASSERT_FALSE(delivered.empty());
    const lots::TraceOutcome down = lots::traceDownward(
        {.mode = 0, .bl = delivered[0][0].str(), .codart = delivered[0][1].str()},
        {shell::DB_Stock, shell::DB_Local, shell::ParamG.Par_LIBIMPINV1});
    EXPECT_EQ(down.messages, QStringList());
    EXPECT_GT(down.rows, 0) << delivered[0][0].str().toStdString() << " " << delivered[0][1].str().toStdString() << " "
                            << queue().join(',').toStdString();
    // The opposite case: a lot received on a BL- document and taken out again under a
    // five-character order reference.
    const auto consumed = shell::DB_Stock.rows(QStringLiteral(
        "SELECT E.TMVTS_IMP1, E.TMVTS_CODART FROM TMVTS E JOIN TMVTS S ON S.TMVTS_CODART = E.TMVTS_CODART AND "
        "S.TMVTS_LOT = E.TMVTS_LOT WHERE E.TMVTS_CODMVT = 'E' AND E.TMVTS_IMP1 LIKE 'BL-%' AND E.TMVTS_LOT > 0 AND "
        "S.TMVTS_CODMVT = 'S' AND length(S.TMVTS_IMP1) = 5 LIMIT 1"));
    ASSERT_FALSE(consumed.empty());
    const lots::TraceOutcome up =
        lots::traceUpward({.bl = consumed[0][0].str(), .codart = consumed[0][1].str()}, shell::DB_Stock, shell::DB_Local);
    // The check is on the queued orders and not on the rows found: the query makes sure that an
    // order consumed the lot, but not that its product was delivered.
    EXPECT_GT(shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_OF")).toInt(), 0);
    EXPECT_EQ(up.messages, QStringList());
}

}  // namespace
