// Reading workbooks made by other programs: the active sheet, its cells and
// their types, and the refusals of what is not a readable workbook.

#include "CellText.h"
#include "TempDir.h"
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/SheetWriter.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

using sheettest::rowsText;

namespace {

QString fixture(const char* name) { return QStringLiteral(NOLU_SHEET_FIXTURES "/") + QLatin1String(name); }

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
    EXPECT_EQ(rowsText(book.cells),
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
    EXPECT_EQ(rowsText(book.cells),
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
