// Another workstation on the same product database: it sets the first
// margin of an article to 50 and its minimum stock to 7 and says
// "committed", then changes another article inside a transaction, says
// "held", keeps the file locked for a second, commits and says "done".
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"

#include <QCoreApplication>
#include <QThread>

#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    db::Database product = db::Database::open(QString::fromLocal8Bit(argv[1]));
    const QString code = QString::fromLocal8Bit(argv[2]);
    product.execute(QStringLiteral("UPDATE TARTI SET TARTI_COEFU1 = 50, TARTI_STKMIN = 7 WHERE TARTI_CODART = ?"), {code},
                    db::Exec::FailOnError);
    std::cout << "committed" << std::endl;
    {
        db::Transaction tx;
        product.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIBART = TARTI_LIBART WHERE TARTI_CODART <> ?"), {code},
                        db::Exec::FailOnError);
        std::cout << "held" << std::endl;
        QThread::msleep(1000);
        tx.commit();
    }
    std::cout << "done" << std::endl;
    return 0;
}
