// The saved inventory entry and the import of counts from the workbook, on a
// real suite folder and real workbook files.

#include "InventoryFixture.h"
#include "TempDir.h"
#include "movements/InventoryImport.h"
#include "movements/SavedInventory.h"
#include "platform/os/OpenWith.h"
#include "platform/sheet/SheetWriter.h"
#include "services/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <vector>

namespace inventorytest {
namespace {

using SavedEntryTest = InventoryTest;

// The saved rows: code|aisle|position|lot=count@day.
QStringList saved() {
    QStringList out;
    // The seven columns give, for example, "P|Y|2|0=1234@2024-06-30 Libellé P". QTENEW is printed
    // as the text it was stored as, which lets the test see that a typed "12,5" is not reformatted
    // on saving.
    for (const auto& r : shell::DB_Stock.rows(QStringLiteral(
             "SELECT Codart, Allee, Poste, LOT, QTENEW, DATINV, libart FROM TSAVEINV ORDER BY Codart, Allee, Poste, LOT")))
        out << QStringLiteral("%1|%2|%3|%4=%5@%6 %7")
                   .arg(r[0].str(), r[1].str(), r[2].str())
                   .arg(r[3].num())
                   .arg(r[4].str(), r[5].toDate().toString(Qt::ISODate), r[6].str());
    return out;
}

TEST_F(SavedEntryTest, save_replaces_the_entry_and_restore_fills_the_lines_it_matches) {
    // Set before build(), so that the sheet splits L by lot. It then has five lines: one for A,
    // two for the lots of L, and two for the aisles of P.
    shell::ParamG.Par_GestLots = true;
    article({.code = QStringLiteral("A"), .qte = 5});
    article({.code = QStringLiteral("L"), .qte = 9, .gestLots = true});
    lot(QStringLiteral("L"), 1, 4);
    lot(QStringLiteral("L"), 2, 5);
    article({.code = QStringLiteral("P"), .qte = 3});
    location(QStringLiteral("P"), QString(), QStringLiteral("X"), QStringLiteral("1"), 0, 1);
    location(QStringLiteral("P"), QString(), QStringLiteral("Y"), QStringLiteral("2"), 0, 2);
    build();

    // Nothing counted: the entry saved before is gone, nothing replaces it.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSAVEINV (Codart, QTENEW, DATINV) VALUES ('OLD', '1', ?)"),
                            {Value(at(kDate.addDays(-5), 0))});
    // No line has a count yet, so saving only removes the OLD entry. An empty save clears what was
    // stored and does not leave it in place.
    movements::saveInventoryEntry(kDate);
    EXPECT_TRUE(saved().isEmpty());

    // An entry of another day is replaced; each lot line keeps its own count.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSAVEINV (Codart, QTENEW, DATINV) VALUES ('OLD', '1', ?)"),
                            {Value(at(kDate.addDays(-5), 0))});
    // The third argument picks the lot and the fourth the aisle. P has no lots, so it passes -1
    // and names aisle Y; its line in aisle X stays uncounted.
    count(QStringLiteral("L"), QStringLiteral("12,5"), 1);
    count(QStringLiteral("L"), QStringLiteral("7"), 2);
    count(QStringLiteral("P"), QStringLiteral("1234"), -1, QStringLiteral("Y"));
    // An empty string, unlike the NULL of a line never typed in, must also pass as no count: A may
    // not appear among the saved rows.
    shell::DB_Local.execute(QStringLiteral("UPDATE TMP_SAIINV SET QTENEW = '' WHERE Codart = 'A'"));
    movements::saveInventoryEntry(kDate);
    // OLD is gone, although its date was another one: a save replaces the whole table, not just
    // the rows of its own day. A and aisle X of P are missing because they have no count.
    EXPECT_EQ(saved(), (QStringList{"L|||1=12,5@2024-06-30 Libellé L", "L|||2=7@2024-06-30 Libellé L",
                                    "P|Y|2|0=1234@2024-06-30 Libellé P"}));

