// Another workstation duplicating an article on the same product database:
// inside a transaction it writes the "###" row copied from the article given,
// says "held", keeps the file locked for a while (milliseconds, 1000 unless
// given), then commits and says "done"; when a "###" row is there
// already it says "refused" and ends with 4.
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const int holdMs = argc > 3 ? std::atoi(argv[3]) : 1000;
    db::Database product = db::Database::open(QString::fromLocal8Bit(argv[1]));
    product.setBusyTimeout(15000);
    try {
        db::Transaction tx;
        const long long written = product.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE) "
                           "SELECT '###', 'Autre poste', TARTI_TYPE FROM TARTI WHERE TARTI_CODART = ?"),
            {QString::fromLocal8Bit(argv[2])}, db::Exec::FailOnError);
        if (written != 1) return 3;
        std::cout << "held" << std::endl;
        QThread::msleep(holdMs);
        tx.commit();
    } catch (const std::exception& e) {
        std::cout << "refused: " << e.what() << std::endl;  // a "###" row is there already
        return 4;
    }
    std::cout << "done" << std::endl;
    return 0;
}
