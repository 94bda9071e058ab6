// Splitting and rebuilding a list's query, the export and the print of a
// list, the search opened by a right click, and the quick operations.

#include "ListFixture.h"
#include "platform/sheet/SheetReader.h"
#include "platform/ui/GridPrint.h"
#include "services/Decouper_SQL.h"
#include "services/ListOperations.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>

using namespace listtest;
using namespace services;

namespace {

// One input text and the three parts expected from it; an empty string means that part must come
// back empty.
struct SplitCase {
    const char* text;
    const char* select;
    const char* where;
    const char* order;
};

}  // namespace

// The cases fix a split made on plain text and put in upper case. The first WHERE counts even
// inside NOWHERE, and the first ORDER BY even between quotes. GROUP BY gets no part of its own: it
// stays in the condition when there is one, otherwise in the selection.
TEST(Decouper_SQL, SplitsIntoSelectionConditionAndOrder) {
    const SplitCase cases[] = {
        {"SELECT DISTINCTROW * From Tarti order by Tarti_Codart;", "SELECT DISTINCTROW * FROM TARTI", "", "TARTI_CODART"},
        {"select * from TMVTS where TMVTS_CODMVT = 'e'  order by TMVTS_DATE desc, TMVTS_NUM",
         "SELECT * FROM TMVTS", "TMVTS_CODMVT = 'E'", "TMVTS_DATE DESC, TMVTS_NUM"},
        {"select NOWHERE from T where A = 1", "SELECT NO", "FROM T WHERE A = 1", ""},
        {"select * from T where A = 'x ORDER BY y' order by B", "SELECT * FROM T", "A = 'X", "Y' ORDER BY B"},
        {"select A, count(*) from T where B > 0 group by A having count(*) > 1",
         "SELECT A, COUNT(*) FROM T", "B > 0 GROUP BY A HAVING COUNT(*) > 1", ""},
        {"select A from T group by A order by A", "SELECT A FROM T GROUP BY A", "", "A"},
        {"select * from T; ", "SELECT * FROM T;", "", ""},  // only a last-character semicolon goes
        {"select * from T order  by A", "SELECT * FROM T ORDER  BY A", "", ""},  // one blank between the words
        {"  select * from T  where   é = 'à'  ", "SELECT * FROM T", "É = 'À'", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The outputs start with a value so that an expected empty part proves the call cleared
        // it, not merely that nothing was written.
        QString select = QStringLiteral("old"), where = QStringLiteral("old"), order = QStringLiteral("old");
        Decouper_SQL(QString::fromUtf8(c.text), select, where, order);
        EXPECT_EQ(select, QString::fromUtf8(c.select));
        EXPECT_EQ(where, QString::fromUtf8(c.where));
        EXPECT_EQ(order, QString::fromUtf8(c.order));
    }
    QString select = QStringLiteral("s"), where = QStringLiteral("w"), order = QStringLiteral("o");
    Decouper_SQL(QString(), select, where, order);  // an empty text leaves the outputs alone
    EXPECT_EQ(select + where + order, QStringLiteral("swo"));
}

TEST(Decouper_SQL, RebuildsTheQueryAndSharesItsValuesAmongTheParts) {
    QString select, where, order;
    const QString sql = QStringLiteral("select ? as K, * from T where A = ? and B = '?' and C LIKE ? order by D");
    Decouper_SQL(sql, select, where, order);
    db::Params ps, pw, po;
    // Values are dealt out by the placeholders in each part. The selection holds one and takes 1;
    // the condition holds two, because the question mark between quotes does not count, and takes
    // 2 and 3. Nothing remains for the order.
    splitParams({1, 2, 3}, select, where, ps, pw, po);
    EXPECT_EQ(ps, db::Params{1});
    EXPECT_EQ(pw, (db::Params{2, 3}));
    EXPECT_TRUE(po.empty());
    // The last argument asks for the closing semicolon. Parts passed empty, as in the next call,
    // leave out their WHERE and ORDER BY words too.
    EXPECT_EQ(buildQuery(select, where, order, true),
              QStringLiteral("SELECT ? AS K, * FROM T WHERE A = ? AND B = '?' AND C LIKE ? ORDER BY D;"));
    EXPECT_EQ(buildQuery(select, QString(), QString(), false), QStringLiteral("SELECT ? AS K, * FROM T"));
    EXPECT_EQ(joinParams(ps, pw, po), (db::Params{1, 2, 3}));
}

// The first operation writes the query's condition into the window's tag, and a later one must not
// replace it. The second call therefore runs on a query without a condition, and the tag must
// still read L_OK = 1.
TEST_F(ListTest, FirstOperationNotesTheStartingConditionOnce) {
    w().open(QStringLiteral("select * from TLISTE where L_OK = 1 order by L_ID"));
    ui::Script script;
    // The dialog is closed without sorting, so the query stays as the test set it.
    script.onModal(QStringLiteral("FCLASSE"), [](ui::Form& f) { f.click(QStringLiteral("Cmd_FinClasser")); });
    w().onColumn(1);
    Operation_liste(2, *w().grid, w().data);
    EXPECT_EQ(ui::tagOf(&w()), QStringLiteral("L_OK = 1"));
    w().data->setRecordSource(QStringLiteral("select * from TLISTE order by L_ID"));
    w().data->refresh();
    Operation_liste(2, *w().grid, w().data);
    EXPECT_EQ(ui::tagOf(&w()), QStringLiteral("L_OK = 1"));
}

TEST_F(ListTest, ExportWritesTheListUnderACleanedNameAndPutsTheRecordBack) {
    w().open(kAll);
    // The tool tip supplies the file name. The slash, the colon and both asterisks become
    // underscores while blanks stay, which turns "01/2024: *tous*" into "01_2024_ _tous_".
    w().grid->setToolTip(QStringLiteral("Mouvements 01/2024: *tous*"));
    w().grid->setProtect(true);
    // Two steps from A1 make B1 the current record. Being neither first nor last, it shows that
    // the position was put back after the export.
    w().data->moveNext();
    w().data->moveNext();
    ui::Script script;
    // Answers are used in the order given: Yes to the confirmation, then OK to the notice that
    // names the file.
    script.answer(ui::vbYes).answer(ui::vbOK);
    EXPECT_TRUE(Operation_liste(4, *w().grid, w().data));
    const QString name = QStringLiteral("Mouvements 01_2024_ _tous_.XLS");
    ASSERT_TRUE(QFile::exists(dir.file(name)));
    EXPECT_EQ(script.shown().at(0), ui::ShownBox::message(QStringLiteral("Confirmez-vous la création du fichier Excel ?"),
                                                          ui::vbYesNo + ui::vbQuestion));
    EXPECT_EQ(script.texts().at(1), QStringLiteral("Votre fichier Excel a été créé dans ") +
                                        QDir::toNativeSeparators(dir.path()) + QStringLiteral("\n  Nom du fichier: ") + name);
    EXPECT_TRUE(w().grid->protect());
    EXPECT_EQ(w().data->recordset()->value(QStringLiteral("L_CODE")).toString(), QStringLiteral("B1"));

    const sheet::Workbook book = sheet::readWorkbook(dir.file(name));
    EXPECT_EQ(book.sheetName, QStringLiteral("Feuille1"));
    ASSERT_EQ(book.rowCount(), 7);  // headers and six rows
    // The workbook counts rows and columns from 0 and row 0 holds the headers, so cell (2, 1) is
    // the label of the second record, a2.
    EXPECT_EQ(book.cell(0, 1), QVariant(QStringLiteral("Libellé")));
    EXPECT_EQ(book.cell(2, 1), QVariant(QStringLiteral("Écrou l'acier")));
}

TEST_F(ListTest, DecliningTheExportWritesNothingAndReturnsFalse) {
    w().open(kAll);
    // On the last record a stray move would show: going back to the start would give A1 instead of
    // C2.
    w().data->moveLast();
    ui::Script script;
    script.answer(ui::vbNo);
    EXPECT_FALSE(Operation_liste(4, *w().grid, w().data));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.XLS")}).isEmpty());
    EXPECT_EQ(w().data->recordset()->value(QStringLiteral("L_CODE")).toString(), QStringLiteral("C2"));
    // Without a tool tip and without a data control the file is ".XLS".
    script.answer(ui::vbYes).answer(ui::vbOK);
    EXPECT_TRUE(Operation_liste(4, *w().grid, nullptr));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral(".XLS"))));
}

