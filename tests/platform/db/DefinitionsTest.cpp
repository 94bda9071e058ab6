/*
 * Checks that table, field and index definitions survive being written to a file, extended,
 * refused, copied and reached from another file. Each test builds its own database through
 * createWith, so none depends on what another left behind. Names are often given in another case
 * on purpose, since lookups must ignore it. Refusals are compared by error number through errorOf,
 * and several are followed by a look at the database to see that nothing was left behind.
 */
#include "DbFixture.h"

using namespace db;
using dbtest::errorOf;

namespace {

// Serves both as the definition to create and as the expected answer. Defaults are set on some
// fields only, and the indexes cover the primary, unique and plain kinds, the last with a
// descending second key.
TableDef everyType() {
    return {QStringLiteral("TALL"),
            {FieldDef::counter("ID"), FieldDef::text("T", 6).withDefault("abc"), FieldDef::memo("M"),
             FieldDef::byte("B"), FieldDef::integer("I").withDefault(2), FieldDef::longInt("L"),
             FieldDef::single("S"), FieldDef::dbl("D").withDefault(0), FieldDef::currency("C"),
             FieldDef::boolean("YN").withDefault(true), FieldDef::dateTime("DT")},
            {IndexDef::primaryKey({{"ID"}}), IndexDef::uniqueIndex("NTX_T", {{"T"}}),
             IndexDef::index("NTX_LD", {{"L"}, {"DT", true}})}};
}

}  // namespace

class Definitions : public dbtest::DbTest {};

TEST_F(Definitions, FieldsAndIndexesComeBackAsDeclared) {
    Database d = createWith({everyType()});
    d.close();
    d = Database::open(file());  // read back from the file, not from a cache
    const TableDef t = d.tableDef(QStringLiteral("tall"));
    EXPECT_EQ(t.name, QStringLiteral("TALL"));
    const TableDef want = everyType();
    ASSERT_EQ(t.fields.size(), want.fields.size());
    // Fields are compared by position, so their order must survive as well.
    for (size_t i = 0; i < want.fields.size(); ++i) {
        EXPECT_EQ(t.fields[i].name, want.fields[i].name);
        EXPECT_EQ(t.fields[i].type, want.fields[i].type) << want.fields[i].name.toStdString();
        EXPECT_EQ(t.fields[i].size, want.fields[i].size);
        EXPECT_EQ(t.fields[i].defaultValue.str(), want.fields[i].defaultValue.str()) << want.fields[i].name.toStdString();
        // Null is checked besides the text, so a field declared without a default must not come
        // back with one, not even an empty one.
        EXPECT_EQ(t.fields[i].defaultValue.isNull(), want.fields[i].defaultValue.isNull());
    }
    // The primary key counts as one of the three and is found under the name PrimaryKey.
    ASSERT_EQ(t.indexes.size(), 3u);
    EXPECT_TRUE(t.index(QStringLiteral("PrimaryKey"))->primary());
    EXPECT_TRUE(t.index(QStringLiteral("NTX_T"))->unique);
    const IndexDef* ld = t.index(QStringLiteral("ntx_ld"));
    ASSERT_NE(ld, nullptr);
    EXPECT_FALSE(ld->unique);
    ASSERT_EQ(ld->fields.size(), 2u);
    EXPECT_FALSE(ld->fields[0].descending);
    EXPECT_TRUE(ld->fields[1].descending);
    EXPECT_EQ(d.tableNames(), QStringList{QStringLiteral("TALL")});
}

