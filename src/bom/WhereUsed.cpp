/*
 * Climbs from one article to its parents through the TLIEN links, with an explicit stack of levels
 * instead of recursion. Each turn takes the next link of the top level, reads the links above that
 * parent, adds a row and pushes a new level when there is more to climb; an exhausted level is
 * popped. A loop, a chain that is too deep or a database error ends the climb, with the reason
 * left in the result beside the rows already found.
 */
#include "bom/WhereUsed.h"

#include "bom/Explosion.h"
#include "services/ArticleCodes.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <unordered_map>

namespace bom {

using shell::TRAD;

namespace {

// The links that use a code, in the order of the component index (codes
// compared without regard to case, as everywhere).
const QString kUses = QStringLiteral(
    "SELECT TLIEN_FILS, TLIEN_PERE, TLIEN_DebApplic, TLIEN_FinApplic FROM TLIEN WHERE TLIEN_FILS = ? "
    "ORDER BY TLIEN_FILS, TLIEN_VARFILS, rowid");
const QString kArticle = QStringLiteral("SELECT TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB FROM TARTI WHERE TARTI_CODART = ?");

struct Use {
    QString pere, deb, fin;
};

QString dayText(const db::Value& v) {
    return v.isNull() || v.isEmpty() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

std::vector<Use> usesOf(db::Database& base, const QString& code) {
    std::vector<Use> uses;
    const auto rows = base.rows(kUses, {code});
    db::idleFreeLocks();
    for (const auto& r : rows) uses.push_back({r[1].str(), dayText(r[2]), dayText(r[3])});
    return uses;
}

struct Level {
    std::vector<Use> uses;
    size_t next = 0;
    QString code;  // whose parents the level lists
};

}  // namespace

WhereUsed whereUsed(db::Database& base, const QString& code, std::optional<int> levelLimit) {
    WhereUsed w;
    std::unordered_map<QString, std::pair<QString, QString>> articles;  // label and unit by code key, for this search
    // An article absent from TARTI is remembered as two empty texts, so its row still appears and
    // the query is not run again.
    auto article = [&](const QString& c) -> const std::pair<QString, QString>& {
        const QString key = services::codeKey(c);
        auto it = articles.find(key);
        if (it != articles.end()) return it->second;
        std::pair<QString, QString> a;
        const auto rows = base.rows(kArticle, {c});
        if (!rows.empty()) a = {rows.front()[1].str(), rows.front()[2].str()};
        return articles.emplace(key, std::move(a)).first->second;
    };
    try {
        db::ReadScope reads(base);
        std::vector<Level> levels;
        levels.push_back({usesOf(base, code), 0, code});
        w.used = !levels.back().uses.empty();
        while (!levels.empty()) {
            // This reference is taken afresh on each turn, because the push at the end of the loop
            // may move the levels in memory.
            Level& level = levels.back();
            const int depth = int(levels.size());
            if (level.next >= level.uses.size()) {
                levels.pop_back();
                continue;
            }
            const Use use = level.uses[level.next++];
            // Read even below the level limit, so a loop or an excessive depth there is still
            // reported.
            std::vector<Use> above = usesOf(base, use.pere);
            const bool shown = !levelLimit || depth <= *levelLimit;
            // A code on the stack has links above it, so a parent without any cannot close a loop.
            // With A used in B and B used in A, the climb stops on meeting A again, before a
            // second row for A is added.
            if (!above.empty()) {
                // The searched article counts too: a parent that uses it again loops.
                const auto again = std::find_if(levels.begin(), levels.end(), [&](const Level& l) { return services::sameCode(l.code, use.pere); });
                if (again != levels.end()) {
                    w.beep = true;
                    w.stop = TRAD(QStringLiteral("Attention, nomenclature bouclante entre ")) + use.pere +
                             TRAD(QStringLiteral(" et ")) + level.code;
                    break;
                }
            }
            if (shown) {
                const auto& a = article(use.pere);
                w.rows.push_back({depth, use.pere, a.first, a.second, use.deb, use.fin});
            }
            if (above.empty()) continue;
            // The parent at this depth already has its row; only the climb above it is refused.
            if (depth == kExplosionDepth) {
                w.stop = TRAD(QStringLiteral("Nomenclature de plus de 32 niveaux : ")) + use.pere;
                break;
            }
            levels.push_back({std::move(above), 0, use.pere});
        }
    } catch (const db::Error& err) {
        w.beep = false;
        w.stop = QStringLiteral("Cmd_ok_Click (Err. %1): %2").arg(err.number()).arg(err.description());
    }
    return w;
}

QString whereUsedText(const WhereUsedRow& row) {
    // Level 2 gives three spaces, then "2: ", the code, four spaces and the label.
    return QString(row.level, QLatin1Char(' ')) + QLatin1Char(' ') + QString::number(row.level) + QStringLiteral(": ") +
           row.code + QStringLiteral("    ") + row.libelle;
}

std::optional<int> whereUsedLimit(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    static const QRegularExpression lead(QStringLiteral("^\\s*([-+]?\\d+)"));
    const auto m = lead.match(text);
    // "3 abc" gives 3 and "-7" gives -1. Text without a leading number gives 0, which shows no row
    // since depths start at 1. The clamp keeps the value within an int.
    return m.hasMatch() ? std::clamp(m.captured(1).toLongLong(), -1LL, 100000LL) : 0;
}

}  // namespace bom
