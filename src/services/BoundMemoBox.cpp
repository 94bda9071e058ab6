/*
 * Keeps a text box of several lines in step with a record field. showField loads the text under
 * the showing_ flag, so that textChanged takes only later changes as edits, cuts them to
 * maxLength_ and marks them.
 */
#include "services/BoundMemoBox.h"

#include "platform/ui/GridCells.h"

#include <QSignalBlocker>
#include <QTextCursor>

namespace services {

BoundMemoBox::BoundMemoBox(QWidget* parent) : QPlainTextEdit(parent), BoundField(this) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_) return;
        keepWithinLength();
        setDataChanged(true);
    });
}

void BoundMemoBox::keepWithinLength() {
    const QString text = toPlainText();
    if (text.size() <= maxLength_) return;
    const int caret = std::min<int>(textCursor().position(), maxLength_);
    // Without the blocker, setPlainText would emit textChanged and enter this method again. It
    // also resets the caret, which is put back at its old place or at the new end.
    const QSignalBlocker quiet(this);
    setPlainText(text.left(maxLength_));
    QTextCursor cursor = textCursor();
    cursor.setPosition(caret);
    setTextCursor(cursor);
}

void BoundMemoBox::showField(const db::Value& value) {
    showing_ = true;
    setPlainText(value.isNull() ? QString() : value.toString());
    showing_ = false;
    setDataChanged(false);
}

bool BoundMemoBox::holdsEdit() const { return dataChanged() || toPlainText() != shown_; }

db::Value BoundMemoBox::editedValue(db::FieldType type) const {
    return ui::cells::toField(QVariant(toPlainText()), type);
}

}  // namespace services
