// Another workstation moving stock on the same product database: entries,
// exits (spread over lots and locations, the proposal completed on the last
// candidate as a user would), exits on reservation, reservations and
// returns over the articles C0 .. C9, entries at a place of its own, exits
// at site S1. With the way "same-place", over C0 .. C4 only, every
// workstation moving at site S2, aisle A, position 1. Prints, per article,
// the change of its physical stock and of its reserved quantity, then the
// number of refused operations and the number of messages shown.
#include "PeerStart.h"
#include "stock/G_ENTREE.h"
#include "stock/G_SORTIE.h"
#include "stock/LotsChoix.h"
#include "stock/MvtParams.h"
#include <QApplication>
#include <algorithm>
#include <cstdio>

namespace {

void fill(const QString& code, double qte, const QString& imp1, int peer, const QString& site) {
    auto& m = stock::MvtParams;
    m = {};
    m.Mvt_Codart = code;
    m.Mvt_Qte = qte;
    m.Mvt_PU = 1 + peer;
    m.Mvt_Date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    m.Mvt_Imp1 = imp1;
    m.Mvt_Site = site;
    stock::useSharedRecordsets(code);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::Script script;
    PeerRun run;
    if (const int failed = startPeer(argc, argv, script, run)) return failed;
    const int peer = run.peer, count = run.count;
    const bool samePlace = run.mode == QLatin1String("same-place");
    const int articles = samePlace ? 5 : 10;
    const QString site = samePlace ? QStringLiteral("S2") : QStringLiteral("S1");
    const QString poste = samePlace ? QStringLiteral("1") : QString::number(peer);
    // The user takes first in, first out, nothing out of a lot or place that
    // holds nothing or less, and the rest from the last candidate.
    stock::setLotChoiceHandler([] {
        double left = stock::MvtParams.Mvt_Qte;
        const int n = stock::lotCount();
        for (int i = 1; i <= n; ++i) {
            stock::Lots_Choix[i].Lot_Qte = std::clamp(stock::Lots_Choix[i].Lot_Qte, 0.0, left);
            left -= stock::Lots_Choix[i].Lot_Qte;
        }
        stock::Lots_Choix[n].Lot_Qte += left;
    });
    double physical[10] = {}, reserved[10] = {};
    double outstanding[10] = {};  // taken out with the reference, not returned
    int refused = 0;
    const QString ref = QStringLiteral("P%1").arg(peer);
    for (int i = 0; i < count; ++i) {
        const int art = (i + peer) % articles;
        const QString code = QStringLiteral("C%1").arg(art);
        auto reserve = [&](double q) {
            db::Value moved = q;
            double dispo = 0, res = 0;
            if (!stock::ST_res0(*stock::RS_TARTI, code, moved, dispo, res)) return false;
            reserved[art] += moved.toDouble();
            return true;
        };
        bool ok = true;
        switch (i % 6) {
        case 0:
        case 1: {
            fill(code, double(1 + i % 3), (i % 2) ? ref : QString(), peer, site);
            auto& m = stock::MvtParams;
            m.Mvt_Allee = QStringLiteral("A");
            m.Mvt_Poste = poste;
            ok = stock::ST_IN();
            if (ok) physical[art] += m.Mvt_Qte;
            break;
        }
        case 2:  // an exit with a reference, returned later
            fill(code, 2, ref, peer, site);
            ok = stock::ST_OUTO();
            if (ok) physical[art] -= 2, outstanding[art] += 2;
            break;
        case 3:
            ok = reserve(1);
            break;
        case 4:  // an exit on reservation
            fill(code, 1, QString(), peer, site);
            ok = stock::ST_OUTO();
            if (ok) {
                physical[art] -= 1;
                ok = reserve(-1);
            }
            break;
        case 5: {
            // A return of part of what this workstation took out with its
            // reference; beyond that, a return no exit covers, under a
            // reference of its own: it makes a lot that the exits with the
            // first reference would no longer cover.
            const bool covered = outstanding[art] >= 1;
            fill(code, -1, covered ? ref : QStringLiteral("U%1").arg(peer), peer, site);
            ok = stock::ST_OUTO();
            if (ok) physical[art] += 1;
            if (ok && covered) outstanding[art] -= 1;
            break;
        }
        }
        if (!ok) ++refused;
    }
    for (int a = 0; a < articles; ++a) std::printf("%g %g ", physical[a], reserved[a]);
    std::printf("%d %d\n", refused, int(script.shown().size()));
    for (const QString& t : script.texts()) std::fprintf(stderr, "%s\n", t.toLocal8Bit().constData());
    return 0;
}
