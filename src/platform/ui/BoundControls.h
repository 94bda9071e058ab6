#pragma once
// Text boxes, check boxes and combos bound to a field of a data control's
// current record. Each shows the field when the data control moves, sets its
// DataChanged mark when the user alters it (cleared when a record is shown),
// and gives the data control its edited value when the record is written.
// A text or a state changed by code since the record was shown is written
// too, so that nothing put into a bound control is lost; setting DataChanged
// to false takes what the control holds as unchanged. In a read-only window
// (Form.h) the window locks or disables them, and their data control writes
// nothing.
//
// The DataField and DataChanged marks are also Qt properties of the controls
// (and ChangeMade of the grid), which the walks over a window's controls read
// through dataFieldOf() and dataChangedOf().

#include "DataControl.h"
#include "FocusLook.h"

#include "platform/db/Schema.h"
#include "platform/db/Value.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

namespace ui {

// What a control bound to a field has in common.
class BoundField {
public:
    explicit BoundField(QWidget* control) : control_(control) {}
    virtual ~BoundField();
    BoundField(const BoundField&) = delete;
    BoundField& operator=(const BoundField&) = delete;

    DataControl* dataSource() const { return source_; }
    void setDataSource(DataControl* source);  // shows its current record at once
    QString dataField() const { return field_; }
    void setDataField(const QString& field);
    bool dataChanged() const { return changed_; }
    void setDataChanged(bool changed) {
        changed_ = changed;
        if (!changed) takeAsShown();
    }

    QWidget* control() const { return control_; }
    // Whether its window is read-only and neither the control nor its data
    // control works on local tables: the control then takes no edit.
    bool writesRefused() const;

    // Used by the data control.
    virtual void showField(const db::Value& value) = 0;  // also clears DataChanged
    virtual bool holdsEdit() const = 0;                   // altered since shown, by the user or by code
    virtual db::Value editedValue(db::FieldType type) const = 0;
    void sourceGone() { source_ = nullptr; }

protected:
    virtual void takeAsShown() = 0;  // what the control holds now counts as what was shown

private:
    QWidget* control_;
    QPointer<DataControl> source_;
    QString field_;
    bool changed_ = false;
};

// A field as text. Numbers show the decimal symbol of the user's number
// settings (os::userNumberSettings), dates dd/mm/yyyy; what the user types is
// read back the same way (a comma, a point or that symbol for decimals).
class BoundTextBox : public QLineEdit, public BoundField {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit BoundTextBox(QWidget* parent = nullptr);

    void showField(const db::Value& value) override;
    bool holdsEdit() const override;
    db::Value editedValue(db::FieldType type) const override;

protected:
    void takeAsShown() override { shown_ = text(); }

private:
    QString shown_;
};

// A Yes/No field (any non-zero number counts as Yes; Null as No).
class BoundCheckBox : public QCheckBox, public BoundField {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit BoundCheckBox(QWidget* parent = nullptr);

    void showField(const db::Value& value) override;
    bool holdsEdit() const override;
    db::Value editedValue(db::FieldType type) const override;

protected:
    void takeAsShown() override { shown_ = isChecked(); }

private:
    bool shown_ = false;
};

// A combo whose choice is a field's value. Its list holds items added by
// code, or the records of a second data control (the row source): the list
// shows the list field (and, when listColumns names several fields, those
// columns side by side in the drop-down), and the value written to the data
// field is the chosen record's bound column (the list field when none is
// named): the combo's bound text. A value that no item holds shows as typed
// text in an editable combo, and as no choice in a choice-only one.
class BoundComboBox : public QComboBox, public BoundField {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit BoundComboBox(QWidget* parent = nullptr);

    // The list from a data control, re-read each time it is refreshed;
    // nullptr empties the list and unbinds it.
    void setRowSource(DataControl* rowSource);
    DataControl* rowSource() const { return rowSource_; }
    void setListField(const QString& field);
    QString listField() const { return listField_; }
    void setBoundColumn(const QString& field);
    QString boundColumn() const { return boundColumn_.isEmpty() ? listField_ : boundColumn_; }
    // The fields shown in the drop-down, in order; the list field when empty.
    void setListColumns(const QStringList& fields);
    QStringList listColumns() const;

    // The bound column of the chosen item, or the typed text when no item is
    // chosen; setting it chooses the item that holds it.
    QString boundText() const;
    void setBoundText(const QString& value);
    // The value of another shown column for the chosen item ("" when none).
    QString columnText(const QString& field) const;

    // Re-reads the list from the row source.
    void reloadList();

    void showField(const db::Value& value) override;
    bool holdsEdit() const override;
    db::Value editedValue(db::FieldType type) const override;

protected:
    void takeAsShown() override { shown_ = boundText(); }
    // A focus that comes and goes before the box is painted repaints it (and
    // the parent showing through it) only when it then shows otherwise (FocusLook.h).
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int listColumn() const;
    int findBound(const QString& value) const;

    QPointer<DataControl> rowSource_;
    QMetaObject::Connection rowSourceLink_;
    QString listField_;
    QString boundColumn_;
    QStringList listColumns_;
    QString value_;  // the value last shown or set, chosen again when the list is read again
    QString shown_;  // the bound text as it was shown
    FocusLook focusLook_;
};

// The marks of any control: its data field ("" when it is not bound), its
// DataChanged mark, and a grid's ChangeMade.
QString dataFieldOf(const QObject* control);
bool dataChangedOf(const QObject* control);
void setDataChangedOf(QObject* control, bool changed);

}  // namespace ui
