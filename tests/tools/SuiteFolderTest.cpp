// The suite folder on disk: its layout, the paths table, and what happens
// with a folder that exists already or cannot be written.

#include "SuiteFolder.h"
#include "SuiteTestHelpers.h"
#include "TempDir.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using suite::DatabaseKind;
using suite::SuiteError;
using suite::SuiteOptions;
using suitetest::count;
using suitetest::readText;
using suitetest::writeText;
using testsupport::TempDir;

namespace {

// Drops the last part of the path and ends with a slash: "/a/SUITE/POSTE1" gives "/a/SUITE/". The
// argument must not end with a slash itself, or only that slash would be dropped.
QString parentWithSlash(const QString& dir) { return QFileInfo(dir).path() + QLatin1Char('/'); }

}  // namespace

TEST(SuiteFolder, layout_puts_paths_and_settings_one_folder_above_the_workstation) {
    TempDir tmp;
    const QString target = tmp.file("SUITE");
    const suite::SuiteFolder made = suite::createSuiteFolder(target);

    EXPECT_EQ(made.root, QDir::cleanPath(target));
    EXPECT_EQ(made.dataFolder, target + "/DONNEES/");
    EXPECT_EQ(made.workstation, target + "/POSTE1");
    // The program looks for DBPATH.MDB and nolumurn.ini in the parent of its
    // current directory.
    EXPECT_EQ(parentWithSlash(made.workstation), target + "/");
    EXPECT_TRUE(QFileInfo(made.workstation).isDir());
    // The workstation starts empty; the databases and settings all lie outside it.
    EXPECT_TRUE(QDir(made.workstation).isEmpty());

    const QStringList expected = {
        target + "/nolumurn.ini",           target + "/DBPATH.MDB",           target + "/DONNEES/NOLURANK.MDB",
        target + "/DONNEES/BDTRAD.MDB",     target + "/DONNEES/NOLULAX.MDB",  target + "/DONNEES/NOLUBERG.MDB",
        target + "/DONNEES/NOLUSELD.MDB",   target + "/DONNEES/KORLANX.MDB",  target + "/ChangesetV95.MDB",
    };
    // Compares the order as well as the names, so a file added to the suite has to be listed at
    // the same place here.
    EXPECT_EQ(made.files, expected);
    for (const QString& f : expected) EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();

    // Every database is a database file holding the tables of its schema.
    for (DatabaseKind kind : made.databases) {
        // Opening each file and looking for its tables shows more than the isFile() checks above,
        // which an empty file would pass.
        db::Database d = db::Database::open(made.pathOf(kind));
        for (const db::TableDef& t : suite::databaseSchema(kind).tables)
            EXPECT_TRUE(d.hasTable(t.name)) << made.pathOf(kind).toStdString() << " " << t.name.toStdString();
    }
}

