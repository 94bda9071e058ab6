// Another workstation moving stock of article A1 out of its place at aisle
// A, position 1 (lot 0, no site) to a place of its own (aisle P, position:
// its number), on the same product database. With the way "moves": `count`
// transfers of 1; with "empty": one transfer of the whole quantity, the
// emptied place deleted. Prints how many transfers were written and how many
// failed.
#include "PeerStart.h"
#include "platform/db/Error.h"
#include "stockops/Transfer.h"
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::Script script;
    PeerRun run;
    if (const int failed = startPeer(argc, argv, script, run)) return failed;
    const QString code = QStringLiteral("A1");
    const stockops::TransferPlace origin{QString(), QStringLiteral("A"), QStringLiteral("1")};
    const stockops::TransferPlace own{QString(), QStringLiteral("P"), QString::number(run.peer)};
    const bool empty = run.mode == QLatin1String("empty");
    int written = 0, failed = 0;
    for (int i = 0; i < (empty ? 1 : run.count); ++i) {
        try {
            double held = 1;
            if (empty)
                held = shell::DB_Stock
                           .scalar(QStringLiteral("SELECT TARTI_LOC_QTE FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? AND "
                                                  "TARTI_LOC_Allee = 'A' AND TARTI_LOC_Poste = '1'"),
                                   {code})
                           .num();
            const std::vector<stockops::TransferLine> lines{{origin, 0, held, held, true}};
            std::vector<stockops::TransferStep> steps = stockops::planTransfer(code, lines, own, false);
            for (stockops::TransferStep& s : steps) s.deleteOrigin = s.askDelete;
            stockops::writeTransfer({code, own, origin, 2.5}, lines, steps);
            ++written;
        } catch (const db::Error& e) {
            std::fprintf(stderr, "%s\n", e.description().toLocal8Bit().constData());
            ++failed;
        }
    }
    std::printf("%d %d\n", written, failed);
    return 0;
}
