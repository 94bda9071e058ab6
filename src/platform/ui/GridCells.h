#pragma once
// Cells of the grid: their types, their formats and how a cell's content is
// shown as text and read back from text.
//
// A format attribute (cell type, decimals, lock, colour, font ...) can be set
// for the whole sheet, a column, a row or one cell; each setting remembers
// when it was made, and a cell takes, attribute by attribute, the most recent
// setting among those that cover it. Setting a column after some of its cells
// were set therefore applies to all of them, as the grid's users expect.

#include "platform/db/Schema.h"
#include "platform/db/Value.h"

#include <QChar>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <span>

namespace ui {

// The cell types, with the codes that the list operations tell apart.
enum class CellType : int {
    Date = 0,
    Edit = 1,       // text, at most maxLength characters typed
    Float = 2,      // decimal number with a number of decimals and bounds
    Integer = 3,
    StaticText = 5, // shown, never typed in
    CheckBox = 10,
    Number = 13,    // decimal number, as Float
};

bool isNumeric(CellType type);

// One format attribute as set at one scope; seq 0 means not set there.
template <class T>
struct Setting {
    T value{};
    std::uint64_t seq = 0;
    bool isSet() const { return seq != 0; }
};

std::uint64_t nextSettingSeq();

template <class T>
void assign(Setting<T>& s, const T& v) {
    s.value = v;
    s.seq = nextSettingSeq();
}

// The attributes of one scope.
struct CellFormat {
    Setting<CellType> type;
    Setting<int> maxLength;     // text cells: most characters the user can type; 0 = no limit
    Setting<int> decimals;      // decimal number cells
    Setting<double> min;
    Setting<double> max;
    Setting<QChar> decimalChar;
    Setting<QString> dateFormat;  // Qt date format of date cells
    Setting<bool> lock;
    Setting<QColor> backColor;
    Setting<QColor> foreColor;
    Setting<QString> fontName;
    Setting<double> fontSize;
    Setting<bool> fontBold;
    Setting<bool> fontItalic;
    Setting<bool> fontUnderline;

    // Takes each attribute of `other` that was set more recently than this one's.
    void overlay(const CellFormat& other);
};

// What a cell ends up with once every scope is taken into account.
struct EffectiveFormat {
    CellType type = CellType::Edit;
    int maxLength = 0;
    int decimals = 2;
    double min = -1e15;
    double max = 1e15;
    QChar decimalChar = QLatin1Char('.');
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    bool lock = false;
    QColor backColor;  // invalid: the grid's own colours
    QColor foreColor;
    QString fontName;  // empty: the grid's font
    double fontSize = 0;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;

    static EffectiveFormat from(const CellFormat& merged);
    // The same for the scopes that cover a cell, widest first, without
    // merging them: each attribute from the most recent scope that set it.
    static EffectiveFormat from(std::span<const CellFormat* const> scopes);
    QFont font(const QFont& base) const;
};

// A cell's content: an invalid QVariant when empty, else a QString, a double,
// a QDate, a QDateTime or a bool.
namespace cells {

// The text the cell shows.
QString display(const QVariant& data, const EffectiveFormat& f);

// The value read from a text, for a cell of that format; nullopt when the
// text cannot be such a value (a number cell given letters, a bad date).
// An empty text gives an empty cell.
std::optional<QVariant> parse(const QString& text, const EffectiveFormat& f);

// The value as the program reads it without formatting: numbers as doubles
// (empty: invalid), dates as QDate, check boxes as 0 or 1, text as QString.
QVariant plainValue(const QVariant& data, const EffectiveFormat& f);

// A number out of the cell's bounds, or text longer than its maximum.
bool withinBounds(const QVariant& data, const EffectiveFormat& f);

// A record's field value as cell content, and back (Null for an empty cell).
QVariant fromField(const db::Value& v);
db::Value toField(const QVariant& data, db::FieldType type);

bool isChecked(const QVariant& data);

}  // namespace cells

}  // namespace ui
