// What the options put into a suite folder: general parameters, sites,
// settings file, translations; and the temporary suite of later tests.

#include "SuiteFixture.h"
#include "SuiteFolder.h"
#include "SuiteTestHelpers.h"
#include "TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using suite::DatabaseKind;
using suite::SuiteOptions;
using suitetest::count;
using suitetest::readText;
using testsupport::TempSuite;

// Builds a suite folder for each row and reads back what the options left in the product database.
// The row with everything switched on expects both flags and five sites together, so an option
// that overwrites another shows up.
TEST(SuiteOptions, general_parameters_and_sites_follow_the_options) {
    struct Case {
        const char* name;
        SuiteOptions options;
        bool lots, multiLocation;
        int sites;
    };
    const std::vector<Case> cases = {
        {"default", {}, false, false, 0},
        {"lots", SuiteOptions::lotsOn(), true, false, 0},
        {"several locations", SuiteOptions::severalLocations(), false, true, 0},
        {"several sites", SuiteOptions::severalSites(3), false, false, 3},
        {"everything", {.lots = true, .multiLocation = true, .sites = 5}, true, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSuite s(c.options);
        db::Database product = s.open(DatabaseKind::Product);
        // An assertion rather than an expectation: the reads below take the recordset's current
        // record, which needs the single parameter row.
        ASSERT_EQ(count(product, "TPARA"), 1);
        auto para = product.openRecordset("TPARA", db::RecordsetType::Snapshot);
        EXPECT_EQ(para->value("TPARA_GestLots").toBool(), c.lots);
        EXPECT_EQ(para->value("TPARA_MultiEmpl").toBool(), c.multiLocation);
        // The other parameters keep their declared defaults.
        EXPECT_EQ(para->value("TPARA_NBRDEC").toInt(), 3);
        EXPECT_EQ(para->value("TPARA_TYPDEF").toString(), "A");
        EXPECT_EQ(count(product, "TSITE"), c.sites);
        // Counts the distinct codes of active sites. A repeated code or an inactive site would
        // make this smaller than the row count above; with three sites both must give 3.
        EXPECT_EQ(product.scalar("SELECT COUNT(DISTINCT TSITE_Code) FROM TSITE WHERE TSITE_Inactif = 0").toInt(),
                  c.sites);
        EXPECT_EQ(count(product, "TARTI"), 0);
    }
}

// Walks the table in the order the recordset delivers it, without sorting, and wants both columns
// to rise strictly from row to row.
TEST(SuiteOptions, protection_factors_come_with_the_product_database_in_ascending_coverage) {
    TempSuite s;
    db::Database product = s.open(DatabaseKind::Product);
    auto rs = product.openRecordset("TGAUSS", db::RecordsetType::Table);
    // Start below zero so that a first row holding 0 still counts as an increase.
    double lastCoverage = -1, lastFactor = -1;
    int rows = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++rows) {
        EXPECT_GT(rs->value("TGAUSS_COUVERT").toDouble(), lastCoverage);
        EXPECT_GT(rs->value("TGAUSS_FACPRO").toDouble(), lastFactor);
        lastCoverage = rs->value("TGAUSS_COUVERT").toDouble();
        lastFactor = rs->value("TGAUSS_FACPRO").toDouble();
    }
    // An empty table would pass through the loop without a failure; this minimum catches it.
    EXPECT_GE(rows, 10);
    EXPECT_EQ(lastCoverage, 100.0);  // the article card's default coverage finds a row
    EXPECT_EQ(product.scalar("SELECT TGAUSS_FACPRO FROM TGAUSS WHERE TGAUSS_COUVERT = 95").toDouble(), 1.6449);
}

