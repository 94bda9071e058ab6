// The demand-list file of both windows: the lines as written, the round
// trip through the dialogs, the lines that stop the reading or are passed
// over, and saves that fail without spoiling the earlier file.

#include "MrpFixture.h"

#include "mrp/DemandFile.h"
#include "platform/os/NumberSettings.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>

using namespace mrptest;

namespace {

// A file that cannot be opened gives a text of its own, so that a missing file is not taken for
// the empty one a test may expect.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

// Opened without text mode, so CR and LF reach the disk exactly as given, and any earlier content
// is dropped. The ASSERT leaves only this helper, not the calling test. The file is closed on
// return, before the program opens it.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Rows count from 1, and the grid is addressed by column first. A row reads as code=quantity/third
// column, for example PA=0.5/; an empty cell leaves the quantity blank, so =/ is an empty row and
// PA=0/ a real zero.
QStringList rowsOf(ui::Grid& g, int upto) {
    QStringList out;
    for (int r = 1; r <= upto; ++r)
        out << g.text(1, r) + QLatin1Char('=') + (g.value(2, r).isValid() ? QString::number(g.value(2, r).toDouble()) : QString()) +
                   QLatin1Char('/') + g.text(3, r);
    return out;
}

}  // namespace

TEST(DemandFile, each_row_is_its_code_in_twenty_columns_then_the_quantity_as_sql_writes_it) {
    struct Case {
        QString code;
        double quantity;
        QByteArray line;
    };
    // The zero before the point is dropped, also after a minus sign: -0.25 gives -.25. A code of
    // 20 characters leaves no blank before the quantity, so a line can only be cut by column.
    // Accented letters take one byte each, so Été is padded with 17 blanks.
    const Case cases[] = {
        {"ABC", 12.5, "ABC                 12.5"},
        {"HALF", 0.5, "HALF                .5"},
        {"NEG", -0.25, "NEG                 -.25"},
        {"M3", -3, "M3                  -3"},
        {"TWELVE", 12.000, "TWELVE              12"},
        {"ZERO", 0, "ZERO                0"},
        {"ABCDEFGHIJKLMNOPQRST", 7, "ABCDEFGHIJKLMNOPQRST7"},
        {"Été", 1, "\xC9t\xE9                 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(mrp::demandLine({c.code, c.quantity}), c.line) << c.code.toStdString();
}

TEST_F(MrpTest, a_demand_list_saved_and_read_back_comes_back_compacted_in_either_window) {
    start();
    // A code is accepted on reading only if it has a bill of materials, hence a link to a
    // component for each of the three.
    for (const char* code : {"PA", "PB", "ABCDEFGHIJKLMNOPQRST"}) made(QString::fromLatin1(code));
    bought(QStringLiteral("C"));
    for (const char* code : {"PA", "PB", "ABCDEFGHIJKLMNOPQRST"}) link(QString::fromLatin1(code), QStringLiteral("C"), 1.0);
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("LISTE.TXT"));
    writeBytes(path, "old content\r\n");

    mrp::FBESB& b = openGross();
    // Row 2 stays empty and row 1 has a text in column 3: the file is to close the gap and to
    // leave that text out.
    ui::Grid& g = grid(b, "DBG_LIST");
    g.setText(1, 1, QStringLiteral("PA"));
    g.setValue(2, 1, 0.5);
    g.setText(3, 1, QStringLiteral("U"));
    g.setText(1, 3, QStringLiteral("PB"));
    g.setValue(2, 3, -3.0);
    g.setText(1, 4, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    g.setValue(2, 4, 12.0);
    g.setText(1, 5, QStringLiteral("PA"));  // no quantity: 0
    // The answer to the file dialog has to be waiting before the click, which opens the dialog.
    // Index 1 of Cmd_Fichier saves and index 0 reads.
    script->answerFile(path);
    b.click(QStringLiteral("Cmd_Fichier"), 1);
    EXPECT_EQ(fileBytes(path), QByteArray("PA                  .5\r\nPB                  -3\r\nABCDEFGHIJKLMNOPQRST12\r\n"
                                          "PA                  0\r\n"));

    // Read back in the other window, over rows already typed.
    mrp::FBESN& n = openNet();
    ui::Grid& h = grid(n, "DBG_LIST");
    // Row 7 lies below the four rows the file fills, so it comes out empty only if the reading
    // clears the whole grid first.
    h.setText(1, 7, QStringLiteral("OLD"));
    script->answerFile(path);
    n.click(QStringLiteral("Cmd_Fichier"), 0);
    // The U of the first window is gone, since the file has no column for it, and the row without
    // quantity has become a real 0.
    EXPECT_EQ(rowsOf(h, 5), (QStringList{"PA=0.5/", "PB=-3/", "ABCDEFGHIJKLMNOPQRST=12/", "PA=0/", "=/"}));
    EXPECT_EQ(h.text(1, 7), QString());
    EXPECT_TRUE(script->shown().size() == 2);  // the two file dialogs

    // An empty grid saves an empty file, over the earlier one without a question.
    h.clearRange(1, 1, 3, h.maxRows());
    script->answerFile(path);
    n.click(QStringLiteral("Cmd_Fichier"), 1);
    // Had the save removed the file or skipped the writing, this would show the no-file text or
    // the four earlier lines.
    EXPECT_EQ(fileBytes(path), QByteArray());
}

TEST_F(MrpTest, reading_a_demand_list_passes_over_blank_and_unknown_codes_and_stops_at_a_line_without_quantity) {
    start();
    // NOBILL exists but has nothing under it, and NOPE does not exist at all; both get the same
    // message, and the reading goes on after either.
    made(QStringLiteral("PA")), made(QStringLiteral("PB")), bought(QStringLiteral("C")), bought(QStringLiteral("NOBILL"));
    link(QStringLiteral("PA"), QStringLiteral("C"), 1.0);
    link(QStringLiteral("PB"), QStringLiteral("C"), 1.0);
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("L.TXT"));

    // Messages are compared by their beginning, in order. The rows start at row 1 and end with an
    // empty one, which shows that nothing more was taken in.
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList messages;
        QStringList rows;
    };
    // In the first case the blank code goes by without a message, the lone CR after NOPE ends its
    // line, pa is matched to PA but kept as typed, and the blank after 1E-05 is ignored. A line of
    // just 20 characters lacks its quantity (error 13), while a shorter or empty one is too short
    // (error 5); either stops the reading. A bad quantity stops it too, with the rows before it
    // kept.
    const Case cases[] = {
        {"blank code, unknown codes, lower case, a last line without end, LF missing",
         "                    5\r\nNOBILL              1\r\nNOPE                1\rpa                  2\r\n"
         "PB                   1E-05 \r\nPA                  12.5",
         {"Article NOBILL non décomposé ou inconnu.", "Article NOPE non décomposé ou inconnu."},
         {"pa=2/", "PB=1e-05/", "PA=12.5/", "=/"}},
        {"a line of 20 characters stops the reading, earlier rows kept",
         "PA                  1\r\nPB                  \r\nPA                  3\r\n",
         {"Proc. Lecture_Fichier Err.13 : Type incompatible (ligne 2 : quantité absente)"}, {"PA=1/", "=/"}},
        {"an empty line stops it too", "PA                  1\r\n\r\nPB                  2\r\n",
         {"Proc. Lecture_Fichier Err.5 : "}, {"PA=1/", "=/"}},
        {"a quantity that is no number", "PA                  1,2,3\r\n",
         {"Proc. Lecture_Fichier Err.13 : Type incompatible (ligne 1 : quantité illisible « 1,2,3 »)"}, {"=/", "=/"}},
        {"a quantity out of the cell's bounds", "PA                  1e12\r\n",
         {"Proc. Lecture_Fichier Err.13 : "}, {"=/", "=/"}},
        {"LF line ends, mixed with CR LF and CR", "PA                  1\nPB                  2\r\nPA                  3\rPB  4",
         {"Proc. Lecture_Fichier Err.5 : Appel de procédure ou argument incorrect (ligne 4 : ligne trop courte)"},
         {"PA=1/", "PB=2/", "PA=3/", "=/"}},
        {"grouping is no part of the format", "PA                  1,234\r\n",
         {"Proc. Lecture_Fichier Err.13 : Type incompatible (ligne 1 : quantité illisible « 1,234 »)"}, {"=/", "=/"}},
        {"nor blanks inside", "PA                  1 234\r\n",
         {"Proc. Lecture_Fichier Err.13 : Type incompatible (ligne 1 : quantité illisible « 1 234 »)"}, {"=/", "=/"}},
        {"NaN", "PA                  1\nPB                  nan\n",
         {"Proc. Lecture_Fichier Err.13 : Type incompatible (ligne 2 : quantité illisible « nan »)"}, {"PA=1/", "=/"}},
        {"infinity", "PA                  -inf\n",
         {"Proc. Lecture_Fichier Err.13 : Type incompatible (ligne 1 : quantité illisible « -inf »)"}, {"=/", "=/"}},
        {"a huge count", "PA                  1e20\n",
         {"Proc. Lecture_Fichier Err.13 : Type incompatible (ligne 1 : quantité illisible « 1e20 »)"}, {"=/", "=/"}},
        // Saved by an editor in UTF-8 with its byte-order mark: the mark is
        // no part of the first code, and the columns count characters.
        {"a byte-order mark before an 18-character code",
         "\xEF\xBB\xBF" "ABCDEFGHIJKLMNOPQR  1\r\nPA                  2\r\n",
         {"Article ABCDEFGHIJKLMNOPQR non décomposé ou inconnu."}, {"PA=2/", "=/"}},
        {"after the mark, accented codes in UTF-8",
         "\xEF\xBB\xBF" "PA                  1\r\n\xC3\x89T\xC3\x89                 4\r\n",
         {"Article ÉTÉ non décomposé ou inconnu."}, {"PA=1/", "=/"}},
        {"a very long line is quoted by its start only",
         "PA                  7" + QByteArray(100000, 'x') + "\n",
         {"Proc. Lecture_Fichier Err.13 : Type incompatible (ligne 1 : quantité illisible « 7xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx… »)"},
         {"=/", "=/"}},
    };
    mrp::FBESB& b = openGross();
    ui::Grid& g = grid(b, "DBG_LIST");
    // One window serves every case, so rows of the case before would show up if a reading that
    // stops early had not cleared the grid.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newScript();
        writeBytes(path, c.bytes);
        script->answerFile(path);
        // One OK for each message expected; the file dialog has used the answer before them.
        for (int i = 0; i < c.messages.size(); ++i) script->answer(ui::vbOK);
        b.click(QStringLiteral("Cmd_Fichier"), 0);
        const QStringList texts = script->texts();
        // The dialog itself is the first text, hence the + 1 here and below. This is an ASSERT
        // because the loop reads the texts by index.
        ASSERT_EQ(texts.size(), c.messages.size() + 1) << texts.join('|').toStdString();
        for (int i = 0; i < c.messages.size(); ++i) {
            EXPECT_TRUE(texts[i + 1].startsWith(c.messages[i])) << texts[i + 1].toStdString();
            EXPECT_LE(texts[i + 1].size(), 200);  // a message quotes a line at most
        }
        EXPECT_EQ(rowsOf(g, int(c.rows.size())), c.rows);
    }

    // 101 accepted lines: the grid grows.
    QByteArray many;
    // The same article comes 101 times with quantities 1 to 101: repeated codes keep a row each,
    // and the last quantity tells whether the final line arrived.
    for (int i = 0; i < 101; ++i) many += "PA                  " + QByteArray::number(i + 1) + "\r\n";
    writeBytes(path, many);
    newScript();
    script->answerFile(path);
    b.click(QStringLiteral("Cmd_Fichier"), 0);
    EXPECT_EQ(g.maxRows(), 101);
    EXPECT_DOUBLE_EQ(g.value(2, 101).toDouble(), 101);

    // The same lines with LF ends alone are read as lines too.
    many.replace("\r\n", "\n");
    writeBytes(path, many);
    newScript();
    // Without this the 101 left in the last row by the reading before could pass for a new result.
    g.clearRange(1, 1, 3, g.maxRows());
    script->answerFile(path);
    b.click(QStringLiteral("Cmd_Fichier"), 0);
    // The dialog alone: no line was refused.
    EXPECT_EQ(script->texts().size(), 1);
    EXPECT_DOUBLE_EQ(g.value(2, 101).toDouble(), 101);
}