    // Another sheet: the restore fills what it matches and leaves the rest.
    build();
    // These two lines have no saved counterpart, so their typed counts must survive the restore.
    count(QStringLiteral("A"), QStringLiteral("2"));
    count(QStringLiteral("P"), QStringLiteral("9"), -1, QStringLiteral("X"));
    // The date has to be that of the saved entry: the next day finds nothing and returns false,
    // without touching the entry that the following call restores.
    EXPECT_FALSE(movements::restoreInventoryEntry(kDate.addDays(1)));
    EXPECT_TRUE(movements::restoreInventoryEntry(kDate));
    // Restored counts come back with three decimals and grouped thousands, "12,5" as "12,500" and
    // "1234" as "1 234,000", while the typed "2" and "9" keep their form. That difference tells
    // which lines the restore has filled.
    EXPECT_EQ(counts(), (QStringList{"A|||0=2", "L|||1=12,500", "L|||2=7,000", "P|X|1|0=9", "P|Y|2|0=1 234,000"}));
    // The entry stays for another restore.
    EXPECT_EQ(saved().size(), 3);
}

// Points the program folder at a temporary directory, where the import looks for its workbook, and
// builds a counting sheet to receive the counts. Each test writes or copies a workbook, queues the
// dialog answers, runs the import, then compares the counts and the dialog texts.
class ImportTest : public InventoryTest {
protected:
    testsupport::TempDir programDir;
    // File names handed to the associated program, in order; it stays empty when the user declines
    // to consult the sheet.
    QStringList opened;

    void SetUp() override {
        InventoryTest::SetUp();
        services::setProgramFolder(programDir.path());
        // Stands in for the desktop, so no spreadsheet program is launched. Returning true reports
        // the file as opened.
        os::setAssociatedProgramOpener([this](const QString& path) {
            opened << QFileInfo(path).fileName();
            return true;
        });
        shell::ParamG.Par_GestLots = true;
        article({.code = QStringLiteral("ONE"), .qte = 5});
        article({.code = QStringLiteral("TWO"), .qte = 4});
        article({.code = QStringLiteral("SAME"), .qte = 3});
        // MULTI gets one counting line per lot, which makes it the article whose count cannot be
        // assigned. The others have one line each.
        article({.code = QStringLiteral("MULTI"), .qte = 9, .gestLots = true});
        lot(QStringLiteral("MULTI"), 1, 4);
        lot(QStringLiteral("MULTI"), 2, 5);
        // The apostrophe checks that a code holding a quote still finds its line.
        article({.code = QStringLiteral("O'HARA"), .qte = 1});
        build();
    }
    void TearDown() override {
        // The opener captures this fixture, and both settings are global, so they are put back
        // before the fixture goes.
        os::setAssociatedProgramOpener({});
        services::setProgramFolder(QString());
        InventoryTest::TearDown();
    }
    void workbook(const QString& name, const std::vector<std::vector<QVariant>>& rows) {
        sheet::writeXlsx(programDir.file(name), QStringLiteral("Feuille1"), rows);
    }
    static QVariant n(double x) { return x; }
    // Decodes UTF-8, so accented text reaches the cell intact.
    static QVariant t(const char* s) { return QString::fromUtf8(s); }
};

