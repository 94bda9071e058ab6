/*
 * Traces finished goods back to the materials received for them, writing the rows through one
 * TraceWork. For a delivery or a lot, the search first queues the production orders found, then
 * walks the queue; examining an order may queue further orders, so manufactured components are
 * followed down until other articles are reached. A job takes a direct path instead: its exits are
 * listed without any queue, followed by its purchases when that database is given. Messages gather
 * in the outcome along the way.
 */
#include "lots/DownwardTrace.h"

#include "lots/TraceMovements.h"
#include "lots/TraceWork.h"

#include "platform/db/Error.h"
#include "shell/Translation.h"


namespace lots {

namespace {

class Downward {
public:
    // Keeps references to the sources and the outcome, so both must outlive the object;
    // traceDownward builds it as a temporary for a single run.
    Downward(const DownwardSources& s, TraceOutcome& out) : s_(s), out_(out), work_(s.local), mv_(s.product) {}

    void run(const DownwardInput& in) {
        work_.reset();
        if (in.mode == 2) {
            traceJob(in.job);
        } else {
            if (in.mode == 0) startFromDelivery(in.bl, in.codart);
            else startFromLot(in.lotpf);
            // Tested after either start, so an unknown delivery or lot gets this message as well
            // as its own.
            if (work_.queued() == 0) say(QStringLiteral("Aucune matière trouvée avec ces éléments"));
            else work_.walk([this](const QString& n, int at) { examineOrder(n, at); });
        }
        // Set last, so an exception during the search skips it.
        out_.rows = work_.rowCount();
    }

private:
    void say(const QString& text) { out_.messages << shell::TRAD(text); }

    void startFromDelivery(const QString& bl, const QString& codart) {
        if (!mv_.documentKnown(bl)) {
            say(QStringLiteral("Ce n° de BL n'existe pas"));
            return;
        }
        // Only exits of the requested article count. The order number is the first six characters
        // of the trimmed first reference of the lot's entry: " 123456-A" queues "123456". A lot
        // without an entry is passed over.
        for (const Movement& exit : mv_.byDocument(bl)) {
            if (exit.codmvt != QLatin1String("S") || exit.codart != codart) continue;
            if (const auto entry = mv_.firstEntry(exit.codart, exit.lot))
                work_.appendOrder(entry->imp1.str().trimmed().left(6));
        }
    }

    // The lot is sought as the second reference of an entry; the earliest one by rowid supplies
    // the order number in its first reference.
    void startFromLot(const QString& lotpf) {
        const auto rows = s_.product.rows(
            QStringLiteral("SELECT TMVTS_IMP1 FROM TMVTS WHERE TMVTS_CODMVT = 'E' AND TMVTS_IMP2 = ? ORDER BY rowid LIMIT 1"),
            {lotpf});
        if (rows.empty()) {
            say(QStringLiteral("Ce n° de lot de produit fini n'existe pas"));
            return;
        }
        work_.appendOrder(rows.front()[0].str());
    }

    // Called by the walk for each queued order. Each exit leads to the first entry of its lot:
    // type F sends the order that made it back to the queue, another type becomes a row. An exit
    // without an entry is skipped silently, and a missing article yields a message but no row.
    void examineOrder(const QString& number, int at) {
        for (const Movement& exit : mv_.byDocument(number)) {
            if (exit.codmvt != QLatin1String("S")) continue;
            const auto entry = mv_.firstEntry(exit.codart, exit.lot);
            if (!entry) continue;
            const auto article = mv_.article(entry->codart);
            if (!article) {
                out_.messages << incoherenceMessage(entry->codart);
            } else if (article->type == QLatin1String("F")) {
                work_.appendOrder(entry->imp1.str(), at);
            } else {
                TraceRow row;
                row.Codart = entry->codart;
                row.numbl = entry->imp1;
                row.FOURCLI = entry->imp2;
                row.datbl = entry->date;
                row.NUMLOT = entry->lot;
                // The quantity is what this order consumed, while the date, references and lot
                // come from the entry.
                row.QTEOF = exit.qte;
                row.NUMOF = number;
                row.libart = article->libart;
                work_.appendRow(row);
            }
        }
    }

    void traceJob(const QString& job) {
        for (const Movement& exit : mv_.byDocument(job)) {
            if (exit.codmvt != QLatin1String("S")) continue;
            const auto article = mv_.article(exit.codart);
            TraceRow row;
            if (const auto origin = mv_.origin(exit.codart, exit.lot, s_.inventoryMark)) {
                row.Codart = origin->codart;
                row.numbl = origin->imp1;
                row.FOURCLI = origin->imp2;
                row.datbl = origin->date;
                row.NUMLOT = origin->lot;
            } else {
                // Without an origin, the exit's own article and lot still identify the row, and
                // its receipt references stay empty.
                row.Codart = exit.codart;
                row.numbl = QString();
                row.FOURCLI = QString();
                row.NUMLOT = exit.lot;
            }
            row.QTEOF = exit.qte;
            row.NUMOF = job;
            // An exit whose article is gone is listed without a label, and told.
            if (article) row.libart = article->libart;
            else out_.messages << errorMessage(db::Error::make(db::err::NoCurrentRecord).description());
            work_.appendRow(row);
        }
        if (s_.purchasing) purchases(job);
    }

    // The condition on C drops receipts whose purchase order is not found, despite the outer join.
    // A missing detail line in D costs only the label, whereas several matching lines repeat the
    // receipt.
    void purchases(const QString& job) {
        db::ReadScope burst(*s_.purchasing);
        const auto rows = s_.purchasing->rows(
            QStringLiteral("SELECT B.TCMD_DETAIL_BL_NumBL, C.TCMD_CODFOURN, B.TCMD_DETAIL_BL_RefFourn, B.TCMD_DETAIL_BL_Date, "
                           "B.TCMD_DETAIL_BL_QTE, B.TCMD_DETAIL_BL_IDLOT, D.TCMD_DETAIL_LIBART "
                           "FROM (TCMD_DETAIL_BL AS B LEFT JOIN TCMD_DETAIL AS D ON "
                           "B.TCMD_DETAIL_BL_Codart = D.TCMD_DETAIL_CodArt AND B.TCMD_DETAIL_BL_RefFourn = D.TCMD_DETAIL_RefFourn "
                           "AND B.TCMD_DETAIL_BL_NumCmde = D.TCMD_DETAIL_NumCmde) "
                           "LEFT JOIN TCMD AS C ON B.TCMD_DETAIL_BL_NumCmde = C.TCMD_NumCmde "
                           "WHERE C.TCMD_NUMAFF = ? ORDER BY B.rowid"),
            {job});
        for (const auto& r : rows) {
            TraceRow row;
            // These rows carry the supplier's reference in the article column, and the lot
            // identifier, when there is one, takes the place of the delivery number.
            row.Codart = r[2];
            row.numbl = r[5].str().isEmpty() ? r[0] : r[5];
            row.FOURCLI = r[1];
            row.datbl = r[3];
            row.QTEOF = r[4];
            row.libart = r[6];
            work_.appendRow(row);
        }
    }

    const DownwardSources& s_;
    TraceOutcome& out_;
    TraceWork work_;
    TraceMovements mv_;
};

}  // namespace

TraceOutcome traceDownward(const DownwardInput& input, const DownwardSources& sources) {
    TraceOutcome out;
    // The search runs inside runSearch and fills out through the reference, so the outcome is
    // returned with whatever was gathered.
    runSearch(out, [&] { Downward(sources, out).run(input); });
    return out;
}

}  // namespace lots
