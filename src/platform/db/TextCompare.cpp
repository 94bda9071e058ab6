/*
 * Compares and matches text without regard to case, for C++ callers and, through callbacks
 * registered on a connection, for SQL. The collation and compareNoCase both trim trailing spaces
 * and must give the same order, while SQL LIKE runs the same likeNoCase that code calls. SQLite
 * keeps indexes that use NOCASE sorted by this collation, so a change to its order would leave
 * existing indexes wrongly sorted.
 */
#include "TextCompare.h"

#include <sqlite3.h>

#include <vector>

namespace db {

namespace {

int trimmedLength(const char* s, int n) {
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

int trimmedLength(const QString& s) {
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return n;
}

// When one text is a prefix of the other, the shorter one sorts first.
int compareFolded(const QChar* a, int na, const QChar* b, int nb) {
    const int n = na < nb ? na : nb;
    for (int i = 0; i < n; ++i) {
        const char16_t ca = a[i].toCaseFolded().unicode();
        const char16_t cb = b[i].toCaseFolded().unicode();
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

// Folds to lower case, as compareFolded does for ASCII letters. Folding to upper case would move
// `_` (95) to the other side of the letters and make the two paths disagree.
char asciiFold(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// The collation callback: an ASCII fast path, folded code units beyond it.
int noCaseCollation(void*, int n1, const void* p1, int n2, const void* p2) {
    const char* a = static_cast<const char*>(p1);
    const char* b = static_cast<const char*>(p2);
    n1 = trimmedLength(a, n1);
    n2 = trimmedLength(b, n2);
    const int n = n1 < n2 ? n1 : n2;
    int i = 0;
    for (; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if ((ca | cb) & 0x80) break;
        const char fa = asciiFold(char(ca)), fb = asciiFold(char(cb));
        if (fa != fb) return fa < fb ? -1 : 1;
    }
    if (i == n) return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    // Everything before i was ASCII and equal once folded, so i is a character boundary in both
    // texts and only the rest needs decoding.
    const QString sa = QString::fromUtf8(a + i, n1 - i);
    const QString sb = QString::fromUtf8(b + i, n2 - i);
    return compareFolded(sa.constData(), sa.size(), sb.constData(), sb.size());
}

QString argText(sqlite3_value* v) {
    // The text call comes first because it may convert the value, and the byte count must be that
    // of the converted text.
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? QString::fromUtf8(t, sqlite3_value_bytes(v)) : QString();
}

// For `X LIKE Y`, SQLite passes the pattern Y first and the text X second. Null on either side
// gives Null, not false.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, likeNoCase(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

void caseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool upper = sqlite3_user_data(ctx) != nullptr;
    const QString s = argText(argv[0]);
    const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
    // SQLITE_TRANSIENT has SQLite copy the bytes, since `out` dies on return.
    sqlite3_result_text(ctx, out.constData(), out.size(), SQLITE_TRANSIENT);
}

}  // namespace

int compareNoCase(const QString& a, const QString& b) {
    return compareFolded(a.constData(), trimmedLength(a), b.constData(), trimmedLength(b));
}

bool likeNoCase(const QString& pattern, const QString& text, QChar escape) {
    // Pattern tokens: literal (folded) or wildcard; then a classic greedy
    // match with one back-tracking point per '%'.
    struct Tok { enum Kind { Lit, One, Any } kind; char16_t ch; };
    std::vector<Tok> toks;
    toks.reserve(pattern.size());
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // An escape as the very last character has nothing to escape, so it is taken like an
        // ordinary one.
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            toks.push_back({Tok::Lit, pattern.at(++i).toCaseFolded().unicode()});
        } else if (c == QLatin1Char('%')) {
            if (toks.empty() || toks.back().kind != Tok::Any) toks.push_back({Tok::Any, 0});
        } else if (c == QLatin1Char('_')) {
            toks.push_back({Tok::One, 0});
        } else {
            toks.push_back({Tok::Lit, c.toCaseFolded().unicode()});
        }
    }
    const int nt = int(toks.size()), ns = text.size();
    int t = 0, s = 0, starTok = -1, starText = 0;
    // With `%ab` on "aab", the first a matches but the second is not b, so the match goes back to
    // the token after `%` with starText moved from 0 to 1, and "ab" then fits. Only the latest `%`
    // needs remembering, since an earlier one could not give a better match.
    while (s < ns) {
        if (t < nt && toks[t].kind == Tok::Any) {
            starTok = t++;
            starText = s;
        } else if (t < nt && (toks[t].kind == Tok::One || toks[t].ch == text.at(s).toCaseFolded().unicode())) {
            ++t;
            ++s;
        } else if (starTok >= 0) {
            t = starTok + 1;
            s = ++starText;
        } else {
            return false;
        }
    }
    while (t < nt && toks[t].kind == Tok::Any) ++t;
    return t == nt;
}

namespace detail {

void registerTextFunctions(sqlite3* h) {
    sqlite3_create_collation_v2(h, "NOCASE", SQLITE_UTF8, nullptr, noCaseCollation, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    // Only the address counts: a non-null user pointer tells caseFunction to convert to upper
    // case.
    static int upperTag = 1;
    sqlite3_create_function_v2(h, "upper", 1, flags, &upperTag, caseFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "lower", 1, flags, nullptr, caseFunction, nullptr, nullptr, nullptr);
}

}  // namespace detail

}  // namespace db