TEST_F(ImportTest, counts_go_to_the_only_line_of_their_article) {
    // Typed first so that the import has something to overwrite: the blank cell for TWO must clear
    // this 8, and the 3 for SAME must replace the 1.
    count(QStringLiteral("TWO"), QStringLiteral("8"));
    count(QStringLiteral("SAME"), QStringLiteral("1"));
    // Messages number the rows as the sheet does, header included, so MULTI is row 5 and
    // "beaucoup" row 10. The blank code on row 9 does not stop the reading, but the empty cell on
    // row 11 does, which is why the 99 for TWO on row 12 is never used.
    workbook(QStringLiteral("Artilst0_Inventaire.xlsx"),
             {{t("Code"), t("Libellé"), t("qteinv")},
              {t("ONE"), t("x"), n(6)},
              {t("TWO"), t("x"), QVariant()},       // empties the typed count
              {t("SAME"), t("x"), n(3)},            // equal to the book: set too
              {t("MULTI"), t("x"), n(7)},           // several lines: passed over
              {t("o'hara"), t("x"), n(2)},          // case ignored
              {t("ONE"), t("x"), n(12.5)},          // the later row decides
              {t("NOPE"), t("x"), n(1)},            // no line: passed over silently
              {t("  "), t("x"), n(1)},              // a blank code matches nothing
              {t("SAME"), t("x"), t("beaucoup")},   // no number: passed over
              {QVariant(), t("x"), n(1)},
              {t("TWO"), t("x"), n(99)}});          // below the end
    // Digest taken before the import, to be compared with the file's content afterwards.
    const QByteArray before = QCryptographicHash::hash(
        [&] { QFile f(programDir.file(QStringLiteral("Artilst0_Inventaire.xlsx"))); f.open(QIODevice::ReadOnly); return f.readAll(); }(),
        QCryptographicHash::Sha1);
    // Yes opens the sheet for consultation, the first OK starts the import, and the second closes
    // the report of rows not imported.
    script->answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbOK);
    movements::importCountedQuantities();
    EXPECT_EQ(opened, QStringList{"Artilst0_Inventaire.xlsx"});
    // TWO is absent because its count was emptied, MULTI because it was passed over. SAME keeps
    // the 3 of row 4: the unreadable quantity on row 10 does not undo it.
    EXPECT_EQ(counts(), (QStringList{"O'HARA|||0=2,000", "ONE|||0=12,500", "SAME|||0=3,000"}));
    EXPECT_EQ(script->texts(),
              (QStringList{"Consulter la feuille Excel avant importation ?", "Effectuer l'importation de la feuille Excel ?",
                           "Lignes non importées (2) :\nligne 5, MULTI : l'article a plusieurs lignes de comptage\n"
                           "ligne 10, SAME : la quantité « beaucoup » n'est pas un nombre"}));
    // The user's file is neither renamed nor changed.
    EXPECT_EQ(QDir(programDir.path()).entryList(QDir::Files), QStringList{"Artilst0_Inventaire.xlsx"});
    QFile f(programDir.file(QStringLiteral("Artilst0_Inventaire.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1), before);
}

TEST_F(ImportTest, the_workbook_its_header_and_the_questions) {
    struct Case {
        const char* what;
        std::vector<const char*> files;  // written with a QTEINV column where the header is
        // Counted from 0, so 18 is column S and 19 is column T. A negative value makes the test
        // write plain text instead of a workbook.
        int header;                      // column of "QTEINV", -1 none
        std::vector<int> answers;
        QStringList texts;
        QStringList counts;
    };
    const QString consult = QStringLiteral("Consulter la feuille Excel avant importation ?");
    const QString go = QStringLiteral("Effectuer l'importation de la feuille Excel ?");
    // A missing file is reported before either question is asked. When both files exist the .xls
    // is read, hence a count of 6 and not 7. Column S is the last place where QTEINV is found; one
    // column further, in T, the import stops with a message after both questions.
    const std::vector<Case> cases = {
        {"missing", {}, 2, {ui::vbOK}, {"Fichier " + programDir.file("Artilst0_Inventaire.xls") + " introuvable ..."}, {}},
        {".xls first", {"Artilst0_Inventaire.xls", "artilst0_inventaire.XLSX"}, 2, {ui::vbNo, ui::vbOK}, {consult, go}, {"ONE|||0=6,000"}},
        {"cancelled", {"Artilst0_Inventaire.xls"}, 2, {ui::vbNo, ui::vbCancel}, {consult, go}, {}},
        {"header in column S", {"Artilst0_Inventaire.xls"}, 18, {ui::vbNo, ui::vbOK}, {consult, go}, {"ONE|||0=6,000"}},
        {"header in column T", {"Artilst0_Inventaire.xls"}, 19, {ui::vbNo, ui::vbOK, ui::vbOK},
         {consult, go, "Colonne QTEINV non trouvée ..."}, {}},
        {"not a workbook", {"Artilst0_Inventaire.xls"}, -1, {ui::vbNo, ui::vbOK, ui::vbOK},
         {consult, go,
          "La feuille Excel a été fermée, l'opération est interrompue ...\nLe fichier « " +
              programDir.file("Artilst0_Inventaire.xls") + " » n'est pas un classeur Excel (.xls ou .xlsx)."},
         {}},
    };
    for (const Case& c : cases) {
        // The cases share one folder and one sheet, so the files and counts left by the previous
        // case are cleared first.
        for (const QString& f : QDir(programDir.path()).entryList(QDir::Files)) QFile::remove(programDir.file(f));
        shell::DB_Local.execute(QStringLiteral("UPDATE TMP_SAIINV SET QTENEW = NULL"));
        for (const char* name : c.files) {
            if (c.header < 0) {
                QFile f(programDir.file(QString::fromLatin1(name)));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("pas un classeur");
                continue;
            }
            // The row is just wide enough to end on the QTEINV column. Every cell between the code
            // and that column holds "x", so the quantity must be found by its header.
            std::vector<QVariant> header(c.header + 1, t("x")), row(c.header + 1, t("x"));
            header[0] = t("Code");
            header[c.header] = t("QTEINV");
            row[0] = t("ONE");
            // The ".xls" file holds 6, any other 7: the one read tells which.
            row[c.header] = n(QString::fromLatin1(name).endsWith(QLatin1String(".xls")) ? 6 : 7);
            workbook(QString::fromLatin1(name), {header, row});
        }
        for (int a : c.answers) script->answer(a);
        movements::importCountedQuantities();
        EXPECT_EQ(script->texts(), c.texts) << c.what;
        EXPECT_EQ(counts(), c.counts) << c.what;
        // The import may neither remove a workbook nor leave an extra file beside it.
        EXPECT_EQ(QDir(programDir.path()).entryList(QDir::Files).size(), c.files.size()) << c.what;
        // A new script starts with no recorded texts, so the next case compares only its own
        // dialogs.
        newScript();
    }
    // No case answers Yes to the consultation, so the opener must not have been called.
    EXPECT_TRUE(opened.isEmpty());
}

// A sheet made from a text file saved with a byte-order mark can keep the
// mark at the start of a cell: it is no part of a header, a code or a count.
TEST_F(ImportTest, a_byte_order_mark_at_the_start_of_a_cell_is_no_part_of_its_text) {
    const auto marked = [](const char* text) { return QVariant(QChar(0xFEFF) + QString::fromUtf8(text)); };
    // The mark is tried on both headers, on a code and on a count. The marked "2" is text, not a
    // number, and must still be read as 2,000.
    workbook(QStringLiteral("Artilst0_Inventaire.xlsx"),
             {{marked("Code"), marked("qteinv")}, {marked("ONE"), n(6)}, {t("TWO"), marked("2")}});
    // Only two answers are queued, because no row is passed over and so no report follows.
    script->answer(ui::vbNo).answer(ui::vbOK);
    movements::importCountedQuantities();
    EXPECT_EQ(counts(), (QStringList{"ONE|||0=6,000", "TWO|||0=2,000"}));
    EXPECT_EQ(script->texts(), (QStringList{"Consulter la feuille Excel avant importation ?",
                                            "Effectuer l'importation de la feuille Excel ?"}));
}

// Counts that no stored quantity holds (NaN, infinities, 1e20) are passed
// over and listed as the other bad rows are; the rest of the sheet is read.
TEST_F(ImportTest, counts_that_are_not_finite_or_too_large_are_listed_and_passed_over) {
    // The macro has to expand to a string literal, since it is joined to the rest of the path at
    // compile time.
    QFile::copy(QStringLiteral(NOLU_FUZZ_SEEDS "/fuzz_xlsx/comptes_hors_limites.xlsx"),
                programDir.file(QStringLiteral("Artilst0_Inventaire.xlsx")));
    script->answer(ui::vbNo).answer(ui::vbOK).answer(ui::vbOK);
    movements::importCountedQuantities();
    // Rows 2 to 5 are all refused, so this 4 comes from a later row for ONE: a bad count neither
    // stops the reading nor bars its article from a later valid one.
    EXPECT_EQ(counts(), QStringList{"ONE|||0=4,000"});
    const QStringList texts = script->texts();
    // Fatal on purpose, as the next check reads the third text.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[2], QStringLiteral("Lignes non importées (4) :\nligne 2, ONE : la quantité « nan » est hors limites\n"
                                       "ligne 3, TWO : la quantité « inf » est hors limites\n"
                                       "ligne 4, SAME : la quantité « 1e+20 » est hors limites\n"
                                       "ligne 5, O'HARA : la quantité « -inf » est hors limites"));
}

}  // namespace
}  // namespace inventorytest
