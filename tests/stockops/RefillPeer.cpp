// Another workstation refilling the buffer stock of article C0 on the same
// product database: `count` refills of 1, then prints how many were written
// and how many were not.
#include "PeerStart.h"
#include "stockops/BufferRefill.h"
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::Script script;
    PeerRun run;
    if (const int failed = startPeer(argc, argv, script, run)) return failed;
    int written = 0, other = 0;
    for (int i = 0; i < run.count; ++i) {
        const stockops::RefillResult r =
            stockops::Remise_En_Tampon(QStringLiteral("C0"), 1, QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
        if (r.outcome == stockops::RefillResult::Done)
            ++written;
        else
            ++other;
    }
    std::printf("%d %d\n", written, other);
    return 0;
}
