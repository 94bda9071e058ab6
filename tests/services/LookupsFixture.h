#pragma once
// A suite folder opened as the start-up opens it (product database and the
// purchasing database), with helpers that write articles, order lines,
// tariffs, movements and location rows, and the program-wide state put back
// after each test.

#include "SuiteFixture.h"
#include "platform/db/Database.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Script.h"
#include "services/Achats.h"
#include "shell/Databases.h"
#include "shell/Globals.h"
#include "shell/INIPATH.h"
#include "shell/ParamG.h"
#include "shell/SettingsFile.h"
#include "shell/Translation.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

namespace lookupstest {

using db::Value;

class LookupsTest : public ::testing::Test {
protected:
    std::unique_ptr<testsupport::TempSuite> suite;

    void SetUp() override { openSuite(suite::SuiteOptions::purchasingOnly()); }

    void openSuite(const suite::SuiteOptions& options) {
        suite = std::make_unique<testsupport::TempSuite>(options);
        suite->enterWorkstation();
        shell::Num_Appli = 1;
        shell::Liste_Applis = {1, 2, 3, 5, 0};
        ui::Script script;
        shell::Init_Path();
        ASSERT_TRUE(shell::Ouverture_Bases());
        ASSERT_TRUE(script.shown().empty()) << script.texts().join(QLatin1Char('|')).toStdString();
    }

    void TearDown() override {
        services::resetAchats();
        ui::forms().discardAll();
        shell::resetGlobals();
        shell::resetTranslation();
        shell::resetParameters();
        shell::resetSettings();
        shell::releaseInstanceLock();
        suite.reset();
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
