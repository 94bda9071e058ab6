// Another workstation on the same product database: it changes the first
// margin of an article inside a transaction, says "held", keeps the file
// locked for a second, then commits and says "done".
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"

#include <QCoreApplication>
#include <QThread>

#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    db::Database product = db::Database::open(QString::fromLocal8Bit(argv[1]));
    {
        db::Transaction tx;
        product.execute(QStringLiteral("UPDATE TARTI SET TARTI_COEFU1 = 50 WHERE TARTI_CODART = ?"),
                        {QString::fromLocal8Bit(argv[2])});
        std::cout << "held" << std::endl;
        QThread::msleep(1000);
        tx.commit();
    }
    std::cout << "done" << std::endl;
    return 0;
}
