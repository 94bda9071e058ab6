// Another workstation validating a counting sheet on the same product
// database, with its own local work database:
//   validation_peer PRODUCT LOCAL FORCE LOTS COUNT...
// builds the sheet of the inventory date of the tests (lines already
// inventoried listed too when FORCE is 1, lot management on when LOTS is 1),
// types each COUNT, given as CODE/AISLE/LOT=QUANTITY (a code * matching
// every article, an empty aisle or lot any), confirms both questions and every message, and prints
// "done" with the validation's result (0 not done, 1 done, 2 failed); the
// messages shown go to its error output.
#include "movements/CountingSheet.h"
#include "movements/InventoryValidation.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) return 2;
    const QFileInfo product(QString::fromLocal8Bit(argv[1]));
    shell::Path_Stock = product.absolutePath() + QLatin1Char('/');
    shell::Nom_Base_Stock = product.fileName();
    db::setDefaultBusyTimeout(shell::kBusyWaitMs);  // as the program's start does
    ui::Script script;
    script.answer(ui::vbYes).answer(ui::vbYes);
    for (int i = 0; i < 1000; ++i) script.answer(ui::vbOK);
    shell::ParamG.Par_NBRDEC = 3;
    shell::ParamG.Par_LIBIMPINV1 = QStringLiteral("INVENTAIRE");
    shell::ParamG.Par_LIBIMPINV2 = QStringLiteral("INV2");
    shell::ParamG.Par_GestLots = argv[4][0] == '1';
    const QDate date(2024, 6, 30);
    int result = -1;
    try {
        shell::DB_Stock = db::Database::open(product.absoluteFilePath());
        shell::DB_Local = db::Database::open(QString::fromLocal8Bit(argv[2]));
        movements::buildCountingSheet({date, QString(), QString(), argv[3][0] == '1'});
        for (int i = 5; i < argc; ++i) {
            // CODE/AISLE/LOT=QUANTITY
            const QString arg = QString::fromLocal8Bit(argv[i]);
            const QStringList line = arg.section(QLatin1Char('='), 0, 0).split(QLatin1Char('/'));
            if (line.size() != 3) return 2;
            shell::DB_Local.execute(QStringLiteral("UPDATE TMP_SAIINV SET QTENEW = ?1 WHERE (?2 = '*' OR Codart = ?2) "
                                                   "AND (?3 = '' OR Allee = ?3) AND (?4 = '' OR LOT = ?5)"),
                                    {arg.section(QLatin1Char('='), 1), line[0], line[1], line[2], line[2].toInt()});
        }
        result = int(movements::validateCountingSheet(date, QString()));
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.description().toLocal8Bit().constData());
        return 4;
    }
    for (const QString& t : script.texts()) std::fprintf(stderr, "%s\n", t.toLocal8Bit().constData());
    std::printf("done %d\n", result);
    std::fflush(stdout);
    return 0;
}
