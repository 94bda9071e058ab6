/*
 * Turns the chosen criteria into one SQL condition, gathers a need per article or kit in memory,
 * lowers it by what is already ordered or requested, then writes the result to the local work
 * database. Critere_Selection builds the condition text and its bound values side by side, and
 * Calcul_Suggestions places that text after the threshold's condition, so the values must stay in
 * the order of the question marks. Articles and kit links come from the product database, orders
 * and requests from the purchasing one. RREAPLST is touched in the last transaction alone, so a
 * stop before it leaves the former list.
 */
#include "replenishment/Suggestions.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "services/Achats.h"
#include "services/ListHelpers.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace replenishment {

namespace {

// The condition of each trigger threshold, and whether its stock is the physical one.
struct Seuil {
    // Goes into the WHERE clause as plain text. It holds no question mark, so the values of the
    // selection still line up with theirs.
    const char* condition;
    // Must agree with the condition beside it, otherwise the need would be measured on another
    // stock than the one that triggered it.
    bool physical;
};
// The position is the value of SuggestionChoices::seuil, so the order matters, and a new entry
// also needs the range check in Calcul_Suggestions widened. A condition containing OR would need
// its own parentheses, since the selection is added with AND.
const Seuil kSeuils[] = {
    {"(TARTI_QTEDISP + TARTI_QTERES) < TARTI_STKMIN AND TARTI_STKMIN <> 0", true},
    {"TARTI_QTEDISP + TARTI_QTERES < 0", true},
    {"(TARTI_QTEDISP < TARTI_STKMIN) AND (TARTI_STKMIN <> 0)", false},
    {"TARTI_QTEDISP < 0", false},
};

// One line of the future list, in stock units. qteCde keeps what is on order even when the user
// did not ask for it to be deducted.
struct Row {
    QString code;
    double qteSug = 0, qteCde = 0;
};

// Lets codes that differ only by case share one map entry, so a link or a row is found however the
// code was typed.
struct NoCaseLess {
    bool operator()(const QString& a, const QString& b) const { return db::compareNoCase(a, b) < 0; }
};

// perKit is how many of the component one kit takes; it divides the component's need to give a
// number of kits.
struct KitLink {
    QString kit, component;
    double perKit = 0;
};

void say(const QString& text) { ui::MsgBox(text, ui::vbOKOnly); }

// Empties the work table; the list stays as the last computation made it.
void emptyWorkTable() { shell::DB_Local.execute(QStringLiteral("DELETE FROM TMP_REAPP0")); }

}  // namespace

