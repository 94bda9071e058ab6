#pragma once
// A suite whose product database is opened by the stock engine, with helpers
// that make articles, lots and location rows, post an entry as the movement
// panel does, and check the stock's invariants.
#include "SuiteFixture.h"
#include "platform/db/Database.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/G_ENTREE.h"
#include "stock/G_STOCK.h"
#include "stock/MvtParams.h"
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct Article {
    QString code;
    double dispo = 0, reserve = 0, pmp = 0;
    bool stkneg = false, gestLots = false;
    double coefu1 = 0, coefu2 = 0, coeffrg = 0, pvu1 = 7, pvu2 = 9;
    QString site, allee, poste;
};

// An article's lots: number and quantity held.
using Lots = std::vector<std::pair<int, double>>;

struct Place {
    QString site, allee, poste;
    int lot = 0;
    double qte = 0;
    bool operator==(const Place&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Place& p) {
    return o << "(" << p.site.toStdString() << "," << p.allee.toStdString() << "," << p.poste.toStdString()
             << ", lot " << p.lot << ", " << p.qte << ")";
}

struct Entry {
    double qte = 0, pu = 0;
    QString imp1, imp2, site, allee, poste;
};

class StockTest : public ::testing::Test {
protected:
    std::unique_ptr<testsupport::TempSuite> suite;
    db::Database dbs;  // the same product database, for the test's own reads

    void open(const suite::SuiteOptions& options = {}) {
        suite = std::make_unique<testsupport::TempSuite>(options);
        const QFileInfo file(suite->pathOf(suite::DatabaseKind::Product));
        shell::Path_Stock = file.absolutePath() + QLatin1Char('/');
        shell::Nom_Base_Stock = file.fileName();
        ui::Script script;
        ASSERT_TRUE(stock::Ouvre_Tables_Stock());
        ASSERT_TRUE(script.shown().empty()) << script.texts().join('|').toStdString();
        dbs = shell::DB_Stock;
        shell::ParamG.Par_NBRDEC_MONTANT = 2;
    }
    void TearDown() override {
        stock::resetStockTables();
        stock::resetMvtParams();
        ui::forms().discardAll();
        shell::resetGlobals();
        shell::resetTranslation();
        shell::resetParameters();
        dbs = {};
        suite.reset();
    }

