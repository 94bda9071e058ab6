#pragma once
// A text box of several lines bound to a text field of a data control's
// current record, as the one-line bound text box is: it shows the field when
// the data control moves, sets DataChanged when its text changes (by the user
// or by code), and gives its text back when the record is written. It holds
// at most maxLength characters.

#include "platform/ui/BoundControls.h"

#include <QPlainTextEdit>

namespace services {

class BoundMemoBox : public QPlainTextEdit, public ui::BoundField {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit BoundMemoBox(QWidget* parent = nullptr);

    int maxLength() const { return maxLength_; }
    void setMaxLength(int characters) { maxLength_ = characters; }

    void showField(const db::Value& value) override;
    bool holdsEdit() const override;
    db::Value editedValue(db::FieldType type) const override;

protected:
    void takeAsShown() override { shown_ = toPlainText(); }

private:
    void keepWithinLength();

    int maxLength_ = 32767;
    bool showing_ = false;
    QString shown_;
};

}  // namespace services