// With initOper "AB" and artiDeb "100", critere is "TARTI_InitOper = ? AND TARTI_CODART >= ? AND
// TARTI_TYPE = 'A' AND TARTI_Desactive = 0" and params holds AB, then 100.
SuggestionSelection Critere_Selection(const SuggestionChoices& c) {
    SuggestionSelection s;
    QStringList conditions, parts;
    // Adds a condition and its value together so the two lists cannot drift apart. The field name
    // is a literal of this function; the user's text is always bound.
    auto equals = [&](const char* field, const QString& value) {
        conditions << QStringLiteral("%1 = ?").arg(QLatin1String(field));
        s.params.push_back(value);
    };
    if (!c.initOper.isEmpty()) {
        equals("TARTI_InitOper", c.initOper);
        parts << QStringLiteral("Gestionnaire ") + c.initOper;
    }
    // Trimming serves the test alone: a bound made of spaces counts as none, but a real one is
    // bound as typed.
    const bool first = !c.artiDeb.trimmed().isEmpty(), last = !c.artiFin.trimmed().isEmpty();
    if (first) {
        conditions << QStringLiteral("TARTI_CODART >= ?");
        s.params.push_back(c.artiDeb);
    }
    if (last) {
        // Every code that begins with the last code is in the range, whatever follows.
        const services::Condition prefix = services::beginsWith(QStringLiteral("TARTI_CODART"), c.artiFin);
        // The parentheses keep the OR from undoing the other conditions. With a last code of 601,
        // 6012 sorts after it but is let in by the prefix. The plain bound comes first in the
        // values, then those of the prefix.
        conditions << QStringLiteral("(TARTI_CODART <= ? OR %1)").arg(prefix.sql);
        s.params.push_back(c.artiFin);
        s.params.insert(s.params.end(), prefix.params.begin(), prefix.params.end());
    }
    if (first && last) parts << QStringLiteral("Articles de ") + c.artiDeb + QStringLiteral(" à ") + c.artiFin;
    else if (last) parts << QStringLiteral("Articles jusqu'à ") + c.artiFin;
    else if (first) parts << QStringLiteral("Articles à partir de ") + c.artiDeb;
    // These two take no value and are added whatever the choices, which is why critere is never
    // empty.
    conditions << QStringLiteral("TARTI_TYPE = 'A'") << QStringLiteral("TARTI_Desactive = 0");
    if (!c.fourn.isEmpty()) {
        equals("TARTI_FOURN", c.fourn);
        parts << QStringLiteral("Fournisseur ") + c.fourn;
    }
    const char* const userFields[] = {"TARTI_USER1", "TARTI_USER2", "TARTI_USER3"};
    for (int i = 0; i < 3; ++i) {
        if (c.user[i].isEmpty()) continue;
        equals(userFields[i], c.user[i]);
        parts << c.userCaption[i] + QLatin1Char(' ') + c.user[i];
    }
    s.critere = conditions.join(QStringLiteral(" AND "));
    s.libelle = parts.join(QStringLiteral(",  "));
    return s;
}

// Calcul_Suggestions creates the table only when it is missing, so a column changed here does not
// reach a work database that already has it. The INSERT there uses these names.
db::TableDef rreaplstTable() {
    using db::FieldDef;
    return {QStringLiteral("RREAPLST"),
            {FieldDef::text("TARTI_CODART", 20), FieldDef::dbl("QTECDE"), FieldDef::dbl("SUG"),
             FieldDef::text("LIBART", 50), FieldDef::text("FOURN", 12), FieldDef::dbl("QTEPHYS"),
             FieldDef::text("UNSTLIB", 4), FieldDef::dbl("STKMIN"), FieldDef::text("UNACHLIB", 4),
             FieldDef::boolean("QTEENT"), FieldDef::dbl("UNACHCOEF"), FieldDef::integer("DELAI")},
            {}};
}

