// Reading workbooks made by other programs: the active sheet, its cells and
// their types, and the refusals of what is not a readable workbook.

#include "CellText.h"
#include "TempDir.h"
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/SheetWriter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cmath>
#include <stdexcept>

using sheettest::rowsText;

namespace {

QString fixture(const char* name) { return QStringLiteral(NOLU_SHEET_FIXTURES "/") + QLatin1String(name); }

// The workbooks the fuzz targets start from (fuzz/seeds/make_seeds.py):
// sound ones, and the malformed shapes that once crashed the readers or
// filled the memory.
QString seed(const char* folder, const char* name) {
    return QStringLiteral(NOLU_FUZZ_SEEDS "/%1/%2").arg(QLatin1String(folder), QLatin1String(name));
}

template <class F>
QString errorOf(F f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return QString::fromStdString(e.what());
    }
    ADD_FAILURE() << "no error";
    return QString();
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}  // namespace

// Both fixtures hold the same cells on their second sheet "Comptage", the
// active one; the first sheet must not be read.
TEST(SheetReader, the_active_sheet_of_an_xlsx_fixture) {
    const sheet::Workbook book = sheet::readWorkbook(fixture("comptage.xlsx"));
    EXPECT_EQ(book.sheetName, QStringLiteral("Comptage"));
    EXPECT_EQ(rowsText(book),
              QStringList({
                  "texte CODE | texte LIBELLE | texte QTEINV | texte DATE | texte ACTIF",
                  "texte A001 | texte Écrou à œil | nombre 12.5 | date 2024-03-15 | vrai",
                  "nombre 1002 | vide | vide | moment 2024-03-15T18:00:00.000 | faux",
                  "",
                  "texte Z-99 | nombre 3 | vide | vide | vide | heure 12:00:00.000 | texte #N/A",
              }));
    // As the inventory import reads them: a code as text, a quantity as a number.
    EXPECT_EQ(book.cell(2, 0).toString(), QStringLiteral("1002"));
    EXPECT_EQ(book.cell(1, 2).toDouble(), 12.5);
}

TEST(SheetReader, the_active_sheet_of_an_xls_fixture) {
    const sheet::Workbook book = sheet::readWorkbook(fixture("comptage.xls"));
    EXPECT_EQ(book.sheetName, QStringLiteral("Comptage"));
    EXPECT_EQ(rowsText(book),
              QStringList({
                  "texte CODE | texte LIBELLE | texte QTEINV | texte DATE | texte ACTIF",
                  "texte A001 | texte Écrou à œil | nombre 12.5 | date 2024-03-15 | nombre 1",
                  "nombre 1002 | vide | vide | moment 2024-03-15T18:00:00.000 | nombre 0",
                  "",
                  "texte Z-99 | nombre 3 | vide | vide | vide | heure 12:00:00.000",
              }));
}

// The inventory import renames an .xlsx to ".xls" before opening it: the
// reader goes by what the file holds, not by its name.
TEST(SheetReader, the_kind_of_workbook_is_told_by_its_content_not_its_name) {
    testsupport::TempDir dir;
    const QString renamed = dir.file(QStringLiteral("Artilst0_Inventaire.xls"));
    ASSERT_TRUE(QFile::copy(fixture("comptage.xlsx"), renamed));
    EXPECT_EQ(sheet::readWorkbook(renamed).cell(1, 0), QVariant(QStringLiteral("A001")));
    const QString xlsAsXlsx = dir.file(QStringLiteral("ancien.XLSX"));
    ASSERT_TRUE(QFile::copy(fixture("comptage.xls"), xlsAsXlsx));
    EXPECT_EQ(sheet::readWorkbook(xlsAsXlsx).cell(1, 0), QVariant(QStringLiteral("A001")));
}

