/*
 * Takes an article out of the bills in TLIEN, or puts others in its place. Removal is a single
 * DELETE. Replacement takes the write lock, copies the matching links into memory, then goes
 * through that copy link by link and, within a link, replacement by replacement, testing for a
 * loop and for a link already there before it writes. A refused replacement does not stop the run:
 * its message joins the result and the next one is tried. The commit comes last, so an exception
 * on the way leaves before it.
 */
#include "bom/ComponentReplacement.h"

#include "bom/BillLinks.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "services/ArticleCodes.h"
#include "shell/Translation.h"

#include <QHash>
#include <QSet>

namespace bom {

namespace {

// A link as it stood before the run wrote anything. The four codes are kept as read, because
// together they find the row again for its UPDATE.
struct OldLink {
    QString pere, varPere, fils, varFils;
    int numOrd;
    double qte;
    db::Value fin;
};

// Key of a replacement under one parent and variant. The QChar(1) between the parts keeps "AB" +
// "C" apart from "A" + "BC", and the case folding makes variants "a1" and "A1" one key.
QString pairKey(const QString& pere, const QString& varPere, const QString& code) {
    return services::codeKey(pere) + QChar(1) + varPere.toCaseFolded() + QChar(1) + services::codeKey(code);
}

}  // namespace

// Opens no transaction of its own: the single statement does the whole removal.
long long removeComponent(db::Database& base, const QString& oldCode) {
    return base.execute(QStringLiteral("DELETE FROM TLIEN WHERE TLIEN_FILS = ?"), {oldCode}, db::Exec::FailOnError);
}

ReplacementResult replaceComponent(db::Database& base, const QString& oldCode, const std::vector<ReplacementRow>& rows,
                                   const std::optional<QDate>& date) {
    using shell::TRAD;
    ReplacementResult result;
    db::Transaction tx;
    // The write lock first: the links are read and the loops and existing
    // links checked as they stand when the run writes, with no other
    // workstation's change in between.
    base.lockForWrite();
    // The links are copied first, so the updates and inserts below cannot change the set being
    // walked.
    std::vector<OldLink> old;
    // A Null position or quantity is read as 0, and an empty end date becomes Null, the form in
    // which an open end is tested further down.
    for (const auto& r : base.rows(QStringLiteral("SELECT TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_NUMORD, "
                                                  "TLIEN_QTEUNI, TLIEN_FinApplic FROM TLIEN WHERE TLIEN_FILS = ?"),
                                   {oldCode}))
        old.push_back({r[0].str(), r[1].str(), r[2].str(), r[3].str(), r[4].isNull() ? 0 : r[4].toInt(),
                       r[5].isNull() ? 0 : r[5].toDouble(), r[6].isEmpty() ? db::Value::null() : r[6]});
    if (old.empty()) {
        result.noOldLink = true;
        return result;
    }
    // With a date of 1 May, old links end on 30 April and replacements start on 1 May, with no day
    // in common and none left out. Without a date this stays an invalid QDate that the undated
    // branch does not use.
    const QDate dayBefore = date ? date->addDays(-1) : QDate();
    // Remembers each answer of loopingComponent, which would otherwise be asked again for a parent
    // that holds the old component in several variants. The variant is not in the key because the
    // search does not receive it.
    QHash<QString, bool> looping;  // parent and article → the article holds the parent
    QSet<QString> addedThisRun;    // dated: replacement links this run added
    auto loops = [&](const QString& pere, const QString& code) {
        const QString key = services::codeKey(pere) + QChar(1) + services::codeKey(code);
        auto it = looping.constFind(key);
        if (it != looping.constEnd()) return it.value();
        const bool found = loopingComponent(base, pere, {code}).has_value();
        looping.insert(key, found);
        return found;
    };
    // Looks at component variant '00' alone, the variant under which replacements are inserted.
    auto exists = [&](const OldLink& l, const QString& code) {
        return !base.scalar(QStringLiteral("SELECT 1 FROM TLIEN WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = ? AND TLIEN_FILS = ? "
                                           "AND TLIEN_VARFILS = '00'"),
                            {l.pere, l.varPere, code})
                    .isNull();
    };
    auto existsMessage = [&](const OldLink& l, const QString& code) {
        result.messages << TRAD(QStringLiteral("Un lien existe déja entre les articles ")) + l.pere + TRAD(QStringLiteral(" et ")) +
                               code + QStringLiteral(" !!");
    };
    auto loopMessage = [&](const OldLink& l, const QString& code) {
        result.messages << TRAD(QStringLiteral("Attention, nomenclature bouclante entre ")) + l.pere + TRAD(QStringLiteral(" et ")) + code;
    };
    // Its four parameters follow those of the SET clause, so they come last in the parameter list.
    const QString whereOld = QStringLiteral(" WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = ? AND TLIEN_FILS = ? AND TLIEN_VARFILS = ?");

    for (const OldLink& l : old) {
        const db::Params oldKey{l.pere, l.varPere, l.fils, l.varFils};
        if (!date) {
            int placed = 0;
            for (const ReplacementRow& row : rows) {
                const double qte = l.qte * row.factor;
                if (loops(l.pere, row.code)) {
                    loopMessage(l, row.code);
                } else if (exists(l, row.code)) {
                    existsMessage(l, row.code);
                } else if (placed == 0) {
                    base.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_FILS = ?, TLIEN_QTEUNI = ?") + whereOld,
                                 {row.code, qte, l.pere, l.varPere, l.fils, l.varFils}, db::Exec::FailOnError);
                    ++placed;
                } else {
                    // Further replacements need rows of their own. They take the old link's
                    // position number, which keeps them at its place in the bill.
                    base.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                                "TLIEN_NUMORD, TLIEN_QTEUNI) VALUES (?, ?, ?, '00', ?, ?)"),
                                 {l.pere, l.varPere, row.code, l.numOrd, qte}, db::Exec::FailOnError);
                    ++placed;
                }
            }
            ++result.replaced;
            continue;
        }
        // A component that had already left this bill before the day before stays gone.
        if (!lienApplique(db::Value::null(), l.fin, dayBefore)) continue;
        int placed = 0;
        for (const ReplacementRow& row : rows) {
            const double qte = l.qte * row.factor;
            const QString added = pairKey(l.pere, l.varPere, row.code);
            if (loops(l.pere, row.code)) {
                loopMessage(l, row.code);
            } else if (addedThisRun.contains(added)) {
                base.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_DebApplic = ?, TLIEN_QTEUNI = ? WHERE TLIEN_PERE = ? AND "
                                            "TLIEN_VARPERE = ? AND TLIEN_FILS = ? AND TLIEN_VARFILS = '00'"),
                             {db::Value(*date), qte, l.pere, l.varPere, row.code}, db::Exec::FailOnError);
                ++placed;
            } else if (exists(l, row.code)) {
                // A link the parent had before the run keeps its start and quantity.
                existsMessage(l, row.code);
            } else {
                base.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                            "TLIEN_NUMORD, TLIEN_QTEUNI, TLIEN_DebApplic) VALUES (?, ?, ?, '00', ?, ?, ?)"),
                             {l.pere, l.varPere, row.code, l.numOrd, qte, db::Value(*date)}, db::Exec::FailOnError);
                addedThisRun.insert(added);
                ++placed;
            }
        }
        // An old link for which nothing could be placed keeps its dates.
        if (placed == 0) continue;
        // The old link is closed after its replacements are in, and keeps its code and quantity,
        // so the bill can still be read for earlier days.
        base.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_FinApplic = ?") + whereOld,
                     {db::Value(dayBefore), l.pere, l.varPere, l.fils, l.varFils}, db::Exec::FailOnError);
        ++result.replaced;
        ++result.created;
    }
    tx.commit();
    return result;
}

}  // namespace bom