    void addArticle(const Article& a) {
        dbs.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, "
                                   "TARTI_STKNEG, TARTI_GestLots, TARTI_COEFU1, TARTI_COEFU2, TARTI_COEFFRG, "
                                   "TARTI_PVU1, TARTI_PVU2, TARTI_Site, TARTI_ALLEE, TARTI_POSTE) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {a.code, a.dispo, a.reserve, a.pmp, a.stkneg, a.gestLots, a.coefu1, a.coefu2, a.coeffrg, a.pvu1,
                     a.pvu2, a.site, a.allee, a.poste},
                    db::Exec::FailOnError);
    }
    void addLot(const QString& code, int lot, double qte) {
        dbs.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
                    {code, lot, qte}, db::Exec::FailOnError);
    }
    void addPlace(const QString& code, const Place& p) {
        dbs.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                   "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, ?, ?, ?, ?, ?)"),
                    {code, p.site, p.allee, p.poste, p.lot, p.qte}, db::Exec::FailOnError);
    }
    // A receipt written earlier, as a movement row only.
    void addReceipt(const QString& code, double qte, int lot, const QString& imp1, const QString& imp2) {
        dbs.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1, "
                                   "TMVTS_IMP2, TMVTS_LOT) VALUES (?, 'E', ?, 1, ?, ?, ?)"),
                    {code, qte, imp1, imp2, lot}, db::Exec::FailOnError);
    }

    // Posts an entry as the movement panel does: fills MvtParams, stands on
    // the article, calls ST_IN.
    bool post(const QString& code, const Entry& e) {
        auto& m = stock::MvtParams;
        m = {};
        m.Mvt_Codart = code;
        m.Mvt_Qte = e.qte;
        m.Mvt_PU = e.pu;
        m.Mvt_Date = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
        m.Mvt_Imp1 = e.imp1;
        m.Mvt_Imp2 = e.imp2;
        m.Mvt_Site = e.site;
        m.Mvt_Allee = e.allee;
        m.Mvt_Poste = e.poste;
        stock::useSharedRecordsets(code);
        EXPECT_FALSE(stock::RS_TARTI->noMatch()) << code.toStdString();
        return stock::ST_IN();
    }

    double num(const QString& sql, const db::Params& p = {}) { return dbs.scalar(sql, p).num(); }
    double field(const QString& code, const QString& name) {
        return num(QStringLiteral("SELECT %1 FROM TARTI WHERE TARTI_CODART = ?").arg(name), {code});
    }
    double physical(const QString& code) { return field(code, "TARTI_QTEDISP") + field(code, "TARTI_QTERES"); }

    Lots lots(const QString& code) {
        auto rs = dbs.openRecordset(
            QStringLiteral("SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = ? ORDER BY TARTIS_LOT"),
            db::RecordsetType::Snapshot, {code});
        Lots out;
        for (; !rs->eof(); rs->moveNext()) out.emplace_back(rs->value(0).toInt(), rs->value(1).num());
        return out;
    }
    std::vector<Place> places(const QString& code) {
        auto rs = dbs.openRecordset(
            QStringLiteral("SELECT TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE "
                           "FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? ORDER BY rowid"),
            db::RecordsetType::Snapshot, {code});
        std::vector<Place> out;
        for (; !rs->eof(); rs->moveNext())
            out.push_back({rs->value(0).str(), rs->value(1).str(), rs->value(2).str(), rs->value(3).toInt(),
                           rs->value(4).num()});
        return out;
    }
    // Movement rows of the article: quantity and lot, in order.
    std::vector<std::pair<double, int>> movements(const QString& code) {
        auto rs = dbs.openRecordset(QStringLiteral("SELECT TMVTS_QTE, TMVTS_LOT FROM TMVTS WHERE TMVTS_CODART = ? "
                                                   "ORDER BY TMVTS_NUM"),
                                    db::RecordsetType::Snapshot, {code});
        std::vector<std::pair<double, int>> out;
        for (; !rs->eof(); rs->moveNext()) out.emplace_back(rs->value(0).num(), rs->value(1).toInt());
        return out;
    }

    // The lots of a lot-managed article add up to its physical stock; its
    // location rows too, once it has some.
    void checkInvariants(const QString& code, bool lotManaged) {
        const double stock = physical(code);
        if (lotManaged) {
            double sum = 0;
            for (auto& l : lots(code)) sum += l.second;
            EXPECT_NEAR(sum, stock, 1e-9) << "lots of " << code.toStdString();
        }
        const auto rows = places(code);
        if (!rows.empty()) {
            double sum = 0;
            for (auto& p : rows) sum += p.qte;
            EXPECT_NEAR(sum, stock, 1e-9) << "locations of " << code.toStdString();
        }
    }

    // Every row of the stock tables as text, to compare the whole database.
    QStringList dump() {
        QStringList out;
        for (const char* t : {"TARTI", "TARTIS", "TARTI_LOC", "TMVTS"}) {
            auto rs = dbs.openRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t),
                                        db::RecordsetType::Snapshot);
            for (; !rs->eof(); rs->moveNext()) {
                QStringList row{QString::fromLatin1(t)};
                for (int i = 0; i < rs->fieldCount(); ++i) row << rs->value(i).str();
                out << row.join('|');
            }
        }
        return out;
    }

    // Ten articles C0 to C9 at the default place S1/Z/0, the first five
    // lot-managed with an empty lot 0: what the workstation tests share.
    void addSharedArticles() {
        for (int a = 0; a < 10; ++a) {
            const QString code = QStringLiteral("C%1").arg(a);
            Article art{code, 0, 0, 1, true, a < 5};
            art.site = "S1", art.allee = "Z", art.poste = "0";
            addArticle(art);
            if (a < 5) addLot(code, 0, 0);
        }
    }

    // What a workstation process printed: its words, and the messages it
    // was shown.
    struct WorkstationRun {
        QStringList words;
        std::string messages;
    };

    // Runs four workstation processes of `program` on the product database at
    // once, each posting `perPeer` movements in the way `mode` names, when
    // given (empty when one of them failed, the test failing too).
    std::vector<WorkstationRun> runWorkstations(const QString& program, int perPeer, const QString& mode = {}) {
        std::vector<std::unique_ptr<QProcess>> peers;
        for (int p = 0; p < 4; ++p) {
            auto proc = std::make_unique<QProcess>();
            QStringList args{suite->pathOf(suite::DatabaseKind::Product), QString::number(p), QString::number(perPeer)};
            if (!mode.isEmpty()) args << mode;
            proc->start(program, args);
            peers.push_back(std::move(proc));
        }
        std::vector<WorkstationRun> runs;
        for (auto& proc : peers) {
            const bool ended = proc->waitForFinished(600000);
            const std::string messages = proc->readAllStandardError().toStdString();
            EXPECT_TRUE(ended);
            EXPECT_EQ(proc->exitCode(), 0) << messages;
            if (!ended || proc->exitCode() != 0) return {};
            runs.push_back({QString::fromLocal8Bit(proc->readAllStandardOutput()).simplified().split(' '), messages});
        }
        return runs;
    }
};
