/*
 * Turns article criteria into a query on TARTI with its parameters and, for one variant, a
 * description in words. A filled criterion that the variant uses adds its condition, then its
 * values; the placeholders are positional, so conditions and values must be appended in the same
 * order. Empty criteria add nothing, so with all of them empty only the variant's own condition,
 * if it has one, limits the articles.
 */
#include "valuation/Selection_Articles.h"

#include <QStringList>

namespace valuation {

namespace {

constexpr int kCodeWidth = 20;

bool printsText(SelectionVariant v) { return v == SelectionVariant::FMAJPDR; }
bool hasTypeAndSupplier(SelectionVariant v) {
    return v == SelectionVariant::FMAJPDV || v == SelectionVariant::FGestLots;
}
bool equalBoundsAsEquality(SelectionVariant v) {
    return v == SelectionVariant::FMAJPDR || v == SelectionVariant::FCALDEPREC;
}

// A code that begins with the typed text, compared as the code index
// compares codes (case-blind). The filled end bound alone would miss codes
// whose next character sorts after "z" (accented letters, "{" ...).
QString beginsWith(const QString& field) {
    // Takes two values: the length of the text, then the text.
    return QStringLiteral("substr(%1, 1, ?) = ? COLLATE NOCASE").arg(field);
}

}  // namespace

QString startBound(const QString& code) { return (code + QString(kCodeWidth, QLatin1Char(' '))).left(kCodeWidth); }
QString endBound(const QString& code) { return (code + QString(kCodeWidth, QLatin1Char('z'))).left(kCodeWidth); }

ArticleSelection Selection_Articles(SelectionVariant variant, const SelectionCriteria& c, const QString (&labels)[3]) {
    ArticleSelection out;
    QStringList conditions;
    QStringList words;
    auto bind = [&out](const db::Value& v) { out.params.push_back(v); };

    // Articles whose type is Null drop out too, since SQL's <> is not true for Null.
    if (variant == SelectionVariant::FMAJPDR) conditions << QStringLiteral("TARTI_TYPE <> 'A'");

    if (!c.artiDeb.isEmpty() || !c.artiFin.isEmpty()) {
        const QString deb = startBound(c.artiDeb);
        const QString fin = endBound(c.artiFin);
        const QString upTo = QStringLiteral("(TARTI_CODART <= ? OR ") + beginsWith(QStringLiteral("TARTI_CODART")) +
                             QLatin1Char(')');
        // The three values for the placeholders of upTo, in order: filled bound, typed length,
        // typed text.
        auto bindUpTo = [&] {
            bind(fin);
            bind(int(c.artiFin.size()));
            bind(c.artiFin);
        };
        if (c.artiDeb.isEmpty()) {
            conditions << upTo;
            bindUpTo();
            words << QStringLiteral("Article jusqu'à ") + fin;
        } else if (c.artiFin.isEmpty()) {
            conditions << QStringLiteral("TARTI_CODART >= ?");
            bind(deb);
            words << QStringLiteral("Article à partir de ") + deb;
        } else if (deb == fin && equalBoundsAsEquality(variant)) {
            // Reached when the filled bounds are equal, as with one 20-character code typed twice;
            // AB typed twice is filled with blanks and with z, and stays a range.
            conditions << QStringLiteral("TARTI_CODART = ?");
            bind(deb);
            words << QStringLiteral("Article ") + deb;
        } else {
            conditions << QStringLiteral("TARTI_CODART >= ?") << upTo;
            bind(deb);
            bindUpTo();
            words << QStringLiteral("Articles de ") + deb + QStringLiteral(" à ") + fin;
        }
    }
    // Type and supplier add no words: the variants that have them print no text.
    if (hasTypeAndSupplier(variant) && !c.type.isEmpty()) {
        conditions << QStringLiteral("TARTI_TYPE = ?");
        bind(c.type);
    }
    if (!c.sousType.isEmpty()) {
        conditions << QStringLiteral("TARTI_SOUS_TYPE = ?");
        bind(c.sousType);
        words << QStringLiteral("Sous-type: ") + c.sousType;
    }
    if (!c.unite.isEmpty()) {
        conditions << QStringLiteral("TARTI_UNST_LIB = ?");
        bind(c.unite);
        words << QStringLiteral("Unité: ") + c.unite;
    }
    if (hasTypeAndSupplier(variant) && !c.fourn.isEmpty()) {
        // Every supplier code that begins with the text, whatever follows.
        conditions << beginsWith(QStringLiteral("TARTI_FOURN"));
        bind(int(c.fourn.size()));
        bind(c.fourn);
    }
    const QString* users[3] = {&c.user1, &c.user2, &c.user3};
    for (int i = 0; i < 3; ++i) {
        if (users[i]->isEmpty()) continue;
        const QString value = users[i]->trimmed();
        conditions << QStringLiteral("TARTI_USER%1 = ?").arg(i + 1);
        bind(value);
        words << labels[i] + QStringLiteral(": ") + value;
    }

    // updateSalesPrices replaces this exact text to name the columns it reads by position; with
    // another wording or letter case the replacement would not happen and its column indexes would
    // no longer be assured.
    out.sql = QStringLiteral("select * from TARTI");
    if (!conditions.isEmpty()) out.sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    if (printsText(variant)) out.text = words.join(QStringLiteral("; "));
    return out;
}

}  // namespace valuation
