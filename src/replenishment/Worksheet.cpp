/*
 * Builds the boxes and buttons a derived worksheet asks for, ties the boxes to one row through a
 * data control, and carries that row through loading, typing, saving and cancelling. The boxes and
 * buttons must exist before loadSheet, which fills the first and uses Cmd_Quitter. formatting_ is
 * on while the program itself fills the boxes, and amounts are then rewritten as they change;
 * onActivate, save and cancel turn it off so that typing is left alone. The calculations belong to
 * the derived class, called through boxLeft, computeAll and takeResult.
 */
#include "replenishment/Worksheet.h"

#include "access/MDP.h"
#include "platform/db/Error.h"
#include "platform/db/Value.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/InputHelpers.h"
#include "services/Numbers.h"
#include "services/WindowSetup.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace replenishment {

namespace {

// Qt gives the main key and the keypad key different codes.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// The prefix brings the opening parenthesis that this closes: "Reposition (ERR. " with error 13
// gives "Reposition (ERR. 13): " and the description.
QString failure(const QString& prefix, const std::exception& e) {
    return prefix + QString::number(shell::errorNumber(e)) + QStringLiteral("): ") + shell::errorDescription(e);
}

}  // namespace

// Creates no box: the derived class adds its own afterwards with bound and shown.
Worksheet::Worksheet(const QString& name, const QString& table, const char* dataControl)
    : ui::Form(name), table_(table) {
    // Fixed border, no minimise, maximise or close box: Quitter closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Needs no size because it is never seen; it only links the boxes to the row.
    data_ = ui::placed(new ui::DataControl(this), dataControl, QRect(0, 0, 0, 0));
    data_->hide();
    // Kept in a member so that it outlives the constructor; onActivate or onUnload ends it.
    opening_ = std::make_unique<ui::Hourglass>();
}

// Defined here because the header only declares Hourglass, and unique_ptr needs the full type to
// delete it.
Worksheet::~Worksheet() = default;

// The order of the calls is the order of order_, so the first box made is the one that gets the
// focus after a save or a cancel.
ui::BoundTextBox* Worksheet::bound(const char* name, const char* field, Kind kind, const QRect& twips, int maxLength) {
    auto* box = ui::placed(new ui::BoundTextBox(this), name, twips);
    box->setAlignment(Qt::AlignRight);
    // A length of 0 leaves Qt's own limit in place.
    if (maxLength > 0) box->setMaxLength(maxLength);
    box->setDataField(QString::fromLatin1(field));
    box->setDataSource(data_);
    box->installEventFilter(this);
    order_.append(box);
    if (kind == Kind::Amount) {
        amounts_.insert(box);
        // While the row fills the boxes, amounts show as amounts.
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            // The test is made at each change, not at connection, so one connection serves both
            // filling and typing.
            if (formatting_) reformat(box);
        });
    }
    return box;
}

