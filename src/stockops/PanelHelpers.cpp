/*
 * Builds the small widgets of the stock panels, reads back what the user typed or chose, and
 * reloads the card. Positions and sizes come in twips and go through setTwipsGeometry. Combos
 * filled here keep the code as item data, which comboCode later reads instead of the displayed
 * text.
 */
#include "stockops/PanelHelpers.h"

#include "platform/db/Database.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Twips.h"
#include "services/Numbers.h"
#include "shell/Globals.h"

#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>

namespace stockops {

namespace {
// In twips; boxes take it whole and labels derive their height from it, so both stay aligned on a
// row.
constexpr int kRowHeight = 315;
}

std::optional<double> typedNumber(const QString& text) {
    try {
        return services::Val_Num(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QLabel* panelLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    if (name) ui::setControlName(l, QString::fromLatin1(name));
    // For top 100 the box spans 100 to 415 and its label 120 to 405, which centres the text
    // closely on the box.
    ui::setTwipsGeometry(l, QRect(left, top + 20, width, kRowHeight - 30));
    return l;
}

QLineEdit* panelBox(QWidget* parent, const char* name, int left, int top, int width) {
    auto* e = new QLineEdit(parent);
    ui::setControlName(e, QString::fromLatin1(name));
    ui::setTwipsGeometry(e, QRect(left, top, width, kRowHeight));
    return e;
}

QPushButton* panelButton(QWidget* parent, const char* name, const QString& text, const QString& toolTip, int left,
                         int top, int width) {
    auto* b = new QPushButton(text, parent);
    ui::setControlName(b, QString::fromLatin1(name));
    b->setToolTip(toolTip);
    ui::setTwipsGeometry(b, QRect(left, top, width, 360));
    return b;
}

void fillCodeCombo(QComboBox& combo, const QString& sql) {
    combo.clear();
    for (const auto& row : shell::DB_Stock.rows(sql)) {
        const QString code = row.at(0).str();
        const QString label = row.size() > 1 ? row.at(1).str() : QString();
        combo.addItem(label.isEmpty() ? code : code + QStringLiteral("  ") + label, code);
    }
    // Qt selects the first item added to an empty combo; without this reset comboCode would return
    // a code nobody chose.
    combo.setCurrentIndex(-1);
    combo.view()->setMinimumWidth(combo.view()->sizeHintForColumn(0) + 30);  // the labels whole in the list
}

QString comboCode(const QComboBox& combo) {
    return combo.currentIndex() < 0 ? QString() : combo.currentData().toString();
}

bool leavesWindow(const QEvent* focusOut) {
    // The cast is unchecked, so callers must pass a focus event.
    const auto reason = static_cast<const QFocusEvent*>(focusOut)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

QString plainNumber(double value) {
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3.
    QString text = QString::number(value, 'g', 15);
    if (services::Virgule_Decimale()) text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

void relireArticle(article::FARTI0& card) {
    db::Recordset* rs = card.data()->recordset();
    try {
        // Setting the record set's own bookmark again makes the card re-read that row; a db::Error
        // here falls back to the full refresh.
        if (rs && rs->hasCurrent()) card.data()->setBookmark(rs->bookmark());
    } catch (const db::Error&) {
        card.CMD_REFRESH_Click();
        return;
    }
    card.Init_Detail_Fiche();
}

QString shortDate(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace stockops
