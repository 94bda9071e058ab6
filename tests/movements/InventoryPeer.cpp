// Another workstation for the inventory tests: opens the product database
// given as its argument, writes one article inside a transaction it keeps
// open, prints "held", and rolls back once a line arrives on its input.
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    db::Database product = db::Database::open(QString::fromLocal8Bit(argv[1]));
    db::workspace().beginTrans();
    product.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + 1000"));
    std::printf("held\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    db::workspace().rollback();
    return 0;
}
