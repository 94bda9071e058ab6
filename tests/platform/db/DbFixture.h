/*
 * Gives database tests a temporary directory, two table definitions and a way to check failures by
 * number. A test or derived fixture calls createWith to make a file in dir, fills it, and wraps
 * calls that should fail in errorOf. Databases held in a test body or a derived fixture are
 * destroyed before dir, which is a base member.
 */
#pragma once
// A fresh database file per test, and the small tables the tests share.

#include "TempDir.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"

#include <gtest/gtest.h>

#include <functional>

namespace dbtest {

// Runs f and returns the layer error number it throws, 0 when it throws none.
inline int errorOf(const std::function<void()>& f) {
    // Only db::Error is turned into a number; any other exception passes through to the caller.
    try {
        f();
    } catch (const db::Error& e) {
        return e.number();
    }
    return 0;
}

// A movement-like table: article ascending, date descending (newest first).
inline db::TableDef movementTable() {
    using db::FieldDef;
    return {QStringLiteral("TMVTS"),
            {FieldDef::counter("TMVTS_NUM"), FieldDef::text("TMVTS_CODART", 20), FieldDef::text("TMVTS_CODMVT", 1),
             FieldDef::dateTime("TMVTS_DATE"), FieldDef::dbl("TMVTS_QTE").withDefault(0),
             FieldDef::currency("TMVTS_PU"), FieldDef::integer("TMVTS_LOT").withDefault(0),
             FieldDef::text("TMVTS_IMP1", 30)},
            {db::IndexDef::primaryKey({{"TMVTS_NUM"}}),
             db::IndexDef::index("NTX_CODART", {{"TMVTS_CODART"}, {"TMVTS_DATE", true}}),
             db::IndexDef::index("NTX_LOT", {{"TMVTS_CODART"}, {"TMVTS_LOT"}})}};
}

// An article-like table keyed by its code.
inline db::TableDef articleTable() {
    using db::FieldDef;
    return {QStringLiteral("TARTI"),
            {FieldDef::text("TARTI_CODART", 20).asRequired(), FieldDef::text("TARTI_LIB", 40),
             FieldDef::dbl("TARTI_QTEDISP").withDefault(0), FieldDef::dbl("TARTI_QTERES").withDefault(0),
             FieldDef::dbl("TARTI_PMP").withDefault(0), FieldDef::boolean("TARTI_GESTLOTS").withDefault(false),
             FieldDef::text("TARTI_TYPE", 1).withDefault("A"), FieldDef::dateTime("TARTI_DatDernInv")},
            {db::IndexDef::primaryKey({{"TARTI_CODART"}})}};
}

class DbTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    QString file(const QString& name = QStringLiteral("TEST.MDB")) const { return dir.file(name); }

    db::Database createWith(std::initializer_list<db::TableDef> tables, const QString& name = QStringLiteral("TEST.MDB")) {
        db::Database d = db::Database::create(file(name));
        for (const auto& t : tables) d.createTable(t);
        return d;
    }

    void addArticle(db::Database& d, const QString& code, double qte) {
        // TARTI must be among the tables given to createWith. Columns not named here take their
        // declared default, or stay null without one.
        d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP) VALUES (?, ?)"), {code, qte},
                  db::Exec::FailOnError);
    }
};

}  // namespace dbtest