TEST_F(MrpTest, a_save_that_cannot_be_made_leaves_the_earlier_file_whole) {
    start();
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("L.TXT"));
    writeBytes(path, "PA                  1\r\n");
    mrp::FBESN& n = openNet();
    ui::Grid& g = grid(n, "DBG_LIST");
    // PA has no quantity and would be written as 0, while the file holds 1, so even a save broken
    // off after its first line would be noticed.
    g.setText(1, 1, QStringLiteral("PA"));
    g.setText(1, 2, QStringLiteral("Ω-1"));  // no such character in the file's set
    script->answerFile(path).answer(ui::vbOK);
    n.click(QStringLiteral("Cmd_Fichier"), 1);
    // Checked first, as the next line reads the second text by index.
    ASSERT_EQ(script->texts().size(), 2);
    EXPECT_TRUE(script->texts()[1].startsWith(QStringLiteral("Proc. Enregistrer_Fichier : le code « Ω-1 »")))
        << script->texts()[1].toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray("PA                  1\r\n"));

    // A folder in the way of the file: the save fails, nothing else is touched.
    const QString folder = dir.file(QStringLiteral("DOSSIER.TXT"));
    QDir().mkpath(folder);
    // The code that cannot be written is taken out, so that the folder is the only reason left for
    // the save to fail.
    g.setText(1, 2, QString());
    script->answerFile(folder).answer(ui::vbOK);
    n.click(QStringLiteral("Cmd_Fichier"), 1);
    EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Proc. Enregistrer_Fichier : "))) << script->texts().last().toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The file format does not follow the workstation: with a comma set for decimals, 12.5 still reads
// as 12.5 and 0.25 is still written .25, so a list can pass between workstations set differently.
TEST_F(MrpTest, a_workstation_with_a_decimal_comma_reads_and_writes_the_point) {
    start();
    made(QStringLiteral("PA")), bought(QStringLiteral("C"));
    link(QStringLiteral("PA"), QStringLiteral("C"), 1.0);
    // Set before the window opens and in force for both the reading and the saving.
    os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")});
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("L.TXT"));
    writeBytes(path, "PA                  12.5\r\n");
    mrp::FBESB& b = openGross();
    ui::Grid& g = grid(b, "DBG_LIST");
    script->answerFile(path);
    b.click(QStringLiteral("Cmd_Fichier"), 0);
    EXPECT_DOUBLE_EQ(g.value(2, 1).toDouble(), 12.5);
    g.setValue(2, 1, 0.25);
    script->answerFile(path);
    b.click(QStringLiteral("Cmd_Fichier"), 1);
    // The override was set by a plain call and no object here undoes it, so it has to be lifted
    // before the test ends or later tests would run with the comma.
    os::overrideNumberSettings(std::nullopt);
    EXPECT_EQ(fileBytes(path), QByteArray("PA                  .25\r\n"));
}
