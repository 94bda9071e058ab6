/*
 * Builds a fresh database with two tables before each test and fills the site table with three
 * rows, leaving the article table empty for the test to fill. Tests add articles through the
 * helpers, let the controls work on the file at path, then read the stored values back through
 * base. A derived fixture that has its own SetUp must call this one first, as the tables do not
 * exist before it.
 */
#pragma once
// A real database file for the tests of the data control and the grid: an
// article table and a site table, and a helper to read values back with SQL.

#include "TempDir.h"
#include "UiTest.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"

namespace uitest {

// The code is the primary key and the one column marked as required, so a second article with the
// same code is refused.
inline db::TableDef articles() {
    using db::FieldDef;
    return {QStringLiteral("TARTI"),
            {FieldDef::text("TARTI_CODART", 20).asRequired(), FieldDef::text("TARTI_LIBART", 40),
             FieldDef::dbl("TARTI_QTEDISP").withDefault(0), FieldDef::dbl("TARTI_PMP").withDefault(0),
             FieldDef::boolean("TARTI_GESTLOTS").withDefault(false), FieldDef::text("TARTI_SITE", 3),
             FieldDef::text("TARTI_TYPE", 1).withDefault("A"), FieldDef::dateTime("TARTI_DatDernInv")},
            {db::IndexDef::primaryKey({{"TARTI_CODART"}})}};
}

inline db::TableDef sites() {
    using db::FieldDef;
    return {QStringLiteral("TSITE"),
            {FieldDef::text("TSITE_Code", 3), FieldDef::text("TSITE_Lib", 30)},
            {db::IndexDef::primaryKey({{"TSITE_Code"}})}};
}

class DataTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        path = dir.file(QStringLiteral("NOLURANK.MDB"));
        base = db::Database::create(path);
        base.createTable(articles());
        base.createTable(sites());
        // The first pair spells out its type so that the braced ones after it can take the same.
        for (const auto& [code, lib] : {std::pair{"S1", "Lyon"}, {"S2", "Paris"}, {"S3", "Nantes"}})
            base.execute(QStringLiteral("INSERT INTO TSITE VALUES (?, ?)"), {code, lib});
    }

    // The site is not checked against the site table, so a test can store one that no list holds,
    // such as S9.
    void addArticle(const QString& code, const QString& lib, double qte, double pmp, bool lots = false,
                    const QString& site = QStringLiteral("S1")) {
        base.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_QTEDISP, TARTI_PMP, "
                                    "TARTI_GESTLOTS, TARTI_SITE) VALUES (?, ?, ?, ?, ?, ?)"),
                     {code, lib, qte, pmp, lots, site}, db::Exec::FailOnError);
    }

    // Many articles at once: "A000001" ...
    void addArticles(int count) {
        db::Transaction tx;
        // Number 42 gives the code A000042, the label "Article 42" and the quantity 42; the
        // padding to six digits keeps codes sorted as text in numeric order.
        for (int i = 1; i <= count; ++i)
            base.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_QTEDISP) VALUES (?, ?, ?)"),
                         {QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Article %1").arg(i), i});
        tx.commit();
    }

    db::Value field(const QString& code, const QString& name) {
        // A column name cannot be a bound parameter, so it is put into the SQL text, while the
        // code is bound.
        return base.scalar(QStringLiteral("SELECT %1 FROM TARTI WHERE TARTI_CODART = ?").arg(name), {code});
    }
    long long articleCount() { return base.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI")).num(); }

    // Declared before base, so it is destroyed after it and the database object goes first.
    testsupport::TempDir dir;
    QString path;
    db::Database base;
};

}  // namespace uitest
