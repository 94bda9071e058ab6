// Figures under every language setting Qt knows: what the program writes
// (amounts, quantities, report figures, grid cells, bound boxes) reads back
// to the same value with that setting's separators and digits; and one
// rounding for the windows and the reports.

#include "platform/db/Error.h"
#include "platform/os/Figures.h"
#include "platform/os/NumberSettings.h"
#include "platform/report/Program.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "services/Numbers.h"
#include "services/WindowSetup.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace services;
using db::Value;

namespace {

// The number settings of a language setting in place of the system's, for
// the life of the object.
struct LocaleSettings {
    explicit LocaleSettings(const QLocale& l) { os::overrideNumberSettings(os::numberSettingsOf(l)); }
    ~LocaleSettings() { os::overrideNumberSettings(std::nullopt); }
    LocaleSettings(const LocaleSettings&) = delete;
    LocaleSettings& operator=(const LocaleSettings&) = delete;
};

// Val_Num of a text; nothing when it refuses it.
std::optional<double> typed(const QString& text) {
    try {
        return Val_Num(text);
    } catch (const db::Error&) {
        return std::nullopt;
    }
}

// x to n decimals, halves away from zero (no value below lies on a half).
double rounded(double x, int n) {
    const double p = std::pow(10.0, n);
    return std::round(x * p) / p;
}

// The text with the digits 0 to 9 written as the setting's own digits.
QString inOwnDigits(const QString& text, const QLocale& l) {
    const uint zero = l.zeroDigit().toUcs4().value(0);
    QString out;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            const char32_t d = zero + (c.unicode() - '0');
            out += QString::fromUcs4(&d, 1);
        } else {
            out += c;
        }
    }
    return out;
}

std::string shown(const QString& s) { return s.toStdString(); }

}  // namespace

// Every locale: what each writer gives reads back to the value it shows.
TEST(LocaleFigures, what_the_program_writes_reads_back_under_every_language_setting) {
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 100);
    const double values[] = {0.0, 0.5, -0.5, 2.891, 1234.5, -1234.56, 1234567.891, -9876543.21, 1e9 + 0.25};

    // A window's grid with a decimal column, given its decimal mark as every window does on loading.
    ui::Form form(QStringLiteral("FGVALEUR"));
    auto* grid = new ui::Grid(&form);
    ui::setControlName(grid, QStringLiteral("SPR_Valeur"));
    grid->setMaxCols(1);
    grid->setMaxRows(1);
    grid->setRow(-1);
    grid->setCol(1);
    grid->setCellType(ui::CellType::Float);
    grid->setDecimals(2);
    ui::BoundTextBox box;

    std::map<std::string, std::pair<std::string, std::string>> failures;  // by kind: names, what fails
    int failing = 0;
    for (const QLocale& locale : locales) {
        const LocaleSettings settings(locale);
        Init_Decimales_Grilles(form);
        std::vector<std::string> wrong;
        const auto check = [&](const char* writer, const QString& text, std::optional<double> back, double expected) {
            if (!back || *back != expected) wrong.push_back(std::string(writer) + " '" + shown(text) + "'");
        };
        for (const double x : values) {
            Value v = x;
            const QString amount = Format_Montant(v);
            check("Format_Montant", amount, typed(amount), rounded(x, 2));
            Value again = amount;
            if (Format_Montant(again) != amount) wrong.push_back("Format_Montant again '" + shown(amount) + "'");
            // Typed with the decimal separator the key filter lets through, then shown as an amount.
            const QString typedAmount = os::fixedFigure(x, 2).replace(QLatin1Char('.'), decimalSeparators().front());
            Value typedValue = typedAmount;
            if (Format_Montant(typedValue) != amount)
                wrong.push_back("typed '" + shown(typedAmount) + "' shown '" + shown(Format_Montant(typedValue)) + "'");
            for (const int n : {0, 3}) {
                const QString quantity = Format_Qte(x, n).toString();
                check("Format_Qte", quantity, typed(quantity), rounded(x, n));
            }
            const QString printed = report::numberText(x, 2);
            check("numberText", printed, typed(printed), rounded(x, 2));
            grid->setValue(1, 1, x);
            const QString cell = grid->text(1, 1);
            grid->setText(1, 1, cell);  // typed back as shown
            const QVariant cellValue = grid->value(1, 1);
            check("grid cell", cell, cellValue.isValid() ? std::optional(cellValue.toDouble()) : std::nullopt,
                  rounded(x, 2));
            box.showField(x);
            const Value boxValue = box.editedValue(db::FieldType::Double);
            check("bound box", box.text(), boxValue.isNumeric() ? std::optional(boxValue.num()) : std::nullopt, x);
            // Typed with the setting's own digits, where it has some.
            if (locale.zeroDigit() != QLatin1String("0")) {
                const QString own = inOwnDigits(amount, locale);
                check("own digits", own, typed(own), rounded(x, 2));
            }
        }
        if (!wrong.empty()) {
            // Told once for each kind of setting: the settings that fail, what fails in the first.
            const std::string kind =
                shown(locale.decimalPoint() + u'|' + locale.groupSeparator() + u'|' + locale.zeroDigit());
            auto& [names, detail] = failures[kind];
            if (names.empty())
                for (size_t i = 0; i < wrong.size() && i < 4; ++i) detail += " " + wrong[i] + ";";
            names += (names.empty() ? "" : ",") + shown(locale.name());
            ++failing;
        }
    }
    std::string report;
    for (const auto& [kind, failure] : failures) report += failure.first + ":" + failure.second + "\n";
    EXPECT_EQ(failing, 0) << failing << " of " << locales.size() << " settings fail:\n" << report;
}

