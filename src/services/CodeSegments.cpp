/*
 * Tests what was typed for one segment of an article code and gives back the text its box should
 * hold. checkSegment reads the length from its text form and picks the test by type: checkText
 * hands the entry back as typed, while checkNumber hands back a number completed with decimals and
 * leading zeros when it accepts it. A refusal carries a translated message.
 */
#include "services/CodeSegments.h"

#include "shell/Translation.h"

#include <algorithm>
#include <optional>

namespace services {

using shell::TRAD;

namespace {

// A number written in the family table; nullopt when it is not one.
std::optional<int> numberOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

SegmentCheck refused(const QString& message, const QString& text) { return {false, message, text}; }

SegmentCheck checkText(const std::optional<int>& length, const QString& entry) {
    const QString tested = entry.trimmed();
    // The length is measured without the surrounding blanks, but the entry goes back with them.
    if (length && tested.size() != *length)
        return refused(TRAD(QStringLiteral("Longueur obligatoire : ")) + QString::number(*length) +
                           TRAD(QStringLiteral(" caractères")),
                       entry);
    return {true, QString(), entry};
}

SegmentCheck checkNumber(const std::optional<int>& length, const QString& decimalsText, const QString& entry) {
    QString text = entry.trimmed();
    qsizetype lastPoint = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'.')
            lastPoint = i;
        else if (c < u'0' || c > u'9')
            return refused(TRAD(QStringLiteral("Champ numérique (chiffres ou .)")), entry);
    }

    // Decimals that do not read as a number count as 0, so a point in the entry is then refused.
    const int decimals = numberOf(decimalsText).value_or(0);
    if (decimals != 0) {
        // An entry without a point is a whole number: it is given the point
        // and its decimals, so that it still fills the segment exactly.
        if (lastPoint < 0) {
            text += u'.';
            lastPoint = text.size() - 1;
        }
        const qsizetype after = text.size() - lastPoint - 1;
        if (after > decimals)
            return refused(TRAD(QStringLiteral("Maximum ")) + QString::number(decimals) +
                               TRAD(QStringLiteral(" décimales")),
                           entry);
        // With 2 decimals, "12.5" has one digit after its point and gets one zero, "12.50"; "12"
        // has become "12." above and ends as "12.00".
        text += QString(decimals - after, u'0');
    } else if (lastPoint >= 0) {
        return refused(TRAD(QStringLiteral("Un nombre entier est attendu")), entry);
    }

    if (length) {
        if (text.size() > *length)
            return refused(TRAD(QStringLiteral("Longueur limitée à ")) + QString::number(*length) +
                               TRAD(QStringLiteral(" (chiffres ou .)")),
                           text);
        // Zeros go in front, at most 20 of them: "12.50" in a segment of 8 becomes "00012.50".
        text = QString(std::min<qsizetype>(*length - text.size(), 20), u'0') + text;
    }
    return {true, QString(), text};
}

}  // namespace

SegmentCheck checkSegment(const QString& type, const QString& length, const QString& decimals, const QString& entry) {
    const std::optional<int> len = numberOf(length);
    if (type == QLatin1String("C")) return checkText(len, entry);
    if (type == QLatin1String("N")) return checkNumber(len, decimals, entry);
    return {true, QString(), entry};
}

}  // namespace services
