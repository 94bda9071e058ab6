/*
 * Fills the release-notes database in one of two ways. writeReleaseNotes writes the fixed program
 * names and, when asked, the demo notes; it opens no transaction, so its rows belong to the one
 * its caller holds. writeSyntheticReleaseNotes generates numbered programs and notes and commits
 * them in a transaction of its own. Both need the TNUMAPPLI and TEVOLUTION tables to exist
 * already.
 */
#include "ReleaseNotes.h"

#include "SuiteSchema.h"
#include "TableWriter.h"

#include "platform/db/Workspace.h"
#include "settings/evolution/ReleaseNotesTables.h"

#include <QDate>

namespace suite {

namespace {

struct Program {
    int number;
    const char* name;
};

const Program kPrograms[] = {
    {kProductStock, "NOLURANK"},    {kProductSales, "NOLULAX"},     {kProductProduction, "NOLUBERG"},
    {kProductPurchasing, "NOLUSELD"}, {settings::kAllProducts, "NOLUMURN"},
};

}  // namespace

const std::vector<DemoNote>& demoReleaseNotes() {
    static const std::vector<DemoNote> notes = {
        {kProductStock, 18, 2026, 3, 2, "Fiche article : la composition s'affiche en arbre."},
        {kProductStock, 18, 2026, 3, 2, "  Mouvements : les sorties sur lots proposent le lot le plus ancien.  "},
        {kProductStock, 18, 2026, 3, 2, "Inventaire : les écarts sont valorisés au prix moyen pondéré."},
        {kProductStock, 17, 2025, 11, 14, "Archivage des mouvements jusqu'à une date choisie."},
        {settings::kAllProducts, 5, 2026, 2, 20, "Les programmes de la suite partagent le fichier nolumurn.ini."},
        {settings::kAllProducts, 4, 2025, 9, 1, "Nouvelle mire d'accueil pour chaque programme."},
    };
    return notes;
}

void writeReleaseNotes(db::Database& notes, bool demo) {
    TableWriter programs(notes, "TNUMAPPLI", {"NUMAPPLI", "Module"});
    for (const Program& p : kPrograms) programs.add({p.number, QString::fromLatin1(p.name)});
    if (!demo) return;
    TableWriter rows(notes, "TEVOLUTION", {"NUMAPPLI", "REVISION", "DATE", "DETAIL"});
    // The detail is decoded as UTF-8 because the notes hold accented letters. It is written as it
    // stands, so the spaces around the second note reach the table.
    for (const DemoNote& n : demoReleaseNotes())
        rows.add({n.product, n.revision, QDate(n.year, n.month, n.day), QString::fromUtf8(n.detail)});
}

void writeSyntheticReleaseNotes(db::Database& notes, int programs, int revisions, int notesPerRevision) {
    db::Transaction tx;
    TableWriter names(notes, "TNUMAPPLI", {"NUMAPPLI", "Module"});
    TableWriter rows(notes, "TEVOLUTION", {"NUMAPPLI", "REVISION", "DATE", "DETAIL"});
    // Revisions lie a week apart: revision 1 falls 7 days after this day and revision 3 falls 21
    // days after it, with the same days for every program.
    const QDate first(2000, 1, 1);
    for (int p = 1; p <= programs; ++p) {
        names.add({p, QStringLiteral("PROGRAMME %1").arg(p)});
        for (int r = 1; r <= revisions; ++r)
            for (int n = 1; n <= notesPerRevision; ++n)
                rows.add({p, r, first.addDays(r * 7),
                          QStringLiteral("Note %1 de la révision %2 : une amélioration décrite en une ligne.")
                              .arg(n)
                              .arg(r)});
    }
    tx.commit();
}

}  // namespace suite
