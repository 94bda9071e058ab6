#pragma once
// A suite folder opened as the start-up opens it (product database and the
// purchasing database), with helpers that write articles, order lines,
// tariffs, movements and location rows, and the program-wide state put back
// after each test.

#include "OpenedSuiteTest.h"
#include "platform/db/Database.h"
#include "services/Achats.h"
#include "shell/Globals.h"

#include <QDate>
#include <gtest/gtest.h>


namespace lookupstest {

using db::Value;

class LookupsTest : public testsupport::OpenedSuiteTest {
protected:
    void SetUp() override { openSuite(suite::SuiteOptions::purchasingOnly()); }

    void TearDown() override {
        services::resetAchats();
        OpenedSuiteTest::TearDown();
    }

    // An article of the product database; a Null coefficient is an empty field.
    static void article(const QString& code, const QString& stockUnit, const QString& purchaseUnit, const Value& coef,
                        double pmp = 0, int leadTime = 0) {
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = ?"), {code});
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_UNST_LIB, TARTI_UNACH_LIB, TARTI_UNACH_COEF, "
                           "TARTI_PMP, TARTI_DL) VALUES (?, ?, ?, ?, ?, ?)"),
            {code, stockUnit, purchaseUnit, coef, pmp, leadTime});
    }

    static void orderLine(const QString& code, const QDate& created, double qte, double delivered, bool settled,
                          const Value& price = 0.0, const Value& discount = 0.0) {
        shell::DB_Achat.execute(
            QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_datcre, "
                           "TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE, TCMD_DETAIL_PrixUnit, "
                           "TCMD_DETAIL_PCRemise) VALUES ('C1', ?, ?, ?, ?, ?, ?, ?)"),
            {code, created, qte, delivered, settled, price, discount});
    }

    static void movement(const QString& code, const QString& kind, const QDate& date, double pu, const Value& imp1) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1) "
                           "VALUES (?, ?, ?, 1, ?, ?)"),
            {code, kind, date, pu, imp1});
    }
};

}  // namespace lookupstest
