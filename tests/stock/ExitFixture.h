#pragma once
// Exits posted as the movement panel posts them, on the stock fixture.
#include "StockFixture.h"
#include "stock/G_SORTIE.h"
#include "stock/LotsChoix.h"

struct Exit {
    double qte = 0;
    QString imp1, imp2, site;
};

// An exit row: quantity, lot, price, site, location code.
struct ExitRow {
    double qte;
    int lot;
    double pu;
    QString site, mag1;
    bool operator==(const ExitRow&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const ExitRow& r) {
    return o << "(" << r.qte << ", lot " << r.lot << ", pu " << r.pu << ", " << r.site.toStdString() << ", '"
             << r.mag1.toStdString() << "')";
}

class ExitTest : public StockTest {
protected:
    void TearDown() override {
        stock::setLotChoiceHandler({});
        StockTest::TearDown();
    }

    // Fills MvtParams as the card does for an exit and stands on the article.
    void prepare(const QString& code, const Exit& e, const QDate& date = QDate(2026, 3, 4)) {
        auto& m = stock::MvtParams;
        m = {};
        m.Mvt_Codart = code;
        m.Mvt_Qte = e.qte;
        m.Mvt_PU = 123;  // not read by an exit
        m.Mvt_Date = QDateTime(date, QTime(0, 0));
        m.Mvt_Imp1 = e.imp1;
        m.Mvt_Imp2 = e.imp2;
        m.Mvt_Site = e.site;
        stock::useSharedRecordsets(code);
    }
    bool exitOf(const QString& code, const Exit& e, const QDate& date = QDate(2026, 3, 4)) {
        prepare(code, e, date);
        return stock::ST_OUTO();
    }
    // Takes the first-in first-out proposal without any window.
    void takeProposal() {
        stock::setLotChoiceHandler([] {
            const auto take = stock::firstInFirstOut(stock::MvtParams.Mvt_Qte);
            for (int i = 1; i <= stock::lotCount(); ++i) stock::Lots_Choix[i].Lot_Qte = take[i];
        });
    }
    void setField(const QString& code, const QString& name, const db::Value& v) {
        dbs.execute(QStringLiteral("UPDATE TARTI SET %1 = ? WHERE TARTI_CODART = ?").arg(name), {v, code});
    }
    using Row = ExitRow;
    // Exit rows of the article, in order.
    std::vector<Row> exitRows(const QString& code) {
        auto rs = dbs.openRecordset(QStringLiteral("SELECT TMVTS_QTE, TMVTS_LOT, TMVTS_PU, TMVTS_site1, TMVTS_MAG1 "
                                                   "FROM TMVTS WHERE TMVTS_CODART = ? AND TMVTS_CODMVT = 'S' "
                                                   "ORDER BY TMVTS_NUM"),
                                    db::RecordsetType::Snapshot, {code});
        std::vector<Row> out;
        for (; !rs->eof(); rs->moveNext())
            out.push_back({rs->value(0).num(), rs->value(1).toInt(), rs->value(2).num(), rs->value(3).str(),
                           rs->value(4).str()});
        return out;
    }
    // An exit written earlier, as a movement row only.
    void addExitRow(const QString& code, double qte, int lot, double pu, const QString& imp1, const QString& imp2,
                    const QDate& date = QDate(2026, 1, 1), const QString& site = {}, const QString& mag1 = {}) {
        dbs.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1, "
                                   "TMVTS_IMP2, TMVTS_LOT, TMVTS_DATE, TMVTS_site1, TMVTS_MAG1) "
                                   "VALUES (?, 'S', ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {code, qte, pu, imp1, imp2, lot, QDateTime(date, QTime(0, 0)), site, mag1},
                    db::Exec::FailOnError);
    }
};