TEST(SuiteFolder, paths_table_names_each_present_product_with_its_folder_and_file) {
    struct Case {
        const char* name;
        SuiteOptions options;
        std::vector<std::pair<int, QString>> rows;  // product number, file
        QStringList absent;                          // files that must not exist
    };
    // Rows are in ascending product number, and a product left out leaves a gap: purchasing only
    // gives 1 and 5. KORLANX.MDB has no row in any case, so its absence without siblings can be
    // seen only on disk.
    const std::vector<Case> cases = {
        {"every sibling", {}, {{1, "NOLURANK.MDB"}, {2, "NOLULAX.MDB"}, {3, "NOLUBERG.MDB"}, {5, "NOLUSELD.MDB"}}, {}},
        {"no sibling", SuiteOptions::noSiblings(), {{1, "NOLURANK.MDB"}},
         {"NOLULAX.MDB", "NOLUBERG.MDB", "NOLUSELD.MDB", "KORLANX.MDB"}},
        {"purchasing only", SuiteOptions::purchasingOnly(), {{1, "NOLURANK.MDB"}, {5, "NOLUSELD.MDB"}},
         {"NOLULAX.MDB", "NOLUBERG.MDB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const suite::SuiteFolder made = suite::createSuiteFolder(tmp.path(), c.options);
        db::Database paths = db::Database::open(tmp.file("DBPATH.MDB"));
        auto rs = paths.openRecordset("TPATH", db::RecordsetType::Table);
        // Reads the table in key order, so that the rows can be compared with the expected list
        // whatever order they were written in. The index is chosen before moveFirst(), which then
        // lands on the lowest product number.
        rs->setIndex("PrimaryKey");
        std::vector<std::pair<int, QString>> rows;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString folder = rs->value("TPATH_path").toString();
            const QString file = rs->value("TPATH_NOMMDB").toString();
            // Folders end with the separator: folder and file are joined as they stand.
            EXPECT_EQ(folder, made.dataFolder);
            EXPECT_TRUE(folder.endsWith('/'));
            EXPECT_TRUE(QFileInfo(folder + file).isFile()) << (folder + file).toStdString();
            rows.emplace_back(rs->value(0).toInt(), file);
        }
        // Vector equality also catches a row too many, such as one for a sibling that was not
        // asked for.
        EXPECT_EQ(rows, c.rows);
        for (const QString& f : c.absent) EXPECT_FALSE(QFileInfo::exists(made.dataFolder + f)) << f.toStdString();
        // The translation database lies in the folder of the first row.
        EXPECT_TRUE(QFileInfo(made.dataFolder + "BDTRAD.MDB").isFile());
    }
}

TEST(SuiteFolder, release_notes_name_every_program_and_hold_notes_with_the_demo_only) {
    TempDir tmp;
    // Both suites go into one temporary folder under different names, as the second would
    // otherwise meet a folder already in use.
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "demo" : "empty");
        SuiteOptions options;
        options.demo = demo;
        const suite::SuiteFolder made = suite::createSuiteFolder(tmp.file(demo ? "DEMO" : "VIDE"), options);
        db::Database d = db::Database::open(made.pathOf(DatabaseKind::ReleaseNotes));
        EXPECT_EQ(made.pathOf(DatabaseKind::ReleaseNotes), made.root + "/ChangesetV95.MDB");
        QStringList programs;
        auto rs = d.openRecordset(QStringLiteral("SELECT NUMAPPLI, Module FROM TNUMAPPLI ORDER BY NUMAPPLI"));
        for (; !rs->eof(); rs->moveNext())
            programs << rs->value(QStringLiteral("NUMAPPLI")).str() + " " + rs->value(QStringLiteral("Module")).str();
        // The same five programs are expected with and without the demo; only the notes depend on
        // it.
        EXPECT_EQ(programs, QStringList({"1 NOLURANK", "2 NOLULAX", "3 NOLUBERG", "5 NOLUSELD", "99 NOLUMURN"}));
        const auto notesOf = [&](int product) {
            return d.scalar(QStringLiteral("SELECT COUNT(*) FROM TEVOLUTION WHERE NUMAPPLI = ?"), {product}).toInt64();
        };
        EXPECT_EQ(notesOf(1), demo ? 4 : 0);
        EXPECT_EQ(notesOf(99), demo ? 2 : 0);
        // The total of 6 is the 4 notes of product 1 and the 2 of product 99, so no other product
        // has any.
        EXPECT_EQ(count(d, "TEVOLUTION"), demo ? 6 : 0);
    }
}

TEST(SuiteFolder, existing_folder_is_never_overwritten_without_the_option) {
    TempDir tmp;
    // A folder holding someone's file.
    writeText(tmp.file("notes.txt"), "à garder");
    // Written as try and catch, not EXPECT_THROW, because the message is checked too: it must name
    // the folder and say that it exists. FAIL() is reached only if the call went through.
    try {
        suite::createSuiteFolder(tmp.path());
        FAIL() << "a folder that is not empty was accepted";
    } catch (const SuiteError& e) {
        EXPECT_TRUE(e.message().contains(tmp.path())) << e.what();
        EXPECT_TRUE(e.message().contains("existe déjà")) << e.what();
    }
    // A refusal must come before anything is written: the folder still holds the one file, with
    // its text unchanged.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"notes.txt"});
    EXPECT_EQ(readText(tmp.file("notes.txt")), "à garder");

    // An existing suite keeps its data.
    TempDir tmp2;
    const suite::SuiteFolder made = suite::createSuiteFolder(tmp2.path());
    {
        // A marker row to recognise the original database by. The block lets go of this handle
        // before the folder is tried again.
        db::Database product = db::Database::open(made.pathOf(DatabaseKind::Product));
        product.execute("INSERT INTO TSITE (TSITE_Code, TSITE_Libelle) VALUES ('ZZ', 'Marque')");
    }
    // Asks for the demo on purpose: had the suite been replaced, TARTI would have filled up and
    // the marker's count of 1 would be at risk.
    EXPECT_THROW(suite::createSuiteFolder(tmp2.path(), SuiteOptions::demoFirm()), SuiteError);
    db::Database product = db::Database::open(made.pathOf(DatabaseKind::Product));
    EXPECT_EQ(count(product, "TSITE"), 1);
    EXPECT_EQ(count(product, "TARTI"), 0);
}

