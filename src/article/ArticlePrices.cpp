/*
 * Computes article prices and converts figures to and from the text of the card's boxes. The price
 * functions work only on their arguments, Taux_Tva_Defaut reads the sales database, and the text
 * functions follow the user's number settings or Val_Num.
 */
#include "article/ArticlePrices.h"

#include "services/Numbers.h"

#include "platform/db/Error.h"
#include "platform/os/NumberSettings.h"

namespace article {

double Prix_Revient(double pmp, double overhead) { return services::Arrondi(pmp * (1 + overhead / 100), 2); }

// Rounds once, at the end. With pmp 0.33, margin 100 and overhead 5 the result is 0.69, whereas
// doubling the rounded cost price 0.35 would give 0.70.
double Prix_Vente(double pmp, double margin, double overhead) {
    return services::Arrondi(pmp * (1 + margin / 100) * (1 + overhead / 100), 2);
}

PrixTaxe Prix_TTC(double price, double ratePercent) {
    PrixTaxe out;
    // 19.99 at 20 % gives 3.998, rounded to 4.00, so ttc is 23.99.
    out.tva = services::Arrondi(price * ratePercent / 100, 2);
    out.ttc = price + out.tva;
    return out;
}

std::optional<double> Taux_Tva_Defaut(db::Database& sales) {
    if (!sales.isOpen()) return std::nullopt;
    const db::Value code = sales.scalar(QStringLiteral("SELECT TPAR_CODTVA FROM TPAR ORDER BY rowid LIMIT 1"));
    double number = 0;
    if (code.isNumeric()) {
        number = code.toDouble();
    } else {
        bool ok = false;
        number = code.str().trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
    }
    const db::Value rate =
        sales.scalar(QStringLiteral("SELECT TTVA_Taux FROM TTVA WHERE TTVA_Code = ? ORDER BY rowid LIMIT 1"),
                     {QString::number(number, 'g', 15)});
    if (rate.isNull() || rate.isEmpty()) return std::nullopt;
    return rate.toDouble();
}

QString Texte_Nombre(double x) {
    QString text = QString::number(x, 'f', 10);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    // A tiny negative value prints as -0.0000000000 and would otherwise show as "-0".
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), os::userNumberSettings().decimalSymbol);
}

double Lire_Nombre(const QString& text) {
    if (text.trimmed().isEmpty()) throw db::Error::make(db::err::TypeMismatch);
    return services::Val_Num(text);
}

}  // namespace article