// libelle is filled before any check, so the caller receives it even when the result is false.
bool Calcul_Suggestions(const SuggestionChoices& c, QString& libelle) {
    const SuggestionSelection selection = Critere_Selection(c);
    libelle = selection.libelle;
    std::vector<Row> rows;
    try {
        ui::Hourglass hourglass;
        // Done before the checks, so a stop further down leaves no rows of an earlier computation.
        emptyWorkTable();
        // Guards the index into kSeuils; -1, nothing selected, ends here too.
        if (c.seuil < 0 || c.seuil > 3) {
            say(shell::TRAD(QStringLiteral("Paramètre de seuil incorrect")));
            return false;
        }
        const Seuil& seuil = kSeuils[c.seuil];
        const auto articles = shell::DB_Stock.rows(
            QStringLiteral("SELECT TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES, TARTI_STKMIN, TARTI_T, TARTI_QteEnt "
                           "FROM TARTI WHERE %1 AND %2 ORDER BY TARTI_CODART")
                .arg(QLatin1String(seuil.condition), selection.critere),
            selection.params);
        if (articles.empty()) {
            say(shell::TRAD(QStringLiteral("Aucun article trouvé pour la sélection.")));
            return false;
        }
        if (c.result < 0 || c.result > 2) {
            say(shell::TRAD(QStringLiteral("Paramètre de niveau résultant incorrect")));
            return false;
        }
        // A component's kit is its first link in key order.
        std::map<QString, KitLink, NoCaseLess> kitOf;
        // A component used in several kits counts for one of them: with links K1 to C and K2 to C,
        // the need of C goes to K1. The WHERE on the parent's subtype drops links whose parent has
        // no article row.
        for (const auto& l : shell::DB_Stock.rows(QStringLiteral(
                 "SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI FROM TLIEN LEFT JOIN TARTI ON TLIEN_PERE = TARTI_CODART "
                 "WHERE TARTI_SOUS_TYPE = 'KIT' ORDER BY TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS")))
            kitOf.emplace(l[1].str(), KitLink{l[0].str(), l[1].str(), l[2].num()});  // the first one stays

        // Holds positions rather than pointers because push_back may move the rows. For the same
        // reason a pointer from rowOf must not be kept past the next push_back.
        std::map<QString, std::size_t, NoCaseLess> rowIndex;
        auto rowOf = [&](const QString& code) -> Row* {
            const auto found = rowIndex.find(code);
            return found == rowIndex.end() ? nullptr : &rows[found->second];
        };
        for (const auto& a : articles) {
            const QString code = a[0].str();
            const double stock = seuil.physical ? a[1].num() + a[2].num() : a[1].num();
            // Target 0 is the minimum stock, 1 is TARTI_T, 2 is zero. With a minimum of 50 and a
            // stock of 12 the need is 38; with target 2 and a stock of -5 it is 5.
            const double level = c.result == 0 ? a[3].num() : c.result == 1 ? a[4].num() : 0.0;
            double need = std::max(0.0, level - stock);
            // An article kept in whole quantities has its need rounded up, 2.3 to 3, before any
            // conversion into kits.
            if (a[5].toBool() && need != std::floor(need)) need = std::ceil(need);
            QString target = code;
            const auto link = kitOf.find(code);
            if (link != kitOf.end()) {
                const KitLink& kit = link->second;
                // Stops the whole computation before the division below; nothing has been inserted
                // yet.
                if (kit.perKit == 0) {
                    say(shell::TRAD(QStringLiteral("Le kit ")) + kit.kit + shell::TRAD(QStringLiteral(" compte 0 ")) +
                        code + shell::TRAD(QStringLiteral(" par kit : calcul impossible.")));
                    return false;
                }
                // 10 missing components at 4 per kit make 2.5 kits. The kit becomes the target
                // even if the criteria did not select it.
                need /= kit.perKit;
                target = kit.kit;
            }
            // A kit's row keeps the largest need, its components' and its own.
            if (Row* existing = rowOf(target)) {
                // The largest need is enough because one kit brings all its components: needs of 3
                // and 5 kits give 5, not 8.
                existing->qteSug = std::max(existing->qteSug, need);
            } else if (need > 0) {
                // The size before push_back is the position the new row will get, so these two
                // lines must keep their order.
                rowIndex.emplace(target, rows.size());
                rows.push_back({target, need, 0});
            }
        }

        // What is on order or requested, in stock units.
        if (!rows.empty() && services::Controle_Base_Achats()) {
            // Passed over when the purchasing database cannot be used: the needs then stay whole
            // and QTECDE stays 0.
            for (Row& r : rows) {
                const auto art = shell::DB_Stock.rows(
                    QStringLiteral("SELECT TARTI_UNACH_COEF FROM TARTI WHERE TARTI_CODART = ?"), {r.code});
                double coef = 1;
                if (art.empty()) {
                    say(shell::TRAD(QStringLiteral("L'article ")) + r.code +
                        shell::TRAD(QStringLiteral(" a été supprimé !!!")));
                } else if (art.front()[0].num() != 0) {
                    coef = art.front()[0].num();  // 0 or empty counts 1
                }
                // TOTAL gives 0 rather than null when no line matches. 10 ordered with 4 delivered
                // leave 6 purchase units, or 72 stock units at a coefficient of 12.
                const double ordered =
                    shell::DB_Achat
                        .scalar(QStringLiteral("SELECT TOTAL(TCMD_DETAIL_QTE - TCMD_DETAIL_QTELIVR) FROM TCMD_DETAIL "
                                               "WHERE TCMD_DETAIL_CodArt = ? AND TCMD_DETAIL_SOLDE = 0 AND "
                                               "TCMD_DETAIL_QTE > TCMD_DETAIL_QTELIVR"),
                                {r.code})
                        .num() *
                    coef;
                double deduction = c.pecCdes ? ordered : 0;
                if (c.pecDa)
                    deduction += shell::DB_Achat
                                     .scalar(QStringLiteral("SELECT TOTAL(TDEM_QTE) FROM TDEM WHERE TDEM_CODART = ?"),
                                             {r.code})
                                     .num() *
                                 coef;
                r.qteCde = std::max(0.0, r.qteCde + ordered);
                // A need of 100 less 72 leaves 28. One fully covered stops at 0, and the WHERE of
                // the final INSERT leaves it out.
                r.qteSug = std::max(0.0, r.qteSug - deduction);
            }
        }

        // The work table and the list, all at once; the product database is
        // attached by its file name, bound.
        if (!shell::DB_Local.hasTable(QStringLiteral("RREAPLST"))) shell::DB_Local.createTable(rreaplstTable());
        // Attached before the transaction begins and detached after it ends, because SQLite
        // refuses to detach inside one. The inner block makes sure tx is gone by then.
        shell::DB_Local.attach(shell::Path_Stock + shell::Nom_Base_Stock, QStringLiteral("PROD"), db::AttachMode::ReadOnly);
        try {
            db::Transaction tx;
            for (const Row& r : rows)
                shell::DB_Local.execute(
                    QStringLiteral("INSERT INTO TMP_REAPP0 (TARTI_CODART, QTESUG, QTECDE) VALUES (?, ?, ?)"),
                    {r.code, r.qteSug, r.qteCde}, db::Exec::FailOnError);
            // Inside the transaction, so a failed INSERT brings the former list back. In that
            // INSERT, a need of 45 with an economic quantity of 20 gives 60, and so does a need of
            // exactly 40.
            shell::DB_Local.execute(QStringLiteral("DELETE FROM RREAPLST"));
            // SUG: one economic quantity more than the whole number of them in the need.
            shell::DB_Local.execute(
                QStringLiteral(
                    "INSERT INTO RREAPLST (TARTI_CODART, QTECDE, SUG, LIBART, FOURN, QTEPHYS, UNSTLIB, STKMIN, "
                    "UNACHLIB, QTEENT, UNACHCOEF, DELAI) "
                    "SELECT W.TARTI_CODART, W.QTECDE, "
                    "CASE WHEN A.TARTI_QTEECO = 0 THEN W.QTESUG ELSE "
                    "(CAST(W.QTESUG / A.TARTI_QTEECO AS INTEGER) - (W.QTESUG / A.TARTI_QTEECO < "
                    "CAST(W.QTESUG / A.TARTI_QTEECO AS INTEGER)) + 1) * A.TARTI_QTEECO END, "
                    "A.TARTI_LIBART, A.TARTI_FOURN, A.TARTI_QTEDISP + A.TARTI_QTERES, A.TARTI_UNST_LIB, "
                    "A.TARTI_STKMIN, A.TARTI_UNACH_LIB, A.TARTI_QteEnt, A.TARTI_UNACH_COEF, A.TARTI_DL "
                    "FROM TMP_REAPP0 W LEFT JOIN PROD.TARTI A ON W.TARTI_CODART = A.TARTI_CODART "
                    "WHERE W.QTESUG > 0 ORDER BY W.rowid"),
                {}, db::Exec::FailOnError);
            tx.commit();
        } catch (...) {
            // Frees the name PROD, which the next computation attaches again, then leaves the
            // message to the outer handler.
            shell::DB_Local.detach(QStringLiteral("PROD"));
            throw;
        }
        shell::DB_Local.detach(QStringLiteral("PROD"));
        // Also reached when no need is left above 0; RREAPLST is then empty.
        return true;
    } catch (const std::exception& e) {
        // A failure of this cleaning is swallowed so that the user is told the first error.
        try {
            emptyWorkTable();
        } catch (const std::exception&) {
        }
        say(shell::errorDescription(e));
        return false;
    }
}

}  // namespace replenishment
