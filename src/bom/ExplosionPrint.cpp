/*
 * Fills the print buffer TMP_NOM for two lists, the explosion of an article and its where-used
 * search, and builds their titles. Both fills delete the old rows and insert the new ones inside
 * one transaction of the local database, so a failed insert does not reach the commit. The
 * explosion first looks up plan numbers in the product database; the where-used list needs nothing
 * beyond the rows it is given.
 */
#include "bom/ExplosionPrint.h"

#include "bom/BillPrint.h"
#include "shell/Translation.h"

#include "platform/db/Workspace.h"

#include <QDate>

namespace bom {

using shell::TRAD;

namespace {

// Turns the text dates of where-used rows back into dates for the buffer; an empty text means an
// open bound and becomes Null.
db::Value dayOrNull(const QString& text) {
    if (text.isEmpty()) return db::Value::null();
    return db::Value(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")));
}

}  // namespace

QString explosionTitle(const QString& code, const QString& levelText) {
    QString level;
    const QString t = levelText.trimmed();
    // A blank level field leaves this part out. Otherwise the text is read as a number and cut to
    // its integer part: "2.7" gives 2, and text that is no number gives 0.
    if (!t.isEmpty()) {
        const int n = int(t.toDouble());
        // A number of zero or more gets a second space, in the place where a negative one has its
        // sign.
        level = TRAD(QStringLiteral("jusqu'au niveau")) + QLatin1Char(' ') + (n >= 0 ? QStringLiteral(" ") : QString()) +
                QString::number(n) + QLatin1Char(' ') + TRAD(QStringLiteral("inclus"));
    }
    return TRAD(QStringLiteral("EXPLOSION DE L'ARTICLE")) + QLatin1Char(' ') + code + QStringLiteral("  ") + level;
}

void fillExplosionBuffer(db::Database& local, db::Database& product, const std::vector<ExplosionRow>& rows) {
    // Plan numbers are read before the buffer's transaction opens.
    std::vector<db::Value> plans;
    plans.reserve(rows.size());
    {
        db::ReadScope reads(product);
        for (const ExplosionRow& r : rows) {
            const auto found = product.rows(QStringLiteral("SELECT TARTI_CODART, TARTI_NUMPLAN FROM TARTI WHERE TARTI_CODART = ?"),
                                            {r.code});
            // The code must match exactly, case included, for its plan number to be kept. Each row
            // adds one entry, Null if need be, because plans is read by the same index as rows
            // below.
            const bool has = !found.empty() && found.front()[0].str() == r.code && !found.front()[1].str().isEmpty();
            plans.push_back(has ? found.front()[1] : db::Value::null());
        }
    }
    db::Transaction tx;
    local.execute(QStringLiteral("DELETE FROM TMP_NOM"), {}, db::Exec::FailOnError);
    for (size_t i = 0; i < rows.size(); ++i) {
        const ExplosionRow& r = rows[i];
        // Shows the level and indents the code by two spaces per level: level 2 puts four more
        // spaces after "2 : ". The result is cut to 30 characters, so a deep level can lose the
        // end of a long code.
        const QString codart = (QString::number(r.level) + QStringLiteral(" : ") + QString(2 * r.level, QLatin1Char(' ')) + r.code).left(30);
        local.execute(QStringLiteral("INSERT INTO TMP_NOM (Codart, libart, Variante, Qte, UNITE, VALEUR, debappli, finappli, "
                                     "Poste, POIDS, NUMPLAN) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                      {codart, r.libelle, r.variante, r.qte, printedUnit(r.unite), r.qte * r.prix, r.debApplic, r.finApplic,
                       r.poste, r.poids, plans[i]},
                      db::Exec::FailOnError);
    }
    tx.commit();
}

QString whereUsedTitle(const QString& code) { return TRAD(QStringLiteral("CAS D'EMPLOI DE L'ARTICLE")) + QLatin1Char(' ') + code; }

void fillWhereUsedBuffer(db::Database& local, const QString& code, const QString& libelle, const QString& unite,
                         const std::vector<WhereUsedRow>& rows, bool searched) {
    db::Transaction tx;
    local.execute(QStringLiteral("DELETE FROM TMP_NOM"), {}, db::Exec::FailOnError);
    // The deletion still has to be committed, or the rows of an earlier print would remain.
    if (!searched) {
        tx.commit();
        return;
    }
    const QString insert = QStringLiteral("INSERT INTO TMP_NOM (libart, UNITE, debappli, finappli) VALUES (?,?,?,?)");
    // The searched article heads the list without dates, since it is not itself a link.
    local.execute(insert, {code + QStringLiteral("    ") + libelle, printedUnit(unite), db::Value::null(), db::Value::null()},
                  db::Exec::FailOnError);
    for (const WhereUsedRow& r : rows)
        local.execute(insert, {whereUsedText(r), printedUnit(r.unite), dayOrNull(r.debApplic), dayOrNull(r.finApplic)},
                      db::Exec::FailOnError);
    tx.commit();
}

}  // namespace bom