TEST_F(Definitions, AppendFieldToTableWithRows) {
    Database d = createWith({dbtest::articleTable()});
    addArticle(d, QStringLiteral("A1"), 5);
    addArticle(d, QStringLiteral("A2"), 7);
    d.appendField(QStringLiteral("TARTI"), FieldDef::dbl("TARTI_VALU").withDefault(0));
    d.appendField(QStringLiteral("TARTI"), FieldDef::text("TARTI_IMPUT", 6));
    // The name differs from the field just added only by case, which is enough to be a duplicate.
    EXPECT_EQ(errorOf([&] { d.appendField(QStringLiteral("TARTI"), FieldDef::text("tarti_imput", 6)); }),
              err::FieldDefinedTwice);
    EXPECT_EQ(errorOf([&] { d.appendField(QStringLiteral("NOPE"), FieldDef::text("X", 6)); }), err::ItemNotFound);

    auto rs = d.openRecordset(QStringLiteral("TARTI"));
    rs->setIndex(QStringLiteral("PrimaryKey"));
    // The key is looked up in the index chosen by setIndex, here the article code.
    rs->seek(QStringLiteral("="), {QStringLiteral("A2")});
    ASSERT_FALSE(rs->noMatch());
    EXPECT_DOUBLE_EQ((*rs)[QStringLiteral("TARTI_QTEDISP")].toDouble(), 7.0);
    EXPECT_DOUBLE_EQ((*rs)[QStringLiteral("TARTI_VALU")].toDouble(), 0.0);  // existing rows take the default
    EXPECT_TRUE((*rs)[QStringLiteral("TARTI_IMPUT")].isNull());
    rs->edit();
    (*rs)[QStringLiteral("TARTI_IMPUT")] = QStringLiteral("607000");
    rs->update();
    // Read by SQL, not through the record set, to see that update reached the table. The code
    // stored as A2 is matched by 'a2'.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT TARTI_IMPUT FROM TARTI WHERE TARTI_CODART='a2'")).toString(),
              QStringLiteral("607000"));
    // The new text field keeps its size.
    rs->edit();
    // Seven characters against a size of six: the refusal comes at the assignment, before any
    // update.
    EXPECT_EQ(errorOf([&] { (*rs)[QStringLiteral("TARTI_IMPUT")] = QStringLiteral("6070001"); }), err::FieldTooSmall);
}

TEST_F(Definitions, CreateDropAndRefusals) {
    Database d = createWith({dbtest::articleTable()});
    EXPECT_EQ(errorOf([&] { d.createTable(dbtest::articleTable()); }), err::TableExists);
    TableDef twice{QStringLiteral("TX"), {FieldDef::text("A", 5), FieldDef::text("a", 5)}, {}};
    EXPECT_EQ(errorOf([&] { d.createTable(twice); }), err::FieldDefinedTwice);
    EXPECT_FALSE(d.hasTable(QStringLiteral("TX")));
    // A table whose index cannot be made is not left half made.
    TableDef badIndex{QStringLiteral("TY"), {FieldDef::text("A", 5)}, {IndexDef::index("I", {{"NOPE"}})}};
    EXPECT_EQ(errorOf([&] { d.createTable(badIndex); }), err::ItemNotFound);
    EXPECT_FALSE(d.hasTable(QStringLiteral("TY")));

    d.createIndex(QStringLiteral("TARTI"), IndexDef::index("NTX_LIB", {{"TARTI_LIB"}}));
    EXPECT_EQ(errorOf([&] { d.createIndex(QStringLiteral("TARTI"), IndexDef::index("ntx_lib", {{"TARTI_LIB"}})); }),
              err::IndexExists);
    d.dropIndex(QStringLiteral("TARTI"), QStringLiteral("NTX_LIB"));
    // Only the primary key remains once NTX_LIB is dropped.
    EXPECT_EQ(d.tableDef(QStringLiteral("TARTI")).indexes.size(), 1u);
    // A unique index over duplicates is refused as a duplicate key.
    addArticle(d, QStringLiteral("A1"), 1);
    addArticle(d, QStringLiteral("A2"), 1);
    // Both articles have quantity 1, so their codes satisfy the primary key while the new index
    // would hold the key 1 twice.
    EXPECT_EQ(errorOf([&] { d.createIndex(QStringLiteral("TARTI"), IndexDef::uniqueIndex("U", {{"TARTI_QTEDISP"}})); }),
              err::DuplicateKey);
    d.dropTable(QStringLiteral("tarti"));
    EXPECT_FALSE(d.hasTable(QStringLiteral("TARTI")));
    EXPECT_EQ(errorOf([&] { d.tableDef(QStringLiteral("TARTI")); }), err::ItemNotFound);
}