TEST(SheetReader, what_is_not_a_readable_workbook_is_refused_in_french) {
    testsupport::TempDir dir;
    QByteArray xls;
    {
        QFile file(fixture("comptage.xls"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        xls = file.readAll();
    }
    writeFile(dir.file(QStringLiteral("texte.xlsx")), "CODE;QTEINV\nA001;3\n");
    writeFile(dir.file(QStringLiteral("vide.xls")), QByteArray());
    writeFile(dir.file(QStringLiteral("tronque.xlsx")), QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'));
    writeFile(dir.file(QStringLiteral("tronque.xls")), xls.left(1536));
    sheet::writeXlsx(dir.file(QStringLiteral("bon.xlsx")), QStringLiteral("Feuille1"), {{1}});

    struct Case {
        const char* name;
        const char* message;  // %1: the file's path
    };
    const Case cases[] = {
        {"absent.xls", "Le fichier « %1 » est introuvable."},
        {"texte.xlsx", "Le fichier « %1 » n'est pas un classeur Excel (.xls ou .xlsx)."},
        {"vide.xls", "Le fichier « %1 » n'est pas un classeur Excel (.xls ou .xlsx)."},
        {"tronque.xlsx", "Le fichier « %1 » ne peut pas être lu : l'archive du classeur est endommagée."},
        {"", "Le fichier « %1 » ne peut pas être lu : c'est un dossier."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = *c.name ? dir.file(QLatin1String(c.name)) : dir.path();
        EXPECT_EQ(errorOf([&] { sheet::readWorkbook(path); }), QString::fromUtf8(c.message).arg(path));
    }
    // A cut .xls: the reader's own reason follows the common beginning.
    const QString cut = dir.file(QStringLiteral("tronque.xls"));
    EXPECT_TRUE(errorOf([&] { sheet::readWorkbook(cut); })
                    .startsWith(QStringLiteral("Le fichier « %1 » ne peut pas être lu : ").arg(cut)));
}

// A small workbook stream lives in the mini stream of its compound file.
TEST(SheetReader, an_xls_whose_workbook_lies_in_the_mini_stream) {
    const sheet::Workbook book = sheet::readWorkbook(seed("fuzz_xls", "petit.xls"));
    EXPECT_EQ(book.sheetName, QStringLiteral("Comptage"));
    EXPECT_EQ(rowsText(book), rowsText(sheet::readWorkbook(fixture("comptage.xls"))));
}

// Header fields out of their valid values, chains that leave the file, loop
// or fall short of their stream, records that leave it, texts that leave
// their record: refused before the cell reader sees them.
TEST(SheetReader, an_xls_whose_structure_is_damaged_is_refused_cleanly) {
    const char* const damaged[] = {
        "mini_secteur_63.xls",         "mini_secteur_60.xls",     "secteur_60.xls",  "secteur_63.xls",
        "table_immense.xls",           "table_hors_du_fichier.xls", "table_etendue_en_boucle.xls",
        "dossier_en_boucle.xls",       "dossier_hors_du_fichier.xls", "mini_chaine_hors_du_flux.xls",
        "mini_chaine_en_boucle.xls",   "flux_plus_long_que_sa_chaine.xls", "flux_hors_du_mini_flux.xls",
        "racine_hors_du_fichier.xls",  "coupe.xls",
        // Found by the fuzz target: a record running past the end of its
        // stream, a number format's text past the end of its record, a
        // sheet with two DIMENSION records (freed twice, or leaked).
        "trouve_enregistrement_hors_du_flux.xls", "trouve_format_hors_enregistrement.xls",
        "trouve_deux_dimensions.xls", "trouve_fuite_dimension_repetee.xls",
    };
    for (const char* name : damaged) {
        SCOPED_TRACE(name);
        const QString path = seed("fuzz_xls", name);
        EXPECT_EQ(errorOf([&] { sheet::readWorkbook(path); }),
                  QStringLiteral("Le fichier « %1 » ne peut pas être lu : sa structure est endommagée.").arg(path));
    }
    // A sound structure around records that are not a workbook's: the cell
    // reader's own refusal.
    const QString records = seed("fuzz_xls", "enregistrements_faux.xls");
    EXPECT_TRUE(errorOf([&] { sheet::readWorkbook(records); })
                    .startsWith(QStringLiteral("Le fichier « %1 » ne peut pas être lu : ").arg(records)));
}

TEST(SheetReader, an_xlsx_keeps_only_the_cells_that_hold_a_value) {
    // One cell in the last column (XFD) on each of 4 000 rows.
    const sheet::Workbook book = sheet::readWorkbook(seed("fuzz_xlsx", "colonne_xfd.xlsx"));
    EXPECT_EQ(book.cells.size(), 4000u);
    EXPECT_EQ(book.rowCount(), 4000);
    EXPECT_EQ(book.cell(3999, 16383), QVariant(4000.0));
    EXPECT_FALSE(book.cell(3999, 16382).isValid());

    const sheet::Workbook odd = sheet::readWorkbook(seed("fuzz_xlsx", "texte_partage_absent.xlsx"));
    EXPECT_TRUE(odd.cells.empty());  // a shared text that is not there leaves the cell empty
    const sheet::Workbook dates = sheet::readWorkbook(seed("fuzz_xlsx", "date_immense.xlsx"));
    EXPECT_EQ(dates.cell(0, 0), QVariant(1e308));  // no date that far: the number itself
}

// A format code of 200 000 characters that reads like a date, used by 2 000
// styles: judged once, and no date, being longer than any spreadsheet
// program writes; a short date format after it still shows a date.
TEST(SheetReader, a_format_of_many_styles_is_judged_once_and_an_overlong_one_shows_no_date) {
    const sheet::Workbook book = sheet::readWorkbook(seed("fuzz_xlsx", "format_long_partage.xlsx"));
    EXPECT_EQ(book.cell(0, 0), QVariant(45000.0));
    EXPECT_EQ(book.cell(0, 1), QVariant(QDate(2023, 3, 15)));
}

TEST(SheetReader, an_xlsx_out_of_the_sheet_or_too_large_is_refused_cleanly) {
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {"ligne_hors_feuille.xlsx", "une ligne est hors de la feuille"},
        {"ligne_negative.xlsx", "une ligne est hors de la feuille"},
        {"colonne_hors_feuille.xlsx", "une cellule est hors de la feuille"},
        {"cellule_hors_feuille.xlsx", "une cellule est hors de la feuille"},
        {"feuille_trop_grande.xlsx", "la partie xl/worksheets/sheet1.xml est trop volumineuse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = seed("fuzz_xlsx", c.name);
        EXPECT_EQ(errorOf([&] { sheet::readWorkbook(path); }),
                  QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2.").arg(path, QString::fromUtf8(c.why)));
    }
}

// What a reader keeps follows the cells the sheet holds: a DIMENSION record
// declaring far more cells than the sheet has is refused before the cell
// reader sets room aside for them, and only the shared texts a cell shows
// are kept. A NaN in a number record is read as what it is.
TEST(SheetReader, what_a_reader_keeps_follows_the_cells_present) {
    const QString immense = seed("fuzz_xls", "dimension_immense.xls");
    EXPECT_EQ(errorOf([&] { sheet::readWorkbook(immense); }),
              QStringLiteral("Le fichier « %1 » ne peut pas être lu : une feuille déclare bien plus de cellules qu'elle "
                             "n'en contient.")
                  .arg(immense));

    const sheet::Workbook texts = sheet::readWorkbook(seed("fuzz_xlsx", "textes_partages_inutiles.xlsx"));
    EXPECT_EQ(texts.cells.size(), 1u);
    EXPECT_EQ(texts.cell(0, 0), QVariant(QStringLiteral("A001")));

    const sheet::Workbook nan = sheet::readWorkbook(seed("fuzz_xls", "nombre_nan.xls"));
    EXPECT_TRUE(std::isnan(nan.cell(4, 1).toDouble()));
    EXPECT_EQ(nan.cell(4, 0), QVariant(QStringLiteral("Z-99")));
}

// Every workbook the fuzz targets start from, and every input they found
// that once failed, gives its cells or a clean refusal.
TEST(SheetReader, every_fuzz_seed_gives_cells_or_a_clean_refusal) {
    int files = 0;
    for (const char* folder : {"fuzz_xls", "fuzz_xlsx"}) {
        const QDir dir(QStringLiteral(NOLU_FUZZ_SEEDS "/") + QLatin1String(folder));
        for (const QString& name : dir.entryList(QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            ++files;
            const QString path = dir.filePath(name);
            try {
                (void)sheet::readWorkbook(path);
            } catch (const std::runtime_error& e) {
                EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(QStringLiteral("Le fichier « %1 »").arg(path)));
            }
        }
    }
    EXPECT_GT(files, 20);
}
