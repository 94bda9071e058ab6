// Serial numbers and the number formats that show them as dates.

#include "platform/sheet/ExcelDates.h"

#include <gtest/gtest.h>

using sheet::DateKind;

TEST(ExcelDates, serial_numbers_of_the_1900_system_both_ways) {
    struct Case {
        QDate date;
        QTime time;
        double serial;
    };
    const Case cases[] = {
        {QDate(1900, 1, 1), QTime(0, 0), 1},        // first day of the system
        {QDate(1900, 2, 28), QTime(0, 0), 59},      // last day before the 29 February that never was
        {QDate(1900, 3, 1), QTime(0, 0), 61},
        {QDate(2024, 3, 15), QTime(0, 0), 45366},
        {QDate(2024, 3, 15), QTime(18, 0), 45366.75},
        {QDate(2024, 2, 29), QTime(12, 0), 45351.5},
        {QDate(9999, 12, 31), QTime(0, 0), 2958465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(sheet::toSerial(c.date, c.time), c.serial);
        EXPECT_EQ(sheet::fromSerial(c.serial, DateKind::DateTime), QVariant(QDateTime(c.date, c.time)));
        EXPECT_EQ(sheet::fromSerial(c.serial, DateKind::Date), QVariant(c.date));
    }
    EXPECT_EQ(sheet::toSerial(QDate(1899, 12, 31)), std::nullopt);
    EXPECT_EQ(sheet::fromSerial(0.5, DateKind::Time), QVariant(QTime(12, 0)));
    EXPECT_EQ(sheet::fromSerial(45366.999999999, DateKind::DateTime), QVariant(QDateTime(QDate(2024, 3, 16), QTime(0, 0))));
    // A workbook counting from 1904 puts the same day four years and a day lower.
    EXPECT_EQ(sheet::fromSerial(45366 - 1462, DateKind::Date, true), QVariant(QDate(2024, 3, 15)));
    // Not a date: the number stays a number.
    EXPECT_EQ(sheet::fromSerial(12.5, DateKind::None), QVariant(12.5));
    EXPECT_EQ(sheet::fromSerial(-1, DateKind::Date), QVariant(-1.0));
}

TEST(ExcelDates, number_formats_tell_dates_from_numbers) {
    struct Case {
        const char* code;
        DateKind kind;
    };
    const Case cases[] = {
        {"General", DateKind::None},
        {"0.00", DateKind::None},
        {"#,##0.00\\ \"€\"", DateKind::None},
        {"0.00E+00", DateKind::None},
        {"[Red]0.00;[Blue]-0.00", DateKind::None},
        {"\"day\" 0", DateKind::None},  // quoted letters are text, not a date
        {"[h]:mm:ss", DateKind::Time},  // elapsed hours: still a time of day's units
        {"dd/mm/yyyy", DateKind::Date},
        {"[$-40C]d mmmm yyyy", DateKind::Date},
        {"mmm-yy", DateKind::Date},
        {"dd/mm/yyyy\\ hh:mm", DateKind::DateTime},
        {"yyyy-mm-dd hh:mm:ss;@", DateKind::DateTime},
        {"h:mm AM/PM", DateKind::Time},
        {"hh:mm:ss", DateKind::Time},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(sheet::dateKindOfFormatCode(QString::fromUtf8(c.code)), c.kind);
    }
    // The longest code a spreadsheet program writes, and one character more.
    const QString longest = QStringLiteral("dd/mm/yyyy") + QString(sheet::kLongestFormatCode - 10, QLatin1Char('0'));
    EXPECT_EQ(sheet::dateKindOfFormatCode(longest), DateKind::Date);
    EXPECT_EQ(sheet::dateKindOfFormatCode(longest + QLatin1Char('0')), DateKind::None);
    EXPECT_EQ(sheet::dateKindOfBuiltinFormat(0), DateKind::None);
    EXPECT_EQ(sheet::dateKindOfBuiltinFormat(4), DateKind::None);
    EXPECT_EQ(sheet::dateKindOfBuiltinFormat(14), DateKind::Date);
    EXPECT_EQ(sheet::dateKindOfBuiltinFormat(20), DateKind::Time);
    EXPECT_EQ(sheet::dateKindOfBuiltinFormat(22), DateKind::DateTime);
    EXPECT_EQ(sheet::dateKindOfBuiltinFormat(49), DateKind::None);  // "@": text
}
