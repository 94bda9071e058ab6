/*
 * Writes site codes into the product database and the attached sibling databases when multi-site
 * use begins, grows or ends. An AttachedSiblings object comes first: it attaches the databases and
 * builds the list of table and field pairs that Init_Site_Stock, siteDeletionRefusal and
 * deleteSite loop over. Those names go through the attached aliases, so the object must stay alive
 * while these functions run. The statements all go through shell::DB_Stock, and
 * siteDeletionRefusal has to be asked before deleteSite, which checks nothing itself.
 */
#include "settings/SiteConversion.h"

#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"

#include <exception>

namespace settings {

namespace {

// folder and file point at the shell's globals instead of copying them, so each AttachedSiblings
// sees the paths as they stand when it is built, although the list itself is made once.
struct SiblingTables {
    QString* folder;
    QString* file;
    const char* alias;
    std::vector<std::pair<const char*, const char*>> tables;  // table, what the refusal calls it
};

const std::vector<SiblingTables>& siblingTables() {
    static const std::vector<SiblingTables> all = {
        {&shell::Path_Com, &shell::Nom_Base_Com, "SITECOM",
         {{"TAFF", "affaires sur mesure"},
          {"TAFS", "affaires ventes produits"},
          {"TBLI", "bons de livraison produits"},
          {"TFAC", "fatures"}}},
        {&shell::Path_Achat, &shell::Nom_Base_Achat, "SITEACH",
         {{"TCMD", "commandes fournisseurs"}, {"TDEM", "demandes d'achat"}}},
        {&shell::Path_Prod, &shell::Nom_Base_Prod, "SITEPROD", {{"TOFA", "OF"}}},
    };
    return all;
}

// The sentence is joined before TRAD sees it, so the translation is asked for the whole message.
// "OF" gives "Ce site existe dans la table des OF : Suppression impossible".
QString refusalFor(const char* what) {
    return shell::TRAD(QStringLiteral("Ce site existe dans la table des ") + QString::fromUtf8(what) +
                       QStringLiteral(" : Suppression impossible"));
}

long long run(const QString& sql, const db::Params& params = {}) {
    return shell::DB_Stock.execute(sql, params, db::Exec::FailOnError);
}

// A null scalar is taken as "no row", so the queries passed here select the constant 1: a nullable
// column could be null in a row that does exist.
bool anyRow(const QString& sql, const db::Params& params) {
    return !shell::DB_Stock.scalar(sql, params).isNull();
}

}  // namespace

AttachedSiblings::AttachedSiblings() {
    try {
        for (const SiblingTables& s : siblingTables()) {
            if (s.folder->isEmpty()) continue;  // that program is not installed
            const QString alias = QString::fromLatin1(s.alias);
            shell::DB_Stock.attach(*s.folder + *s.file, alias);
            // Noted only once attach has succeeded, so the clean-up never tries to detach an alias
            // that was not attached.
            aliases_ << alias;
            for (const auto& [table, what] : s.tables) {
                const QString name = QString::fromLatin1(table);
                // For TAFF this gives the table "SITECOM.TAFF" and the field "TAFF_SITE". The
                // refusal is translated here once and stored with the pair.
                tables_.push_back({alias + QLatin1Char('.') + name, name + QStringLiteral("_SITE"), refusalFor(what)});
            }
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the aliases attached so far must
        // be released here.
        for (const QString& alias : aliases_) {
            try {
                shell::DB_Stock.detach(alias);
            } catch (const std::exception&) {
            }
        }
        // Failures to detach are swallowed above so that the caller receives the error that
        // stopped the attaching.
        throw;
    }
}

// An exception leaving a destructor would end the program, so a failed detach is dropped and the
// remaining aliases still get their turn.
AttachedSiblings::~AttachedSiblings() {
    for (const QString& alias : aliases_) {
        try {
            shell::DB_Stock.detach(alias);
        } catch (const std::exception&) {
        }
    }
}

// With lots, an article holding lots of 10 and 20 gets two rows. An article without lot
// management, with 8 available and 2 reserved, gets one row of 10 under lot 0.
void addStockRows(const QString& site, bool lots, bool onlyWithoutRows) {
    // The fragment starts with AND, so both statements must already have a WHERE condition before
    // it.
    const QString withoutRows =
        onlyWithoutRows ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM TARTI_LOC L WHERE L.TARTI_LOC_Codart = TARTI.TARTI_CODART)")
                        : QString();
    const QString insert = QStringLiteral(
        "INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, "
        "TARTI_LOC_QTE, TARTI_LOC_DatDernInv) ");
    if (lots) {
        run(insert +
                QStringLiteral("SELECT TARTI_CODART, ?, COALESCE(TARTI_Allee, ''), COALESCE(TARTI_Poste, ''), TARTIS_LOT, "
                               "TARTIS_QTE, NULL FROM TARTI JOIN TARTIS ON TARTIS_CODART = TARTI_CODART "
                               "WHERE COALESCE(TARTI_GESTLOTS, 0) <> 0") +
                withoutRows + QStringLiteral(" ORDER BY TARTI_CODART, TARTIS_LOT"),
            {site});
    }
    // With lots, this takes the articles the first insert left out, so no article is counted in
    // both. Without lots, the condition is a plain 1: every article qualifies, lot-managed ones
    // included, and withoutRows can still follow it.
    run(insert +
            QStringLiteral("SELECT TARTI_CODART, ?, COALESCE(TARTI_Allee, ''), COALESCE(TARTI_Poste, ''), 0, "
                           "COALESCE(TARTI_QTEDISP, 0) + COALESCE(TARTI_QTERES, 0), NULL FROM TARTI WHERE ") +
            (lots ? QStringLiteral("COALESCE(TARTI_GESTLOTS, 0) = 0") : QStringLiteral("1")) + withoutRows +
            QStringLiteral(" ORDER BY TARTI_CODART"),
        {site});
}

void Init_Site_Stock(const QString& site, const AttachedSiblings& siblings) {
    const shell::ParamGBlock& par = shell::ParamG;
    // Location rows. With several locations in use the rows are kept up to
    // date by every movement: the articles that have rows keep them and take
    // the site. Without, rows left from an earlier multi-site period (the
    // last site deleted) have not followed the stock since: they make way.
    // Every article without rows then gets its stock on the site: one row
    // per lot for a lot-managed article, else one row holding its physical
    // stock (0 included).
    if (par.Par_MultiEmpl)
        run(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_Site = ? "
                           "WHERE TARTI_LOC_Codart IN (SELECT TARTI_CODART FROM TARTI)"),
            {site});
    else
        run(QStringLiteral("DELETE FROM TARTI_LOC WHERE TARTI_LOC_Codart IN (SELECT TARTI_CODART FROM TARTI)"));
    // Only the several-locations branch leaves rows of existing articles in place, so only then
    // must articles with rows be skipped. After the DELETE there is nothing to skip.
    addStockRows(site, par.Par_GestLots, par.Par_MultiEmpl);