TEST(SuiteOptions, empty_product_database_has_every_table_and_no_row) {
    TempSuite s(SuiteOptions::emptyProductDatabase());
    db::Database product = s.open(DatabaseKind::Product);
    const std::vector<db::TableDef> tables = suite::productTables();
    // Equal sizes rule out additional tables; the loop then queries each declared table by its
    // name.
    EXPECT_EQ(product.tableNames().size(), tables.size());
    for (const db::TableDef& t : tables) EXPECT_EQ(count(product, t.name), 0) << t.name.toStdString();
    // The rest of the suite is there as usual.
    db::Database paths = s.open(DatabaseKind::Paths);
    EXPECT_EQ(count(paths, "TPATH"), 4);
}

TEST(SuiteOptions, product_database_holds_the_tables_in_the_declared_order) {
    TempSuite s;
    db::Database product = s.open(DatabaseKind::Product);
    QStringList declared;
    for (const db::TableDef& t : suite::productTables()) declared << t.name;
    // Compares names and positions together, case included.
    EXPECT_EQ(product.tableNames(), declared);
    // The work-table templates copied into the local work database at start.
    for (const char* name : {"TMP_TRAD", "TMP_INVENT", "TMP_LIEN", "TMP_NOM", "TMP_SAIINV"})
        EXPECT_TRUE(declared.contains(name)) << name;
}

TEST(SuiteOptions, settings_file_holds_one_key_a_line_without_empty_line) {
    struct Case {
        const char* name;
        SuiteOptions options;
        QStringList keys;
    };
    SuiteOptions english;
    english.language = 1;
    // The date picker key is written inverted: switched off here, it is expected as CALENDRIER=1,
    // while the default options give CALENDRIER=0.
    english.datePicker = false;
    const std::vector<Case> cases = {
        {"default", {}, {"CALENDRIER=0", "LANGUE=0", "SITE="}},
        {"english, no date picker", english, {"CALENDRIER=1", "LANGUE=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSuite s(c.options);
        const QString text = readText(s.folder().settingsFile());
        ASSERT_FALSE(text.isEmpty());
        // Two lines, each closed by a line break, split into three elements, the last one empty.
        // Taking that one off leaves the real lines for the checks below.
        QStringList lines = text.split('\n');
        ASSERT_EQ(lines.takeLast(), "");  // the file ends with a line break
        for (const QString& l : lines) EXPECT_FALSE(l.trimmed().isEmpty()) << "reading would stop here";
        // Matches whole lines, so SITE= is found only when no value follows it. A carriage return
        // left at the line end would also break the match, since the file is read without
        // translating line ends.
        for (const QString& k : c.keys) EXPECT_TRUE(lines.contains(k)) << k.toStdString();
    }
}

TEST(SuiteOptions, translation_database_has_english_texts_in_the_first_language_column) {
    TempSuite s;
    db::Database trad = s.open(DatabaseKind::Translation);
    EXPECT_GE(count(trad, "TTRAD"), 5);
    // A missing translation may be NULL or an empty string; both are counted.
    EXPECT_EQ(trad.scalar("SELECT COUNT(*) FROM TTRAD WHERE T_TRAD1 IS NULL OR T_TRAD1 = ''").toInt(), 0);
    EXPECT_EQ(trad.scalar("SELECT T_TRAD1 FROM TTRAD WHERE T_VALEUR = ?", {"Cette application est déjà ouverte !"})
                  .toString(),
              "This application is already running!");
}

// The inner block ends the fixture early: its destructor must put the previous current directory
// back and remove the folder, which the two checks after the block look at.
TEST(SuiteFixture, workstation_is_the_current_directory_until_the_fixture_ends) {
    const QString before = QDir::currentPath();
    QString root;
    {
        TempSuite s(SuiteOptions::lotsOn());
        // Copied because the suite object no longer exists when the folder's removal is checked.
        root = s.folder().root;
        s.enterWorkstation();
        EXPECT_EQ(QDir::currentPath(), s.folder().workstation);
        // The paths database and the settings file are one folder up.
        EXPECT_TRUE(QFileInfo("../DBPATH.MDB").isFile());
        EXPECT_TRUE(QFileInfo("../nolumurn.ini").isFile());
    }
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_FALSE(QFileInfo::exists(root));
}