// The same value rounds alike in a window (quantities, amounts, grid cells)
// and in a printed report: from its shortest decimal reading, halves away
// from zero.
TEST(LocaleFigures, windows_and_reports_round_a_value_alike) {
    os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")});
    struct Case {
        double x;
        int n;
        const char* text;  // as a report prints it
    };
    const Case cases[] = {
        {0.285, 2, "0,29"},    {1.005, 2, "1,01"},   {-0.285, 2, "-0,29"},   {-1.005, 2, "-1,01"},
        {2.675, 2, "2,68"},    {0.125, 2, "0,13"},   {-0.125, 2, "-0,13"},   {2.5, 0, "3"},
        {-2.5, 0, "-3"},       {0.5, 0, "1"},        {-0.5, 0, "-1"},        {1234.565, 2, "1 234,57"},
        {-0.006, 2, "-0,01"},  {999.9995, 3, "1 000,000"}, {1.0005, 3, "1,001"}, {-8.345, 2, "-8,35"},
    };
    ui::Form form(QStringLiteral("FGVALEUR"));
    auto* grid = new ui::Grid(&form);
    ui::setControlName(grid, QStringLiteral("SPR_Valeur"));
    grid->setMaxCols(1);
    grid->setMaxRows(1);
    grid->setRow(-1);
    grid->setCol(1);
    grid->setCellType(ui::CellType::Float);
    Init_Decimales_Grilles(form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString expected = QString::fromUtf8(c.text);
        EXPECT_EQ(report::numberText(c.x, c.n), expected);
        // The windows: the quantity pattern (a blank after a minus sign), a grid cell with no grouping.
        QString quantity = Format_Qte(c.x, c.n).toString();
        if (quantity.startsWith(QLatin1String("- "))) quantity.remove(1, 1);
        EXPECT_EQ(quantity, expected);
        grid->setRow(-1);
        grid->setCol(1);
        grid->setDecimals(c.n);
        grid->setValue(1, 1, c.x);
        EXPECT_EQ(grid->text(1, 1), QString(expected).remove(QLatin1Char(' ')));
        if (c.n == 2) {
            Value v = c.x;
            EXPECT_EQ(Format_Montant(v), expected);
        }
    }
    os::overrideNumberSettings(std::nullopt);
}