// Stays out of order_ and amounts_: the event filter, the number check before a save and the
// automatic formatting do not concern it, and the caller writes its text.
QLineEdit* Worksheet::shown(const char* name, const QRect& twips) {
    auto* box = ui::placed(new QLineEdit(this), name, twips);
    box->setAlignment(Qt::AlignRight);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void Worksheet::buttons(int left, int top) {
    Cmd_Update = ui::placed(new QPushButton(QStringLiteral("Enregistrer"), this), "Cmd_Update", QRect(left, top, 1500, 420));
    ui::setTag(Cmd_Update, QStringLiteral("Enregistrer"));
    Cmd_Annul = ui::placed(new QPushButton(QStringLiteral("Annuler"), this), "Cmd_Annul", QRect(left, top + 500, 1500, 420));
    ui::setTag(Cmd_Annul, QStringLiteral("Annuler"));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(left, top + 1000, 1500, 420));
    declareWriteCommand(Cmd_Update);
    connect(Cmd_Update, &QPushButton::clicked, this, [this] { save(); });
    connect(Cmd_Annul, &QPushButton::clicked, this, [this] { cancel(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { quit(); });
}

void Worksheet::frame(const QString& caption, const QRect& twips) {
    auto* box = new QGroupBox(caption, this);
    ui::setTwipsGeometry(box, twips);
    // The frame is a sibling of the boxes, not their parent; sent to the back, it does not cover
    // those created before it.
    box->lower();
}

void Worksheet::captionAt(const QString& text, const QRect& twips) {
    QLabel* label = ui::placedLabel(this, text, twips);
    label->setWordWrap(true);
}

void Worksheet::loadSheet(const QString& rightsKey) {
    try {
        shell::centreUnderMenu(*this);
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        accessctl::Droits_Champs(shell::DB_Stock, *this, rightsKey);
        // Comes after the rights are applied, so that a window without a close box can still be
        // left whatever they hid or disabled.
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        // Must be on before the refresh fills the boxes, and stays on until onActivate has
        // computed the results.
        formatting_ = true;
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
        data_->setRecordSource(table_);
        data_->refresh();
    } catch (const std::exception& e) {
        ui::MsgBox(failure(ownCaption() + QStringLiteral(" Load (Err. "), e), ui::vbOKOnly);
        // After a failed load no new row is tried.
        return;
    }
    newRowWhenEmpty(QStringLiteral("Reposition (ERR. "));
}

// Lets the calculations go on over an unreadable text without changing the box; zeroUnreadable
// does that at the save.
double Worksheet::num(const QLineEdit* box) {
    try {
        return services::Val_Num(box->text());
    } catch (const db::Error&) {
        return 0;  // pasted text that is no number
    }
}

QString Worksheet::amount(double value) {
    db::Value v(value);
    return services::Format_Montant(v);
}

void Worksheet::reformat(QLineEdit* box) {
    // Read as any box is read: a point or a comma, whatever the record showed.
    const QString text = amount(num(box));
    // setText emits textChanged, which leads back here while formatting_ is on. Writing only a
    // different text is what ends that loop.
    if (text != box->text()) box->setText(text);
}

QLineEdit* Worksheet::firstBox() const { return order_.isEmpty() ? nullptr : order_.front(); }

void Worksheet::newRowWhenEmpty(const QString& prefix) {
    // A read-only window shows the empty boxes without beginning a row.
    if (readOnly()) return;
    try {
        db::Recordset* rs = data_->recordset();
        // Both ends at once mean an empty table. The edit mode is tested so that a row already
        // begun is not begun again.
        if (rs && rs->eof() && rs->bof() && data_->editMode() != db::EditMode::Adding) data_->addNew();
    } catch (const std::exception& e) {
        ui::MsgBox(failure(prefix, e), ui::vbOKOnly);
    }
}

void Worksheet::onActivate() {
    // The whole sheet is worked out again each time it comes to the front;
    // the first time ends the filling of the boxes.
    computeAll();
    // Turned off after computeAll, so that the results it writes are formatted too.
    formatting_ = false;
    // From the second activation on there is nothing left to release, and the reset does nothing.
    opening_.reset();
}

void Worksheet::onUnload(bool& /*cancel*/) {
    // Covers a window closed before it was ever activated.
    opening_.reset();
    services::Liberer_Listes(*this);
}

bool Worksheet::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Boxes made by bound are handled here; other watched objects go straight to the base class.
    if (!box || !order_.contains(static_cast<ui::BoundTextBox*>(box))) return ui::Form::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        box->selectAll();
        break;
    case QEvent::FocusOut: {
        // Another window taking over (a message box) is no leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !box->isReadOnly())
            boxLeft(box);
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key)) {
            // The Enter is consumed and a Tab sent in its place, so leaving the box passes through
            // FocusOut like any other move.
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
        // Tab carries a character of its own and would otherwise be put to the numeric filter.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) break;
        const QString typed = key->text();
        // Keys without text, such as the arrows, pass through. A result of 0 from the filter drops
        // the key before the box sees it.
        if (typed.size() == 1 && typed.at(0).unicode() < 256 &&
            services::Filtre_Numerique(static_cast<short>(typed.at(0).unicode())) == 0)
            return true;
        break;
    }
    default:
        break;
    }
    return ui::Form::eventFilter(watched, event);
}

// Val_Num is called only to see whether it throws. In save formatting_ is already on, so the "0"
// put in an amount box is at once shown as an amount.
void Worksheet::zeroUnreadable() {
    for (ui::BoundTextBox* box : order_) {
        try {
            services::Val_Num(box->text());
        } catch (const db::Error&) {
            box->setText(QStringLiteral("0"));
        }
    }
}

void Worksheet::save() {
    if (readOnly()) return;
    {
        ui::Hourglass hourglass;
        formatting_ = true;
        // Has to come before updateRecord, so that the row receives a number and not the
        // unreadable text.
        zeroUnreadable();
        try {
            data_->updateRecord();
            data_->updateControls();
        } catch (const std::exception& e) {
            // Turned off on the failure path as well, otherwise the amounts would be rewritten
            // under the user's typing.
            formatting_ = false;
            ui::MsgBox(failure(saveName() + QStringLiteral(" (ERR. "), e), ui::vbOKOnly);
            return;
        }
        formatting_ = false;
    }
    // Reached only after a successful write, so the program-wide value never comes from a row that
    // failed to save.
    takeResult();
    if (QLineEdit* first = firstBox()) first->setFocus();
}

void Worksheet::cancel() {
    formatting_ = true;
    try {
        // The pending edit is dropped first, then the row is read again.
        data_->cancelUpdate();
        data_->refresh();
    } catch (const std::exception& e) {
        formatting_ = false;
        ui::MsgBox(failure(cancelName() + QStringLiteral(" (ERR. "), e), ui::vbOKOnly);
        return;
    }
    // If the table is still empty after the refresh, the cancelled new row is replaced by a fresh
    // one.
    newRowWhenEmpty(QStringLiteral("Reposition (ERR. "));
    // Runs before formatting_ goes off, so the recomputed amounts are formatted as after a load.
    if (cancelRecomputes()) computeAll();
    formatting_ = false;
    if (QLineEdit* first = firstBox()) first->setFocus();
}

void Worksheet::quit() {
    // Closing neither saves nor asks: edits not saved are dropped.
    unload();
}

}  // namespace replenishment
