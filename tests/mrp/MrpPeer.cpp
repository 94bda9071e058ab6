// Another workstation on the same product database.
//   mrp_peer run <product> <local> <window> <code> <quantity> <runs>
//     runs the gross (FBESB) or net (FBESN) calculation of one demand row
//     `runs` times into its own local work database and prints, after each
//     run, the number of its rows and their total quantity, then "ok" when
//     every run ended complete with the same rows, or "bad ..." at once.
//   mrp_peer commit <product> <code>
//     renames the article in one transaction, waiting at most half a second
//     for another workstation's lock; prints "ok" or the error.
#include "mrp/GrossRun.h"
#include "mrp/NetRun.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args[1] == QLatin1String("commit")) {
            db::Database product = db::Database::open(args[2]);
            product.setBusyTimeout(500);
            db::Transaction tx;
            product.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIBART = 'Renommé' WHERE TARTI_CODART = ?"), {args[3]});
            tx.commit();
            std::printf("ok\n");
            return 0;
        }
        if (args.size() != 8 || args[1] != QLatin1String("run")) return 2;
        db::Database product = db::Database::open(args[2]);
        QFile::remove(args[3]);
        db::Database local = db::Database::create(args[3]);
        const QString window = args[4];
        const std::vector<mrp::DemandRow> demand{{args[5], args[6].toDouble()}};
        QString first;
        for (int i = 0; i < args[7].toInt(); ++i) {
            const mrp::RunOutcome o = window == QLatin1String("FBESB")
                                          ? mrp::runGross(product, local, window, demand, QStringLiteral("15/03/2022"))
                                          : mrp::runNet(product, local, window, demand, QStringLiteral("15/03/2022"));
            const auto r = local.rows(QStringLiteral("SELECT COUNT(*), SUM(TBESN_QTE) FROM %1").arg(mrp::besnTable(window)));
            const QString seen = QStringLiteral("%1/%2").arg(r[0][0].str(), r[0][1].str());
            if (o.end != mrp::RunEnd::Complete || (!first.isEmpty() && seen != first)) {
                std::printf("bad %s %s\n", qPrintable(seen), o.messages.empty() ? "" : qPrintable(o.messages.front().text));
                return 1;
            }
            first = seen;
        }
        std::printf("ok %s\n", qPrintable(first));
        return 0;
    } catch (const db::Error& e) {
        std::printf("error %d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
}