TEST(SuiteFolder, overwrite_replaces_the_suite_files_and_keeps_the_others) {
    TempDir tmp;
    // Two sites give TSITE rows that the default options used for the second suite do not, so a
    // count of 0 afterwards proves that the database was replaced.
    const suite::SuiteFolder first = suite::createSuiteFolder(tmp.path(), SuiteOptions::severalSites(2));
    writeText(tmp.file("notes.txt"), "à garder");
    writeText(first.dataFolder + "AUTRE.MDB", "pas une base de la suite");
    // Unlike the two files above, this one does not survive: the workstation's local database goes
    // with the suite it belonged to, even though it is not among the files the suite lists.
    writeText(first.workstation + "/BDLOC.MDB", "ancienne base locale");

    SuiteOptions again;
    again.overwrite = true;
    const suite::SuiteFolder second = suite::createSuiteFolder(tmp.path(), again);
    db::Database product = db::Database::open(second.pathOf(DatabaseKind::Product));
    EXPECT_EQ(count(product, "TSITE"), 0);  // a fresh product database
    EXPECT_EQ(readText(tmp.file("notes.txt")), "à garder");
    EXPECT_EQ(readText(first.dataFolder + "AUTRE.MDB"), "pas une base de la suite");
    EXPECT_FALSE(QFileInfo::exists(first.workstation + "/BDLOC.MDB"));
}

// Only content makes a folder count as taken. TempDir has already created this one, and no
// overwrite option is needed.
TEST(SuiteFolder, empty_existing_folder_is_used_as_it_is) {
    TempDir tmp;
    EXPECT_NO_THROW(suite::createSuiteFolder(tmp.path()));
    EXPECT_TRUE(QFileInfo(tmp.file("DBPATH.MDB")).isFile());
}

TEST(SuiteFolder, folder_that_cannot_be_written_gives_a_clear_error_and_leaves_nothing) {
    TempDir tmp;
    writeText(tmp.file("fichier"), "x");
    struct Case {
        const char* name;
        QString target;
        QString expected;  // a part of the message
    };
    // Three ways to have no usable folder: a parent that is a file, a target that is itself a
    // file, and a name of blanks only. Each has its own message, of which a distinctive part is
    // compared.
    const std::vector<Case> cases = {
        {"below a file", tmp.file("fichier/SUITE"), "Impossible de créer le dossier"},
        {"a file", tmp.file("fichier"), "n'est pas un dossier"},
        {"no name", "  ", "Aucun dossier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            suite::createSuiteFolder(c.target);
            FAIL() << "no error";
        } catch (const SuiteError& e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << e.what();
        }
        // The cases share one temporary folder, so this runs after each of them: anything left
        // behind is reported under the case that made it.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"fichier"});
        EXPECT_EQ(readText(tmp.file("fichier")), "x");
    }
}

TEST(SuiteFolder, failure_half_way_removes_what_was_made) {
    // The workstation folder takes the product database's place: the paths
    // database and the settings file are written, then the product database
    // cannot be made.
    TempDir tmp;
    SuiteOptions options;
    // Makes a folder with the very name the product database needs, so that creating the database
    // fails at a known step on any system, without relying on access rights.
    options.workstation = "DONNEES/NOLURANK.MDB";
    try {
        suite::createSuiteFolder(tmp.file("SUITE"), options);
        FAIL() << "no error";
    } catch (const SuiteError& e) {
        EXPECT_TRUE(e.message().contains("NOLURANK.MDB")) << e.what();
        EXPECT_TRUE(e.message().startsWith("Impossible de créer la base de données")) << e.what();
    }
    // Nothing may remain, not even the SUITE folder, which the call had created itself.
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
}
