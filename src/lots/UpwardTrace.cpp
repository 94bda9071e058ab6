/*
 * Seeds a queue with the entries of the starting document, then walks the production orders
 * reached from them. Both stages go through followLot, which hands the exits of a lot to
 * Trait_Sortie, where each one either queues an order, gives a report row or adds a message. The
 * stages differ only in work_.current(): it is kNoOrder while seeding, so starting orders have no
 * parent and direct deliveries get an empty NUMOF.
 */
#include "lots/UpwardTrace.h"

#include "lots/TraceMovements.h"
#include "lots/TraceWork.h"

#include "shell/Translation.h"


namespace lots {

bool isOrderReference(const QString& imp1) {
    // The size test also guards at(0): an empty text fails it first. "12345" passes, "B1234" does
    // not.
    return imp1.trimmed().size() == 5 && imp1.at(0) < QLatin1Char('A');
}

namespace {

class Upward {
public:
    Upward(db::Database& product, db::Database& local, TraceOutcome& out) : out_(out), work_(local), mv_(product) {}

    void run(const UpwardInput& in) {
        work_.reset();
        const bool lotMode = !in.idLot.isEmpty();
        const QString key = lotMode ? in.idLot : in.bl;
        // For an unknown key nothing is queued, so the walk below does nothing and the row count
        // is 0.
        if (!mv_.documentKnown(key)) {
            out_.messages << shell::TRAD(QStringLiteral("Ce BL (ou n° lot matière) est inconnu"));
        } else {
            for (const Movement& m : mv_.byDocument(key)) {
                if (m.codmvt != QLatin1String("E")) continue;
                // The article narrows the entries in note mode only, whereas the supplier filter
                // below applies in both modes.
                if (!lotMode && m.codart != in.codart) continue;
                if (!in.fourn.isEmpty() && m.imp2.str() != in.fourn) continue;
                followLot(m);
            }
        }
        work_.walk([this](const QString& number, int) {
            for (const Movement& m : mv_.byDocument(number))
                if (m.codmvt == QLatin1String("E")) followLot(m);
        });
        out_.rows = work_.rowCount();
    }

private:
    // The exits of the lot that the source entry brought in.
    void followLot(const Movement& source) {
        for (const Movement& m : mv_.byLot(source.codart, source.lot))
            if (m.codmvt == QLatin1String("S")) Trait_Sortie(m, source);
    }

    void Trait_Sortie(const Movement& exit, const Movement& source) {
        const auto article = mv_.article(exit.codart);
        if (!article) {
            out_.messages << incoherenceMessage(exit.codart);
            return;
        }
        const QString imp1 = exit.imp1.str();
        if (isOrderReference(imp1)) {
            // The result is ignored on purpose of the walk: a refused order is already on this
            // path, and its exit gives no row either.
            work_.appendOrder(imp1, work_.current());
            return;
        }
        TraceRow row;
        row.Codart = exit.codart;
        row.numbl = exit.imp1;
        row.FOURCLI = exit.imp2;
        row.datbl = exit.date;
        row.NUMLOT = exit.lot;
        // This is the quantity of the entry, not of the exit: a lot received as 100 and delivered
        // as 30 and 70 gives two rows that both hold 100.
        row.QTEOF = source.qte;
        row.NUMOF = work_.currentNumber();
        row.libart = article->libart;
        work_.appendRow(row);
    }

    TraceOutcome& out_;
    TraceWork work_;
    TraceMovements mv_;
};

}  // namespace

TraceOutcome traceUpward(const UpwardInput& input, db::Database& product, db::Database& local) {
    TraceOutcome out;
    runSearch(out, [&] { Upward(product, local, out).run(input); });
    return out;
}

}  // namespace lots
