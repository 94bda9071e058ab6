// Another program on the product database, for the archive tests:
//   hold <product>                      opens it shared, says "ready", keeps it until its input closes;
//   archive <product> <archive> <day>   archives the movements up to that day (yyyy-mm-dd) and deletes them;
//   restore <product> <archive>         restores the archive.
// The work opens the product database exclusively, as the windows do, and
// says "done" at its end; a failure prints its description and ends with 4.
#include "platform/db/Database.h"
#include "settings/MovementArchive.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return 2;
    try {
        const QString mode = args[0];
        if (mode == QLatin1String("hold")) {
            db::Database product = db::Database::open(args[1]);
            product.scalar(QStringLiteral("SELECT COUNT(*) FROM TMVTS"));
            std::printf("ready\n");
            std::fflush(stdout);
            char line[16];
            while (std::fgets(line, sizeof line, stdin)) {
            }
            return 0;
        }
        if (args.size() < 3) return 2;
        db::Database product = db::Database::open(args[1], db::OpenMode::Exclusive);
        if (mode == QLatin1String("archive") && args.size() > 3) {
            settings::writeArchive(product, args[2], {{}, QDate::fromString(args[3], Qt::ISODate), false});
            settings::deleteArchived(product, args[2]);
        } else if (mode == QLatin1String("restore")) {
            if (settings::checkRestore(product, args[2]) == settings::RestoreCheck::Ready)
                settings::restoreArchive(product, args[2]);
        } else {
            return 2;
        }
        std::printf("done\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
}
