/*
 * Turns the label criteria into one INSERT ... SELECT from the attached product database into
 * TMP_INVENT. Each filled criterion adds a clause and its bound values, and the chosen sort order
 * is picked from fixed column lists. The blank rows go in before the articles, within the same
 * transaction, so the rows are inserted in the order of the places on the sheet.
 */
#include "movements/ArticleLabels.h"

#include "movements/AttachedProduct.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "services/Numbers.h"
#include "shell/Globals.h"

#include <cmath>

namespace movements {

namespace {

// Appended to a typed text, it makes the upper bound of a "starts with" range: "AB" up to "AB" and
// twelve z takes in "AB12".
const QString kTwelveZ = QString(12, QLatin1Char('z'));

const QString kLabelColumns = QStringLiteral(
    "TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB, TARTI_FOURN, TARTI_ALLEE, TARTI_POSTE, TARTI_USER1, TARTI_USER2, "
    "TARTI_USER3");

// The result is put straight into the statement's text, so it must stay one of these constants.
// Any other number, such as the -1 of a list without a selection, sorts by code.
QString orderOf(int classement) {
    switch (classement) {
    case 1: return QStringLiteral("TARTI_LIBART");
    case 2: return QStringLiteral("TARTI_ALLEE, TARTI_POSTE, TARTI_CODART");
    case 3: return QStringLiteral("TARTI_FOURN");
    case 4: return QStringLiteral("TARTI_USER1, TARTI_CODART");
    case 5: return QStringLiteral("TARTI_USER2, TARTI_CODART");
    default: return QStringLiteral("TARTI_CODART");
    }
}

}  // namespace

int blankLabels(int ligne, int colonne) {
    if (ligne == 1 && colonne == 1) return 0;
    return (ligne > 1 ? 2 * (ligne - 1) : 0) + (colonne > 1 ? 1 : 0);
}

QString lineOrColumnText(const QString& typed) {
    if (typed.trimmed().isEmpty()) return QStringLiteral("1");
    try {
        // The floor rounds downwards, so a value of 2.7 gives "2" and -0.5 gives "-1".
        return QString::number(static_cast<long long>(std::floor(services::Val_Num(typed))));
    } catch (const db::Error&) {
        return QStringLiteral("1");
    }
}

long long Prepare_Etiquettes(const LabelChoices& c) {
    // An always true start lets every criterion be added with AND, and keeps the statement valid
    // when none is filled.
    QString where = QStringLiteral("1 = 1");
    db::Params params;
    // Clause and values are added together because the ? marks are matched by position.
    auto add = [&](const QString& clause, const db::Params& values) {
        where += QStringLiteral(" AND ") + clause;
        params.insert(params.end(), values.begin(), values.end());
    };
    // Both bounds are filled up to 20 characters, so "AB" in both boxes spans "AB" with 18 spaces
    // to "AB" with 18 z.
    if (!c.artiDeb.isEmpty()) add(QStringLiteral("TARTI_CODART >= ?"), {c.artiDeb.leftJustified(20, QLatin1Char(' '))});
    if (!c.artiFin.isEmpty()) add(QStringLiteral("TARTI_CODART <= ?"), {c.artiFin.leftJustified(20, QLatin1Char('z'))});
    if (!c.allee.isEmpty()) add(QStringLiteral("TARTI_ALLEE = ?"), {c.allee});
    if (!c.type.isEmpty()) add(QStringLiteral("TARTI_TYPE = ?"), {c.type});
    if (!c.sousType.isEmpty()) add(QStringLiteral("TARTI_SOUS_TYPE = ?"), {c.sousType});
    if (!c.abc.isEmpty()) add(QStringLiteral("TARTI_ABC = ?"), {c.abc});
    if (!c.fourn.isEmpty()) add(QStringLiteral("TARTI_FOURN BETWEEN ? AND ?"), {c.fourn, c.fourn + kTwelveZ});
    const QString* users[] = {&c.user1, &c.user2, &c.user3};
    for (int i = 0; i < 3; ++i) {
        if (users[i]->isEmpty()) continue;
        const QString typed = users[i]->trimmed();
        add(QStringLiteral("TARTI_USER%1 BETWEEN ? AND ?").arg(i + 1), {typed, typed + kTwelveZ});
    }

    // Declared before the transaction and therefore destroyed after it: when a statement throws,
    // the transaction ends first and the product database is detached next.
    AttachedProduct product;
    db::Transaction tx;
    db::Database& local = shell::DB_Local;
    local.execute(QStringLiteral("DELETE FROM main.TMP_INVENT"), {}, db::Exec::FailOnError);
    for (int i = blankLabels(c.ligne, c.colonne); i > 0; --i)
        local.execute(QStringLiteral("INSERT INTO main.TMP_INVENT (TARTI_CODART) VALUES ('')"), {}, db::Exec::FailOnError);
    // The count comes from this statement alone, so the blank labels are not in it.
    const long long articles =
        local.execute(QStringLiteral("INSERT INTO main.TMP_INVENT (%1) SELECT %1 FROM %2.TARTI WHERE %3 ORDER BY %4")
                          .arg(kLabelColumns, kProduct, where, orderOf(c.classement)),
                      params, db::Exec::FailOnError);
    tx.commit();
    return articles;
}

}  // namespace movements