    // Movements: the source site always, the destination site where the
    // movement has a destination location.
    run(QStringLiteral("UPDATE TMVTS SET TMVTS_SITE1 = ?, TMVTS_SITE2 = CASE WHEN TRIM(COALESCE(TMVTS_MAG2, '')) <> '' "
                       "THEN ? ELSE '' END"),
        {site, site});
    run(QStringLiteral("UPDATE TARTI SET TARTI_SITE = ?"), {site});
    // Table and field names cannot be bound as parameters, so they are put into the text from the
    // fixed list, while the site remains a bound value.
    for (const SiteTable& t : siblings.tables())
        run(QStringLiteral("UPDATE %1 SET %2 = ?").arg(t.table, t.field), {site});
}

// The rows carry quantity 0 and no location, so adding a site leaves the stock totals unchanged.
// Existing rows are not looked for: call it once per new site.
void Ajout_Site_Articles(const QString& site) {
    run(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, "
                       "TARTI_LOC_QTE, TARTI_LOC_lot, TARTI_LOC_DatDernInv) "
                       "SELECT TARTI_CODART, ?, '', '', 0, 0, NULL FROM TARTI"),
        {site});
}

// The first obstacle found decides the message: movements, then the siblings' tables in list
// order, then stock. A negative quantity blocks the deletion too, while rows at 0 do not, since
// deleteSite removes them.
QString siteDeletionRefusal(const QString& site, const AttachedSiblings& siblings) {
    if (anyRow(QStringLiteral("SELECT 1 FROM TMVTS WHERE TMVTS_SITE1 = ? LIMIT 1"), {site}))
        return shell::TRAD(QStringLiteral("Ce site existe dans la table des mouvements de stock : Suppression impossible"));
    for (const SiteTable& t : siblings.tables())
        if (anyRow(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(t.table, t.field), {site}))
            return t.refusal;
    if (anyRow(QStringLiteral("SELECT 1 FROM TARTI_LOC WHERE TARTI_LOC_Site = ? AND TARTI_LOC_QTE <> 0 LIMIT 1"), {site}))
        return shell::TRAD(QStringLiteral("Certains articles ont un stock non nul sur ce site : suppression impossible"));
    return {};
}

void deleteSite(const QString& site, bool lastSite, const AttachedSiblings& siblings) {
    const shell::ParamGBlock& par = shell::ParamG;
    // Several locations take precedence over lots when both settings are on.
    if (lastSite && par.Par_MultiEmpl) {
        // Every row stays, without a site: the locations still hold the stock.
        run(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_Site = ''"));
    } else if (lastSite && par.Par_GestLots) {
        // The articles with several rows keep them, without a site.
        run(QStringLiteral("DELETE FROM TARTI_LOC WHERE TARTI_LOC_Codart IN "
                           "(SELECT TARTI_LOC_Codart FROM TARTI_LOC GROUP BY TARTI_LOC_Codart HAVING COUNT(*) = 1)"));
        // Only articles with at least two rows are left by now: one with a single row has lost it,
        // one with two lots keeps both rows.
        run(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_Site = ''"));
    } else {
        run(QStringLiteral("DELETE FROM TARTI_LOC WHERE TARTI_LOC_Site = ?"), {site});
    }
    run(QStringLiteral("DELETE FROM TSITE WHERE TSITE_Code = ?"), {site});
    if (!lastSite) return;
    // With no site left no code can be valid, so these updates have no WHERE and undo the stamping
    // of Init_Site_Stock across whole tables.
    run(QStringLiteral("UPDATE TARTI SET TARTI_Site = ''"));
    run(QStringLiteral("UPDATE TMVTS SET TMVTS_Site1 = '', TMVTS_Site2 = ''"));
    for (const SiteTable& t : siblings.tables()) run(QStringLiteral("UPDATE %1 SET %2 = ''").arg(t.table, t.field));
}

}  // namespace settings
