#include "BoundControls.h"

#include "DataControl.h"
#include "Form.h"
#include "GridCells.h"

#include "platform/os/NumberSettings.h"

#include <QHeaderView>
#include <QMetaProperty>
#include <QPaintEvent>
#include <QStandardItemModel>
#include <QRegularExpression>
#include <QTableView>
#include <array>
#include <limits>

namespace ui {

namespace {

// A field's value as a bound control shows it, with the decimal symbol of
// the user's number settings, as every other figure of the program.
QString fieldText(const db::Value& value) {
    EffectiveFormat f;
    const QString& symbol = os::userNumberSettings().decimalSymbol;
    if (!symbol.isEmpty() && !symbol.front().isSpace()) f.decimalChar = symbol.front();
    return cells::display(cells::fromField(value), f);
}

constexpr int BoundRole = Qt::UserRole + 1;

}  // namespace

// ---- BoundField -----------------------------------------------------------------

BoundField::~BoundField() {
    if (source_) source_->detach(this);
}

void BoundField::setDataSource(DataControl* source) {
    if (source_ == source) return;
    if (source_) source_->detach(this);
    source_ = source;
    if (source_) source_->attach(this);
}

bool BoundField::writesRefused() const {
    return ui::writesRefused(control_) && (!source_ || ui::writesRefused(source_.data()));
}

void BoundField::setDataField(const QString& field) {
    field_ = field;
    if (source_) source_->attach(this);
}

// ---- BoundTextBox -----------------------------------------------------------------

BoundTextBox::BoundTextBox(QWidget* parent) : QLineEdit(parent), BoundField(this) {
    connect(this, &QLineEdit::textEdited, this, [this] { setDataChanged(true); });
}

void BoundTextBox::showField(const db::Value& value) {
    // A box that already shows the text, untouched since it was shown (no
    // edit, selection or undo step; the cursor at the end, where setText
    // puts it), is left as it is: setting the same text again would only
    // lay it out again.
    const QString shown = fieldText(value);
    const bool same = shown == text() && shown == shown_ && !dataChanged() && !isModified() && !hasSelectedText() &&
                      cursorPosition() == int(shown.size()) && !isUndoAvailable() && !isRedoAvailable();
    if (!same) setText(shown);
    setDataChanged(false);
}

bool BoundTextBox::holdsEdit() const { return dataChanged() || text() != shown_; }

db::Value BoundTextBox::editedValue(db::FieldType type) const { return cells::toField(QVariant(text()), type); }

// ---- BoundCheckBox ----------------------------------------------------------------

BoundCheckBox::BoundCheckBox(QWidget* parent) : QCheckBox(parent), BoundField(this) {
    connect(this, &QCheckBox::clicked, this, [this] { setDataChanged(true); });
}

void BoundCheckBox::showField(const db::Value& value) {
    setChecked(cells::isChecked(cells::fromField(value)));
    setDataChanged(false);
}

bool BoundCheckBox::holdsEdit() const { return dataChanged() || isChecked() != shown_; }

db::Value BoundCheckBox::editedValue(db::FieldType type) const {
    if (type == db::FieldType::Text || type == db::FieldType::Memo) return db::Value(isChecked() ? "1" : "0");
    return db::Value(isChecked());
}

// ---- BoundComboBox ----------------------------------------------------------------

BoundComboBox::BoundComboBox(QWidget* parent)
    : QComboBox(parent), BoundField(this), focusLook_(this, [this] { return hasFocus(); }, [this] { update(); }) {
    connect(this, &QComboBox::activated, this, [this] { setDataChanged(true); });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        // Only typing counts as the user's change; choosing sets it through activated.
        if (lineEdit() && lineEdit()->hasFocus() && lineEdit()->isModified()) setDataChanged(true);
    });
}

// A choice-only box repaints itself for nothing else on a focus change (an
// editable one hands the change to its line edit too: the combo box's own).
void BoundComboBox::focusInEvent(QFocusEvent* event) {
    if (isEditable())
        QComboBox::focusInEvent(event);
    else
        focusLook_.changed();
}

void BoundComboBox::focusOutEvent(QFocusEvent* event) {
    if (isEditable())
        QComboBox::focusOutEvent(event);
    else
        focusLook_.changed();
}

void BoundComboBox::paintEvent(QPaintEvent* event) {
    focusLook_.beforePaint();
    // Painted whole: it shows the focus as it is now.
    if (event->region().rectCount() == 1 && event->rect().contains(rect())) focusLook_.taken();
    QComboBox::paintEvent(event);
}

void BoundComboBox::setRowSource(DataControl* rowSource) {
    if (rowSourceLink_) disconnect(rowSourceLink_);
    rowSource_ = rowSource;
    if (rowSource_) rowSourceLink_ = connect(rowSource_, &DataControl::refreshed, this, &BoundComboBox::reloadList);
    reloadList();
}

void BoundComboBox::setListField(const QString& field) {
    listField_ = field;
    reloadList();
}

void BoundComboBox::setBoundColumn(const QString& field) {
    boundColumn_ = field;
    reloadList();
}

void BoundComboBox::setListColumns(const QStringList& fields) {
    listColumns_ = fields;
    reloadList();
}

QStringList BoundComboBox::listColumns() const {
    QStringList shown = listColumns_;
    if (!listField_.isEmpty() && !shown.contains(listField_, Qt::CaseInsensitive)) shown.prepend(listField_);
    return shown;
}