TEST_F(ListTest, PrintShowsThePrinterDialogAndPrintsTheWholeListLandscape) {
    w().open(kAll);
    const QString pdf = dir.file(QStringLiteral("liste.pdf"));
    bool asked = false;
    // Takes the place of the printer dialog. The printer must arrive already set to landscape; the
    // output is then sent to a PDF file, so no real printer is needed, and true stands for the
    // user's acceptance.
    ui::setPrinterDialog([&](QPrinter& printer) {
        asked = true;
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    EXPECT_TRUE(Operation_liste(3, *w().grid, w().data));
    // The handler refers to local variables of this test, so it is removed before they go out of
    // scope.
    ui::setPrinterDialog({});
    EXPECT_TRUE(asked);
    EXPECT_TRUE(QFile::exists(pdf));
    const ui::GridPrintOptions& o = w().grid->printOptions();
    EXPECT_TRUE(o.border && o.colHeaders && o.gridLines && o.landscape);
    EXPECT_FALSE(o.rowHeaders || o.color || o.shadows);
    // The query has no condition, and the tag then holds three asterisks instead of staying empty.
    EXPECT_EQ(ui::tagOf(&w()), QStringLiteral("***"));
}

TEST_F(ListTest, RightClickOpensTheSearchAtTheClickWithStartOfField) {
    w().open(kAll);
    w().onColumn(2);
    // Keeps -1 if the dialog does not open or has no button checked, so neither case can pass for
    // option 1, the start of the field.
    int option = -1;
    QPoint at;
    ui::Script script;
    script.onModal(QStringLiteral("FCHERCHE"), [&](ui::Form& f) {
        for (int i = 0; i < 3; ++i)
            if (f.control<QRadioButton>(QStringLiteral("FND3_OPTRECH"), i)->isChecked()) option = i;
        // Read back in twips, the unit of the click position passed below, so the two compare
        // without conversion.
        at = QPoint(f.leftTwips(), f.topTwips());
        f.click(QStringLiteral("Cmd_FinCherche"));
    });
    EXPECT_TRUE(Operation_liste_Pos(1, *w().grid, w().data, 1500, 2400));
    EXPECT_EQ(option, 1);
    EXPECT_EQ(at, QPoint(1500, 2400));
}

// The last argument picks the action: 0 selects, 1 searches, 2 sorts and 3 restores. The steps
// build on one another: the first selection keeps the starting query in the data control's tag,
// and the restore at the end brings that query back.
TEST_F(ListTest, QuickSelectionSearchSortAndRestore) {
    const QString start = QStringLiteral("select * from TLISTE where L_QTE > ? order by L_ID");
    w().open(start, {1.0});
    ui::Script script;

    // Selection: the answer replaces the list's whole condition.
    w().onColumn(2, 3);
    // The outer blanks have to be dropped for a2 to match, since "acier" follows the quote
    // directly. C1, "écrou laiton", has no quote and stays out.
    script.answerInput(QStringLiteral(" écrou l' "));
    Recherche_Rapide(*w().data, *w().grid, 0);
    EXPECT_EQ(w().data->tag(), start);
    // The answer is passed as a value, not written into the query, and the ESCAPE clause lets a
    // percent sign or underscore in it stand for itself.
    EXPECT_EQ(w().data->recordSource(), QStringLiteral("SELECT * FROM TLISTE WHERE L_LIB LIKE ? ESCAPE '\\' ORDER BY L_ID"));
    EXPECT_EQ(w().codes(), list({"a2"}));
    EXPECT_EQ(script.shown().back(), ui::ShownBox::input(QStringLiteral("Critère de sélection (Libellé) : ")));

    // An empty answer keeps every row whose field is filled in.
    script.cancelInput();
    Recherche_Rapide(*w().data, *w().grid, 0);
    // Six rows, where the starting query gave five: B1, with a quantity of 0.5, failed L_QTE > 1,
    // and that condition has been replaced.
    EXPECT_EQ(w().codes().size(), 6);

    // Sort on the column: the condition stays.
    w().onColumn(3);
    Recherche_Rapide(*w().data, *w().grid, 2);
    EXPECT_EQ(w().data->recordSource(),
              QStringLiteral("SELECT * FROM TLISTE WHERE L_LIB LIKE ? ESCAPE '\\' ORDER BY L_QTE"));
    // B1 has the smallest quantity, 0.5, so it leads an ascending sort.
    EXPECT_EQ(w().codes().first(), QStringLiteral("B1"));

    // Search: the list is not re-read, the grid shows the found record.
    w().onColumn(2);
    script.answerInput(QStringLiteral("50%"));
    Recherche_Rapide(*w().data, *w().grid, 1);
    EXPECT_EQ(w().data->recordset()->value(QStringLiteral("L_CODE")).toString(), QStringLiteral("B1"));
    script.answerInput(QStringLiteral("_p"));
    Recherche_Rapide(*w().data, *w().grid, 1);
    EXPECT_EQ(w().grid->text(1, w().grid->activeRow()), QStringLiteral("B_2"));
    EXPECT_EQ(w().grid->activeCol(), 2);

    // Back to the starting query, its value with it; a second time changes nothing.
    Recherche_Rapide(*w().data, *w().grid, 3);
    EXPECT_EQ(w().data->recordSource(), start);
    EXPECT_EQ(w().data->recordSourceParams(), db::Params{1.0});
    EXPECT_EQ(w().codes(), list({"A1", "a2", "B_2", "C1", "C2"}));
    // Counted from here on, so the restore just made is left out. Restoring a list already on its
    // starting query must not read it again.
    int refreshed = 0;
    QObject::connect(w().data, &ui::DataControl::refreshed, [&] { ++refreshed; });
    Recherche_Rapide(*w().data, *w().grid, 3);
    EXPECT_EQ(refreshed, 0);
    // Two selections and two searches asked for a value; the sort and both restores showed no box.
    EXPECT_EQ(script.texts().size(), 4);  // the input boxes only
}

TEST_F(ListTest, AQueryTheDatabaseRefusesIsToldAndTheListStaysAsItWas) {
    struct Case {
        qint16 op;
        const char* dialog;
        const char* button;
        const char* message;
        bool staysOpen;
    };
    // The search dialog stays open after the error, while those for selection and sort close.
    const Case cases[] = {{0, "FSELECT", "Cmd_GoSelection", "SELECTION (ERREUR ", false},
                          {1, "FCHERCHE", "Cmd_GoCherche", "Recherche (ERR. ", true},
                          {2, "FCLASSE", "Cmd_GoClasser", "CLASSER (ERR. ", false}};
    w().grid->setDataField(2, QStringLiteral("L_ABSENT"));  // a column bound to a field the table lacks
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        w().open(kAll);
        w().onColumn(2);
        bool open = false;
        ui::Script script;
        script.onModal(QString::fromUtf8(c.dialog), [&](ui::Form& f) {
            // The lookup gives null for a box the dialog does not have, so one handler serves all
            // three dialogs.
            if (auto* box = f.control<QLineEdit>(QStringLiteral("CTX3_SELECTION"))) box->setText(QStringLiteral("x"));
            if (auto* box = f.control<QLineEdit>(QStringLiteral("CTX3_CHERCHE"))) box->setText(QStringLiteral("x"));
            f.click(QString::fromUtf8(c.button));
            // Noted before the cleanup below. A dialog still open has to be unloaded here, or the
            // modal call would not return.
            open = f.isVisible();
            if (open) f.unload();
        });
        script.answer(ui::vbOK);
        EXPECT_TRUE(Operation_liste(c.op, *w().grid, w().data));
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().at(0).startsWith(QString::fromUtf8(c.message))) << script.texts().at(0).toStdString();
        EXPECT_EQ(open, c.staysOpen);
        // The query must be back exactly as it was typed, in its own letter case, with its six
        // rows loaded. Redraw must be on again too, or the grid would stop showing changes.
        EXPECT_EQ(w().data->recordSource(), kAll);
        EXPECT_EQ(w().codes().size(), 6);
        EXPECT_TRUE(w().grid->redraw());
    }
}
