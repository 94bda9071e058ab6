// Another workstation writing one database file, given as its first argument.
//
//   site_peer FILE STATEMENT
//       runs the statement inside a transaction it keeps open (holding the
//       file's write lock), prints "held", and rolls back once a line arrives
//       on its input;
//   site_peer FILE --commit STATEMENT...
//       runs the statements in one transaction, commits it and prints "done";
//   site_peer FILE --commit-after MS STATEMENT...
//       runs the statements in one transaction, prints "held", keeps the
//       write lock MS milliseconds, then commits and prints "done": a
//       workstation whose change lands while another one waits for the lock.
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    db::Database file = db::Database::open(QString::fromLocal8Bit(argv[1]));
    const bool commit = std::strcmp(argv[2], "--commit") == 0;
    const bool later = std::strcmp(argv[2], "--commit-after") == 0;
    if (!commit && !later) {
        db::workspace().beginTrans();
        file.execute(QString::fromLocal8Bit(argv[2]));
        say("held");
        std::string line;
        std::getline(std::cin, line);
        db::workspace().rollback();
        return 0;
    }
    const int first = later ? 4 : 3;
    if (argc <= first) return 2;
    try {
        db::Transaction tx;
        for (int i = first; i < argc; ++i) file.execute(QString::fromLocal8Bit(argv[i]), {}, db::Exec::FailOnError);
        if (later) {
            say("held");
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
        }
        tx.commit();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.description().toLocal8Bit().constData());
        return 4;
    }
    say("done");
    return 0;
}
