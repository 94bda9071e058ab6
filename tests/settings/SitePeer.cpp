// Another workstation for the sites tests: opens the database file given as
// its first argument, runs the statement given as its second inside a
// transaction it keeps open (holding the file's write lock), prints "held",
// and rolls back once a line arrives on its input.
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    db::Database file = db::Database::open(QString::fromLocal8Bit(argv[1]));
    db::workspace().beginTrans();
    file.execute(QString::fromLocal8Bit(argv[2]));
    std::printf("held\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    db::workspace().rollback();
    return 0;
}
