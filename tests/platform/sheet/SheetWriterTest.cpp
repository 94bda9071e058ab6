// The .xlsx writer, checked by reading what it wrote with our reader.

#include "CellText.h"
#include "TempDir.h"
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/SheetWriter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

using sheettest::rowsText;

namespace {

// The message of the runtime_error that f throws; fails when it throws none.
template <class F>
QString errorOf(F f) {
    // Only a runtime_error is turned into text here. An exception of another type leaves f and
    // this function, and GoogleTest then fails the calling test.
    try {
        f();
    } catch (const std::runtime_error& e) {
        return QString::fromStdString(e.what());
    }
    // ADD_FAILURE marks the test as failed but lets it run on, which a function returning a value
    // needs: the ASSERT macros return without one.
    ADD_FAILURE() << "no error";
    return QString();
}

}  // namespace

TEST(SheetWriter, what_is_written_reads_back_the_same) {
    testsupport::TempDir dir;
    // The name ends in .XLS although the writer makes an .xlsx. Reading it back works because the
    // reader judges a workbook by its content.
    const QString path = dir.file(QStringLiteral("Liste des articles.XLS"));
    const QDate day(2024, 3, 15);
    // The rows mix the value types with the awkward cases: a null QVariant and an empty QString,
    // both read back as an empty cell, a row without cells between two full ones, and texts shaped
    // like _x0041_. In the .xlsx format that shape is an escape for a character, here the letter
    // A, so the writer has to protect it for the text to come back unchanged.
    const std::vector<std::vector<QVariant>> rows = {
        {QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Qté"), QStringLiteral("Date"),
         QStringLiteral("Actif")},
        {QStringLiteral("A001"), QStringLiteral("Écrou à œil « M8 »"), 12.5, day, true},
        {QStringLiteral("0042"), QVariant(), -3, QDateTime(day, QTime(18, 30, 15)), false},
        {QVariant(), QString(), qlonglong(1234567890123), QTime(7, 5), QVariant(QStringLiteral("x\ty"))},
        {},
        {QStringLiteral("_x0041_ tel quel"), 0.1, QVariant(QDate(1850, 1, 2)), QStringLiteral("_x005F_x0041_"),
         QStringLiteral("saut\r\nde ligne\x01")},
    };
    sheet::writeXlsx(path, QStringLiteral("Feuille1"), rows);

    const sheet::Workbook book = sheet::readWorkbook(path);
    EXPECT_EQ(book.sheetName, QStringLiteral("Feuille1"));
    // The row without cells must come back as an empty line, or the row after it would move up by
    // one. The number 0.1 is shown with 17 significant digits, hence 0.10000000000000001.
    EXPECT_EQ(rowsText(book),
              QStringList({
                  "texte Code | texte Libellé | texte Qté | texte Date | texte Actif",
                  "texte A001 | texte Écrou à œil « M8 » | nombre 12.5 | date 2024-03-15 | vrai",
                  "texte 0042 | vide | nombre -3 | moment 2024-03-15T18:30:15.000 | faux",
                  "vide | vide | nombre 1234567890123 | heure 07:05:00.000 | texte x\ty",
                  "",
                  // A date before 1900 has no serial number: it is kept as text.
                  "texte _x0041_ tel quel | nombre 0.10000000000000001 | texte 02/01/1850 | texte _x005F_x0041_ | "
                  "texte saut\r\nde ligne\x01",
              }));
    // Rows and columns count from 0, so (1, 2) is the third cell of the second row. A position
    // outside the cells, even a negative one, gives an invalid QVariant and no error.
    EXPECT_EQ(book.cell(1, 2), QVariant(12.5));
    EXPECT_FALSE(book.cell(1, 40).isValid());
    EXPECT_FALSE(book.cell(99, 0).isValid());
    EXPECT_FALSE(book.cell(-1, 0).isValid());
}

TEST(SheetWriter, an_existing_file_is_replaced_and_no_temporary_file_stays) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("export.xlsx"));
    // The first workbook has three rows and the second only one, so anything left of the first
    // would show up as extra lines.
    sheet::writeXlsx(path, QStringLiteral("Feuille1"), {{QStringLiteral("ancien")}, {1}, {2}});
    sheet::writeXlsx(path, QStringLiteral("Nouvelle"), {{QStringLiteral("nouveau")}});
    const sheet::Workbook book = sheet::readWorkbook(path);
    EXPECT_EQ(book.sheetName, QStringLiteral("Nouvelle"));
    EXPECT_EQ(rowsText(book), QStringList({"texte nouveau"}));
    // Hidden files are listed too, so a temporary file whose name begins with a dot would also be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"export.xlsx"}));
}

TEST(SheetWriter, failures_say_why_in_french_and_leave_the_earlier_file_whole) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("export.xlsx"));
    // This is the earlier content that must survive the refused writes below.
    sheet::writeXlsx(path, QStringLiteral("Feuille1"), {{QStringLiteral("gardé")}});
    QDir(dir.path()).mkdir(QStringLiteral("dossier"));

    struct Case {
        const char* what;
        QString path;
        QString sheetName;
        std::vector<std::vector<QVariant>> rows;
        const char* message;
    };
    // The limits are passed by exactly one: 32 characters for a sheet name of at most 31, 32 768
    // for a cell of at most 32 767, 16 385 columns for at most 16 384. The overlong text is at row
    // 1, column 1 counted from 0, which the message names B2.
    const Case cases[] = {
        {"missing folder", dir.file(QStringLiteral("absent/export.xlsx")), QStringLiteral("Feuille1"), {{1}},
         "Le dossier « %1/absent » n'existe pas."},
        {"a folder", dir.file(QStringLiteral("dossier")), QStringLiteral("Feuille1"), {{1}},
         "« %1/dossier » est un dossier, pas un fichier."},
        {"no name", QString(), QStringLiteral("Feuille1"), {{1}}, "Aucun nom de fichier n'est donné pour le fichier Excel."},
        {"sheet name with a colon", path, QStringLiteral("Stock: 2024"), {{1}},
         "Le nom de feuille « Stock: 2024 » n'est pas accepté par Excel : il contient l'un des caractères [ ] : * ? / \\."},
        {"sheet name too long", path, QString(32, QLatin1Char('F')), {{1}},
         "Le nom de feuille « FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF » n'est pas accepté par Excel : il dépasse 31 caractères."},
        {"text too long for a cell", path, QStringLiteral("Feuille1"), {{1, 2}, {3, QString(32768, QLatin1Char('x'))}},
         "La cellule B2 contient plus de 32 767 caractères, ce qu'un classeur Excel ne peut pas contenir."},
        {"too many columns", path, QStringLiteral("Feuille1"), {std::vector<QVariant>(16385, QVariant(1))},
         "Trop de colonnes pour un classeur Excel : 16385 (au plus 16 384)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Here %1 stands for the temporary folder. A plain replace leaves the messages without %1
        // as they are.
        EXPECT_EQ(errorOf([&] { sheet::writeXlsx(c.path, c.sheetName, c.rows); }),
                  QString::fromUtf8(c.message).replace(QStringLiteral("%1"), dir.path()));
    }
    // Checked once after all the cases, since several of them aim at this same path: one that
    // wrote anything would have changed the text.
    EXPECT_EQ(rowsText(sheet::readWorkbook(path)), QStringList({"texte gardé"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"export.xlsx"}));
}
