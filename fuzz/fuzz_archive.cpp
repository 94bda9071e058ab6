// An archive of movements as the restore reads it: any file must be refused
// with a message, or found empty, already restored or sound; a sound one is
// restored, every movement restored being one the stock engine could have
// written, and taken out again for the next input.

#include "FuzzInput.h"
#include "settings/MovementArchive.h"
#include "stock/SoundValues.h"
#include "stock/StockTables.h"

#include <stdexcept>

namespace {

// The product database the archives are restored into: articles "A1" and
// "A2" and an empty movement table.
db::Database& product(const fuzz::Scratch& scratch) {
    static db::Database d = [&] {
        db::Database made = db::Database::create(scratch.path(QStringLiteral("PRODUIT.MDB")));
        for (const db::TableDef& t : stock::productTables())
            if (t.name == QLatin1String("TMVTS")) made.createTable(t);
        // The restore reads only the article codes.
        made.execute(QStringLiteral("CREATE TABLE TARTI (TARTI_CODART VARCHAR(20) PRIMARY KEY)"));
        made.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART) VALUES ('A1'), ('A2')"));
        return made;
    }();
    return d;
}

// Quantities and prices within the engine's bounds, dates within its years.
bool restoredSound(db::Database& d) {
    for (const auto& r : d.rows(QStringLiteral("SELECT TMVTS_QTE, TMVTS_PU, TMVTS_DATE FROM TMVTS"))) {
        if (!stock::soundValue(r[0].toDouble()) || (!r[1].isNull() && !stock::soundValue(r[1].toDouble()))) return false;
        const QDate day = r[2].toDate();
        if (day < stock::firstMovementDate() || day > stock::lastMovementDate()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Scratch scratch;
    db::Database& d = product(scratch);
    const QString path = scratch.write(QStringLiteral("ARCHIVE.MDB"), fuzz::bytes(data, size));
    try {
        if (settings::checkRestore(d, path) == settings::RestoreCheck::Ready) {
            settings::restoreArchive(d, path);
            if (!restoredSound(d)) std::abort();
            d.execute(QStringLiteral("DELETE FROM TMVTS"));
        }
    } catch (const settings::UnsoundArchive& e) {
        if (e.message().isEmpty()) std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
