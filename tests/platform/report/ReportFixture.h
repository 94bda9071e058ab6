#pragma once
// Fixture of the report tests: databases made in a temporary folder, with
// a movement table and an article table like the product database's, and a
// template run over them into pages.

#include "TempDir.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/ui/FormRegistry.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <ostream>

// Texts shown as texts in the test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace reporttest {

inline db::TableDef movements() {
    using db::FieldDef;
    return {QStringLiteral("TMVTS"),
            {FieldDef::counter("TMVTS_NUM"), FieldDef::text("TMVTS_CODART", 20), FieldDef::text("TMVTS_CODMVT", 1),
             FieldDef::dateTime("TMVTS_DATE"), FieldDef::dbl("TMVTS_QTE"), FieldDef::dbl("TMVTS_PU"),
             FieldDef::text("TMVTS_IMP1", 30), FieldDef::integer("TMVTS_LOT"), FieldDef::boolean("TMVTS_VALIDE")},
            {db::IndexDef::primaryKey({{"TMVTS_NUM"}})}};
}

inline db::TableDef articles() {
    using db::FieldDef;
    return {QStringLiteral("TARTI"),
            {FieldDef::text("TARTI_CODART", 20), FieldDef::text("TARTI_LIBART", 40), FieldDef::text("TARTI_FOURN", 12)},
            {db::IndexDef::primaryKey({{"TARTI_CODART"}})}};
}

struct Movement {
    db::Value code, type, date, qte, pu, imp1, lot, valide;
};

class ReportTest : public ::testing::Test {
protected:
    void TearDown() override {
        ui::forms().discardAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The product database of the tests: TMVTS with the given rows, TARTI with A1, B2, C3.
    QString productDatabase(const std::vector<Movement>& rows) {
        const QString path = dir.file(QStringLiteral("NOLURANK.MDB"));
        db::Database d = db::Database::create(path);
        d.createTable(movements());
        d.createTable(articles());
        db::Transaction tx;
        for (const Movement& m : rows)
            d.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                                     "TMVTS_IMP1, TMVTS_LOT, TMVTS_VALIDE) VALUES (?,?,?,?,?,?,?,?)"),
                      {m.code, m.type, m.date, m.qte, m.pu, m.imp1, m.lot, m.valide});
        for (const auto& [code, label, supplier] : {std::tuple{"A1", "Vis", "F01"}, {"B2", "Ecrou", "F02"}, {"C3", "Rondelle", "F01"}})
            d.execute(QStringLiteral("INSERT INTO TARTI VALUES (?,?,?)"), {code, label, supplier});
        tx.commit();
        d.close();
        return path;
    }

    static QDateTime day(int y, int m, int d) { return db::makeDateTime(QDate(y, m, d)); }

    // The template run over the database into pages.
    report::Document run(const QString& templateText, const QString& location,
                         const QString& selection = QString()) {
        report::Report r = report::Report::fromText(templateText, QStringLiteral("ESSAI.rpt"));
        r.setTableLocation(0, location);
        if (!selection.isEmpty()) r.setSelection(selection);
        return r.run(QDate(2024, 5, 17));
    }

    // The error message of a run that must fail.
    QString failure(const std::function<void()>& f) {
        try {
            f();
        } catch (const report::ReportError& e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    }

    // Every text of every page, one a line.
    static QString allText(const report::Document& doc) {
        QStringList pages;
        for (int i = 0; i < doc.pageCount(); ++i) pages << doc.pageText(i);
        return pages.join(QLatin1Char('\n'));
    }

    testsupport::TempDir dir;
};

}  // namespace reporttest