TEST_F(Definitions, MakeTableKeepsColumnDefinitions) {
    Database d = createWith({everyType()});
    d.execute(QStringLiteral("INSERT INTO TALL (T, L, C, DT) VALUES ('x', 5, 1.25, '2026-01-02 00:00:00')"));
    // In the same database, no row selected: the columns alone.
    EXPECT_EQ(d.makeTable(QStringLiteral("TCOPY"), QStringLiteral("SELECT * FROM TALL WHERE 0")), 0);
    const TableDef copy = d.tableDef(QStringLiteral("TCOPY"));
    const TableDef src = d.tableDef(QStringLiteral("TALL"));
    ASSERT_EQ(copy.fields.size(), src.fields.size());
    // The counter is the one type that changes, so the loop below starts at field 1.
    EXPECT_EQ(copy.fields[0].type, FieldType::Long);  // a copied counter is a plain number
    for (size_t i = 1; i < src.fields.size(); ++i) {
        EXPECT_EQ(copy.fields[i].type, src.fields[i].type) << src.fields[i].name.toStdString();
        EXPECT_EQ(copy.fields[i].size, src.fields[i].size);
    }
    // Only columns are copied: the source's three indexes, primary key included, are not.
    EXPECT_TRUE(copy.indexes.empty());

    // Into another file whose name holds a quote.
    Database other = Database::create(file(QStringLiteral("l'autre.mdb")));
    // The 5 is bound to L = ? and the last argument names the database that receives the table.
    // The result is the number of rows copied: 1 here, 0 for the empty selection above.
    EXPECT_EQ(d.makeTable(QStringLiteral("TMP_X"), QStringLiteral("SELECT T, C, DT, L * 2 AS L2 FROM TALL WHERE L = ?"),
                          {5}, &other),
              1);
    const TableDef x = other.tableDef(QStringLiteral("TMP_X"));
    EXPECT_EQ(x.fields[0].type, FieldType::Text);
    EXPECT_EQ(x.fields[0].size, 6);
    EXPECT_EQ(x.fields[1].type, FieldType::Currency);
    EXPECT_EQ(x.fields[2].type, FieldType::DateTime);
    // L2 is an expression with no column definition to copy, yet it must come out as a Long; its
    // value is 5 * 2 = 10.
    EXPECT_EQ(x.fields[3].type, FieldType::Long);
    auto rs = other.openRecordset(QStringLiteral("TMP_X"));
    EXPECT_EQ(rs->value(QStringLiteral("DT")).toDate(), QDate(2026, 1, 2));
    EXPECT_EQ(rs->value(QStringLiteral("L2")).toLong(), 10);
}

TEST_F(Definitions, CrossDatabaseStatementsByAttach) {
    Database d = createWith({dbtest::articleTable()});
    addArticle(d, QStringLiteral("A1"), 3);
    // The file name holds a quote and SQL text, so attach must take the path as data and not as
    // part of a statement.
    const QString otherPath = file(QStringLiteral("d'x; DROP TABLE TARTI.mdb"));
    Database other = createWith({dbtest::articleTable()}, QStringLiteral("d'x; DROP TABLE TARTI.mdb"));
    // Closed first, so that the row reaches this file through the attached name alone.
    other.close();
    d.attach(otherPath, QStringLiteral("loc"));
    // Both files have a TARTI, so the prefixes are needed: SQLite looks in main before attached
    // databases when a name has none.
    EXPECT_EQ(d.execute(QStringLiteral("INSERT INTO loc.TARTI SELECT * FROM main.TARTI")), 1);
    d.detach(QStringLiteral("loc"));
    // The table is still there, so the DROP TABLE in the file name was not run.
    EXPECT_TRUE(d.hasTable(QStringLiteral("TARTI")));
    other = Database::open(otherPath);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI")).toDouble(), 3.0);
    // SQLite's own ATTACH can create a file that does not exist; here a missing one must be an
    // error.
    EXPECT_EQ(errorOf([&] { d.attach(file(QStringLiteral("missing.mdb")), QStringLiteral("m")); }), err::FileNotFound);
    // The path is valid this time, so the refusal is for the alias, which is not a plain name.
    EXPECT_EQ(errorOf([&] { d.attach(otherPath, QStringLiteral("x; DROP")); }), err::InvalidArgument);
}
