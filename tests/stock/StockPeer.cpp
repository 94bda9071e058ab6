// Another workstation posting entries on the same product database: posts
// `count` entries over the articles C0 .. C9 (with the way "one-place",
// entries of 1 on C5 at site S2, aisle A, position 1, as every other
// workstation does; with the way "pause", the first entry stops once it has
// read its article, says "read" and goes on when a line comes on its input) and
// prints, per article, the sum of the quantities it posted, then the number
// of refused entries and the number of messages shown.
#include "PeerStart.h"
#include "platform/db/Recordset.h"
#include "stock/G_ENTREE.h"
#include "stock/MvtParams.h"
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::Script script;
    PeerRun run;
    if (const int failed = startPeer(argc, argv, script, run)) return failed;
    const int peer = run.peer, count = run.count;
    const bool onePlace = run.mode == QLatin1String("one-place");
    if (run.mode == QLatin1String("pause")) {
        // Before the first write of an article row.
        db::setBeforeUpdateHook([paused = false](const QString& table) mutable {
            if (paused || table.compare(QLatin1String("TARTI"), Qt::CaseInsensitive) != 0) return;
            paused = true;
            std::cout << "read" << std::endl;
            std::string line;
            std::getline(std::cin, line);
        });
    }
    double sums[10] = {};
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        const int art = onePlace ? 5 : (i + peer) % 10;
        auto& m = stock::MvtParams;
        m = {};
        m.Mvt_Codart = QStringLiteral("C%1").arg(art);
        m.Mvt_Qte = onePlace ? 1.0 : (i % 5 == 4) ? -1.0 : double(1 + i % 3);
        m.Mvt_PU = 1 + peer;
        m.Mvt_Date = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
        m.Mvt_Imp1 = (i % 2) ? QStringLiteral("P%1").arg(peer) : QString();
        m.Mvt_Site = onePlace ? QStringLiteral("S2") : QStringLiteral("S1");
        m.Mvt_Allee = QStringLiteral("A");
        m.Mvt_Poste = onePlace ? QStringLiteral("1") : QString::number(peer);
        stock::useSharedRecordsets(m.Mvt_Codart);
        if (stock::ST_IN())
            sums[art] += m.Mvt_Qte;
        else
            ++refused;
    }
    for (double s : sums) std::printf("%g ", s);
    std::printf("%d %d\n", refused, int(script.shown().size()));
    for (const QString& t : script.texts()) std::fprintf(stderr, "%s\n", t.toLocal8Bit().constData());
    return 0;
}
