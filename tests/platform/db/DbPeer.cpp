// A second workstation for the concurrency tests: a separate process that
// opens the same file and does one thing, talking over stdin/stdout.
//   update FILE CODE QTE [MS]  change an article's quantity, waiting MS ms for a lock (3 000 by default)
//   delete FILE CODE        delete an article
//   hold FILE               keep a write transaction open until a line is read
//   open FILE MODE          open (shared|exclusive|readonly), say "ok" or "error N", then wait for a line
//   read FILE               keep reading the file (its shared lock held) until a line is read
//   keep FILE               open into a program-wide variable, write, say "kept" and end with it still open
//   exec FILE STATEMENT     run one statement of the test's own text
//   post FILE               add 1 to A1's quantity, each time its own transaction holding the lock
//                           about 2 ms (the work of a stock entry), back to back,
//                           saying "posting" after the first, until a line is read; then says
//                           "done N R" (N posted, R refused)
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
void say(const QString& s) {
    std::cout << s.toStdString() << std::endl;
}
// Program-wide, as the program's own databases are: made before the workspace,
// destroyed after it would be if it were an ordinary static.
db::Database kept;

void waitLine() {
    std::string line;
    std::getline(std::cin, line);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) return 2;
    const QString cmd = a[1], file = a[2];
    try {
        if (cmd == QLatin1String("update")) {
            if (a.size() > 5) db::setDefaultBusyTimeout(a[5].toInt());
            db::Database d = db::Database::open(file);
            d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = ? WHERE TARTI_CODART = ?"), {a[4].toDouble(), a[3]},
                      db::Exec::FailOnError);
            say(QStringLiteral("done"));
        } else if (cmd == QLatin1String("delete")) {
            db::Database d = db::Database::open(file);
            d.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = ?"), {a[3]});
            say(QStringLiteral("done"));
        } else if (cmd == QLatin1String("hold")) {
            db::Database d = db::Database::open(file);
            d.execute(QStringLiteral("BEGIN IMMEDIATE"));
            d.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'verrou'"));
            say(QStringLiteral("held"));
            waitLine();
            d.execute(QStringLiteral("ROLLBACK"));
        } else if (cmd == QLatin1String("read")) {
            db::Database d = db::Database::open(file);
            db::ReadScope scope(d);
            d.scalar(QStringLiteral("SELECT count(*) FROM TARTI"));
            say(QStringLiteral("reading"));
            waitLine();
        } else if (cmd == QLatin1String("open")) {
            const db::OpenMode mode = a[3] == QLatin1String("exclusive") ? db::OpenMode::Exclusive
                                    : a[3] == QLatin1String("readonly")  ? db::OpenMode::ReadOnly
                                                                         : db::OpenMode::Shared;
            db::Database d = db::Database::open(file, mode);
            say(QStringLiteral("ok"));
            waitLine();
        } else if (cmd == QLatin1String("exec") && a.size() > 3) {
            db::Database d = db::Database::open(file);
            d.execute(a[3], {}, db::Exec::FailOnError);
            say(QStringLiteral("done"));
        } else if (cmd == QLatin1String("post")) {
            db::Database d = db::Database::open(file);
            // A line on the input ends the run: watched between two transactions.
            bool stop = false;
            QSocketNotifier input(0, QSocketNotifier::Read);
            QObject::connect(&input, &QSocketNotifier::activated, [&stop] { stop = true; });
            int posted = 0, refused = 0;
            while (!stop) {
                try {
                    db::Transaction tx;
                    d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + 1 "
                                             "WHERE TARTI_CODART = 'A1'"),
                              {}, db::Exec::FailOnError);
                    QThread::usleep(2000);
                    tx.commit();
                    if (++posted == 1) say(QStringLiteral("posting"));
                } catch (const db::Error&) {
                    ++refused;
                }
                QCoreApplication::processEvents();
            }
            say(QStringLiteral("done %1 %2").arg(posted).arg(refused));
        } else if (cmd == QLatin1String("keep")) {
            kept = db::Database::open(file);
            db::Transaction tx;
            kept.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIB = 'gardé'"), {}, db::Exec::FailOnError);
            tx.commit();
            say(QStringLiteral("kept"));
        } else {
            return 2;
        }
    } catch (const db::Error& e) {
        say(QStringLiteral("error %1").arg(e.number()));
        if (cmd == QLatin1String("open")) waitLine();
        return 1;
    }
    return 0;
}