int BoundComboBox::listColumn() const {
    const QStringList shown = listColumns();
    const int i = int(shown.indexOf(QRegularExpression(QRegularExpression::escape(listField_),
                                                       QRegularExpression::CaseInsensitiveOption)));
    return i < 0 ? 0 : i;
}

void BoundComboBox::reloadList() {
    if (!rowSource_) {
        if (listField_.isEmpty()) return;  // a list filled by code
        const QString kept = boundText();
        clear();
        setEditText(kept);
        return;
    }
    if (listField_.isEmpty()) return;
    // The user's choice stays; otherwise the value shown, which the list may only now hold.
    const QString kept = dataChanged() ? boundText() : value_;
    const QStringList shown = listColumns();
    QStringList fields = shown;
    fields.append(boundColumn());
    const auto records = rowSource_->readRecords({}, std::numeric_limits<int>::max(), fields, nullptr);

    auto* model = new QStandardItemModel(int(records.size()), int(shown.size()), this);
    for (int r = 0; r < int(records.size()); ++r) {
        for (int c = 0; c < int(shown.size()); ++c) {
            auto* item = new QStandardItem(fieldText(records[r].values[c]));
            item->setEditable(false);
            model->setItem(r, c, item);
        }
        model->item(r, 0)->setData(fieldText(records[r].values.back()), BoundRole);
    }
    // The combo deletes the model and the view it owned before.
    const bool blocked = blockSignals(true);
    if (shown.size() > 1) {
        auto* table = new QTableView(this);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setShowGrid(false);
        setView(table);
        setModel(model);
        table->resizeColumnsToContents();
        int width = 0;
        for (int c = 0; c < int(shown.size()); ++c) width += table->columnWidth(c);
        table->setMinimumWidth(width + 24);
    } else {
        setModel(model);
    }
    setModelColumn(listColumn());
    setBoundText(kept);
    if (!dataChanged()) shown_ = boundText();
    blockSignals(blocked);
}

int BoundComboBox::findBound(const QString& value) const {
    const auto* m = model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QVariant bound = m->index(r, 0).data(BoundRole);
        const QString key = bound.isValid() ? bound.toString() : m->index(r, modelColumn()).data().toString();
        if (key == value) return r;
    }
    return -1;
}

QString BoundComboBox::boundText() const {
    const int i = currentIndex();
    if (i >= 0) {
        const QVariant bound = model()->index(i, 0).data(BoundRole);
        if (bound.isValid()) return bound.toString();
        return itemText(i);
    }
    return isEditable() ? currentText() : QString();
}

void BoundComboBox::setBoundText(const QString& value) {
    value_ = value;
    const int i = value.isEmpty() ? -1 : findBound(value);
    setCurrentIndex(i);
    if (i < 0 && isEditable()) setEditText(value);
}

QString BoundComboBox::columnText(const QString& field) const {
    const int i = currentIndex();
    const int c = int(listColumns().indexOf(QRegularExpression(QRegularExpression::escape(field),
                                                               QRegularExpression::CaseInsensitiveOption)));
    if (i < 0 || c < 0) return {};
    return model()->index(i, c).data().toString();
}

void BoundComboBox::showField(const db::Value& value) {
    const bool blocked = blockSignals(true);
    setBoundText(fieldText(value));
    blockSignals(blocked);
    setDataChanged(false);
}

bool BoundComboBox::holdsEdit() const { return dataChanged() || boundText() != shown_; }

db::Value BoundComboBox::editedValue(db::FieldType type) const { return cells::toField(QVariant(boundText()), type); }

// ---- Marks of any control ------------------------------------------------------------

namespace {

enum Mark { DataFieldMark, DataChangedMark, ChangeMadeMark, MarkCount };
constexpr const char* MarkNames[MarkCount] = {"DataField", "DataChanged", "ChangeMade"};

// A mark as QObject::property reads it: the property its class declares, or
// else a dynamic property. The marks are read on every control of a window
// at each move of its records, so where a class declares them is looked up
// once per class rather than by name at each read.
QVariant markOf(const QObject* control, Mark mark) {
    static QHash<const QMetaObject*, std::array<int, MarkCount>> declared;
    const QMetaObject* meta = control->metaObject();
    auto it = declared.constFind(meta);
    if (it == declared.constEnd()) {
        std::array<int, MarkCount> indexes{};
        for (int m = 0; m < MarkCount; ++m) indexes[m] = meta->indexOfProperty(MarkNames[m]);
        it = declared.insert(meta, indexes);
    }
    if (const int index = (*it)[mark]; index >= 0) return meta->property(index).read(control);
    if (!control->dynamicPropertyNames().contains(MarkNames[mark])) return {};
    return control->property(MarkNames[mark]);
}

}  // namespace

QString dataFieldOf(const QObject* control) { return markOf(control, DataFieldMark).toString(); }

bool dataChangedOf(const QObject* control) {
    const QVariant changeMade = markOf(control, ChangeMadeMark);
    if (changeMade.isValid()) return changeMade.toBool();
    return markOf(control, DataChangedMark).toBool();
}

void setDataChangedOf(QObject* control, bool changed) {
    if (control->property("ChangeMade").isValid())
        control->setProperty("ChangeMade", changed);
    else
        control->setProperty("DataChanged", changed);
}

}  // namespace ui
