/*
 * Builds an article code from the segments defined for its family, one row for each segment.
 * Code_Compose carries data both ways: onLoad reads the family from it, and accept replaces it
 * with the family followed by the composed suffix. Leaving by Esc or the close button does not
 * touch it. Between the two, loadSegments sets up the rows from TFAM_DETAIL, Enter checks an entry
 * through confirmEntry, and the loss of focus makes Composer_Code rebuild the suffix. Hidden boxes
 * beside each row keep the segment's type, length and decimals for that check.
 */
#include "services/FCOMPART.h"

#include "services/CodeSegments.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ProgramHooks.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace services {

// It must hold the family before the form loads. After a cancelled dialog it still holds only that
// family.
QString Code_Compose;

namespace {

QLineEdit* hiddenBox(QWidget* parent, const char* name, int index) {
    auto* box = new QLineEdit(parent);
    ui::setControlName(box, QString::fromLatin1(name), index);
    box->hide();
    return box;
}

// Only for FocusIn and FocusOut events, as the cast is unchecked. Without this test, a message box
// that takes the keyboard and gives it back would count as leaving and entering a row.
bool movedInside(const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// Both are in twips, 1440 to the inch. Row 2, for example, starts at 900 + 2 * 390 = 1680.
constexpr int kRowTop = 900;
constexpr int kRowHeight = 390;

}  // namespace

FCOMPART::FCOMPART() : ui::Form(QStringLiteral("FCOMPART")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Composition du code article"));
    resizeTwips(7200, kRowTop + kRows * kRowHeight + 1500);

    CTL_CODFAM = new QLabel(QStringLiteral("Code article"), this);
    ui::setControlName(CTL_CODFAM, QStringLiteral("CTL_CODFAM"));
    ui::setTwipsGeometry(CTL_CODFAM, QRect(240, 240, 1800, 315));
    CTX_CODFAM = new QLineEdit(this);
    ui::setControlName(CTX_CODFAM, QStringLiteral("CTX_CODFAM"));
    ui::setTwipsGeometry(CTX_CODFAM, QRect(2160, 240, 1500, 315));
    CTX_CODFAM->setReadOnly(true);
    // The family is fixed for the whole dialog, so its box is kept out of the Tab order and cannot
    // be clicked into.
    CTX_CODFAM->setFocusPolicy(Qt::NoFocus);

    for (int i = 0; i < kRows; ++i) {
        const int top = kRowTop + i * kRowHeight;
        CTL_ARG[i] = new QLabel(this);
        ui::setControlName(CTL_ARG[i], QStringLiteral("CTL_ARG"), i);
        ui::setTwipsGeometry(CTL_ARG[i], QRect(240, top, 3600, 315));
        CTL_ARG[i]->hide();
        CTX_ARG[i] = new QLineEdit(this);
        ui::setControlName(CTX_ARG[i], QStringLiteral("CTX_ARG"), i);
        ui::setTwipsGeometry(CTX_ARG[i], QRect(3960, top, 2880, 315));
        CTX_ARG[i]->hide();
        CTX_ARG[i]->installEventFilter(this);
        // Fires for text set by code as well as for typing, which is why onLoad resets the flags
        // once the rows are filled.
        connect(CTX_ARG[i], &QLineEdit::textChanged, this, [this, i] { changed_[i] = true; });
        CTX_TYPE[i] = hiddenBox(this, "CTX_TYPE", i);
        CTX_LONG[i] = hiddenBox(this, "CTX_LONG", i);
        CTX_NBRDEC[i] = hiddenBox(this, "CTX_NBRDEC", i);
    }

    // With ten rows this is 900 + 3900 + 120 = 4920, just below the last row and well inside the
    // height of 6300 set above.
    const int bottom = kRowTop + kRows * kRowHeight + 120;
    CTX_SUITE_CODE = new QLineEdit(this);
    ui::setControlName(CTX_SUITE_CODE, QStringLiteral("CTX_SUITE_CODE"));
    ui::setTwipsGeometry(CTX_SUITE_CODE, QRect(3960, 240, 2880, 315));
    CTX_SUITE_CODE->installEventFilter(this);

    Cmd_OK = new QPushButton(QStringLiteral("OK"), this);
    ui::setControlName(Cmd_OK, QStringLiteral("Cmd_OK"));
    ui::setTwipsGeometry(Cmd_OK, QRect(1200, bottom, 1500, 420));
    Cmd_Annuler = new QPushButton(QStringLiteral("Effacer"), this);
    ui::setControlName(Cmd_Annuler, QStringLiteral("Cmd_Annuler"));
    ui::setTwipsGeometry(Cmd_Annuler, QRect(2850, bottom, 1500, 420));
    Cmd_Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    ui::setControlName(Cmd_Fermer, QStringLiteral("Cmd_Fermer"));
    ui::setTwipsGeometry(Cmd_Fermer, QRect(4500, bottom, 1500, 420));
    // The buttons and the suffix box belong to no row, so rowOf gives -1 for them and the filter
    // acts only on Esc.
    for (QPushButton* b : {Cmd_OK, Cmd_Annuler, Cmd_Fermer}) b->installEventFilter(this);

    connect(Cmd_OK, &QPushButton::clicked, this, [this] { accept(); });
    connect(Cmd_Annuler, &QPushButton::clicked, this, [this] { clearEntries(); });
    // Goes through the same Esc handling as the keyboard, so there is a single way to leave
    // without a result.
    connect(Cmd_Fermer, &QPushButton::clicked, this, [] { shell::Envoi_Touches(QStringLiteral("{ESC}")); });
}

void FCOMPART::onLoad() {
    shell::centreUnderMenu(*this);
    // Comes before the read, so a family without a definition or a database error cannot leave the
    // rows of an earlier opening on screen.
    clearRows();
    try {
        loadSegments();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Proc. FCOMPART/form_load : ") + e.description() + QStringLiteral(" (") +
                       QString::number(e.number()) + QStringLiteral(")"),
                   ui::vbOKOnly);
    }
    // Must follow loadSegments: filling the constants has set their flags, and only later changes
    // should cause the suffix to be rebuilt.
    changed_.fill(false);
}

void FCOMPART::loadSegments() {
    shell::runStockTablesOpener();
    const QString family = Code_Compose;
    auto rs = shell::DB_Stock.openRecordset(QStringLiteral("TFAM_DETAIL"), db::RecordsetType::Table);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    // Finds the first segment numbered 1 or higher. If the family has none, ">=" can stop on the
    // next family's row, so a match alone proves nothing and ownRow has to confirm it.
    rs->seek(QStringLiteral(">="), {family, 1});
    db::idleFreeLocks();
    // The table's key compares codes without regard to case; the family must be the same exactly.
    auto ownRow = [&] { return !rs->eof() && rs->value(QStringLiteral("TFAM_DETAIL_CODE")).str() == family; };
    if (rs->noMatch() || !ownRow()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("La définition du code article n'a pas été saisie pour la famille ")) +
                       family,
                   ui::vbOKOnly);
        return;
    }

    CTX_CODFAM->setText(family);
    bool onlyConstants = true;
    QString constants;
    // The window has ten rows: further segments of the family are not shown.
    for (int i = 0; i < kRows && ownRow(); ++i, rs->moveNext()) {
        const QString type = rs->value(QStringLiteral("TFAM_DETAIL_TYPE")).str();
        const QString title = rs->value(QStringLiteral("TFAM_DETAIL_TITRE")).str();
        const db::Value decimals = rs->value(QStringLiteral("TFAM_DETAIL_NBRDEC"));
        CTX_ARG[i]->show();
        CTX_TYPE[i]->setText(type);
        CTX_LONG[i]->setText(rs->value(QStringLiteral("TFAM_DETAIL_LONG")).str());
        CTX_NBRDEC[i]->setText(decimals.isNull() ? QString() : decimals.str());
        // Type "K" is a constant: its title is the text itself, so it goes into the entry box,
        // locked, and not into the label.
        if (type == QLatin1String("K")) {
            CTX_ARG[i]->setText(title);
            CTX_ARG[i]->setReadOnly(true);
            // Click focus takes the box out of the Tab order. A click can still reach it, and
            // eventFilter then moves the focus on.
            CTX_ARG[i]->setFocusPolicy(Qt::ClickFocus);
            CTL_ARG[i]->clear();
            constants += title.trimmed();
        } else {
            CTL_ARG[i]->setText(title);
            CTL_ARG[i]->show();
            onlyConstants = false;
        }
    }
    // With nothing to type, no entry would ever trigger Composer_Code, so the suffix is set here.
    // The constants "AB " and "-01" give "AB-01".
    if (onlyConstants) CTX_SUITE_CODE->setText(constants);
    shell::Traduire_Feuille(*this);
}

// Every opening starts from an empty window: no family, no segment row.
void FCOMPART::clearRows() {
    CTX_CODFAM->clear();
    CTX_SUITE_CODE->clear();
    for (int i = 0; i < kRows; ++i) {
        CTL_ARG[i]->clear();
        CTL_ARG[i]->hide();
        CTX_ARG[i]->clear();
        // Undoes what a constant did to this row, since the same row may be an ordinary entry for
        // the next family.
        CTX_ARG[i]->setReadOnly(false);
        CTX_ARG[i]->setFocusPolicy(Qt::StrongFocus);
        CTX_ARG[i]->hide();
        for (QLineEdit* box : {CTX_TYPE[i], CTX_LONG[i], CTX_NBRDEC[i]}) box->clear();
    }
}

bool FCOMPART::isConstant(int row) const { return CTX_TYPE[row]->text() == QLatin1String("K"); }

int FCOMPART::rowOf(const QObject* box) const {
    for (int i = 0; i < kRows; ++i)
        if (CTX_ARG[i] == box) return i;
    return -1;
}

void FCOMPART::Composer_Code() {
    QString suffix;
    // Rows are filled from the top without gaps, so the first hidden one ends the code. isHidden
    // tells whether the row itself was hidden, whereas isVisible would also be false while the
    // window is not yet shown.
    for (int i = 0; i < kRows && !CTX_ARG[i]->isHidden(); ++i) suffix += CTX_ARG[i]->text().trimmed();
    CTX_SUITE_CODE->setText(suffix);
}

void FCOMPART::confirmEntry(int row) {
    const SegmentCheck check =
        checkSegment(CTX_TYPE[row]->text(), CTX_LONG[row]->text(), CTX_NBRDEC[row]->text(), CTX_ARG[row]->text());
    // The checked text replaces the entry even when it is refused. Writing it only when it differs
    // avoids a needless textChanged.
    if (check.text != CTX_ARG[row]->text()) CTX_ARG[row]->setText(check.text);
    if (!check.ok) {
        ui::MsgBox(check.message, ui::vbOKOnly);
        activateWindow();  // back from the message, still typing here
        CTX_ARG[row]->setFocus();
        return;
    }
    // The Tab takes the focus out of the row, and that loss of focus is what brings the new entry
    // into the suffix.
    shell::Envoi_Touches(QStringLiteral("{TAB}"));
}

void FCOMPART::accept() {
    // The suffix comes from its box and not from the rows, so text typed directly into that box
    // counts too.
    Code_Compose = CTX_CODFAM->text() + CTX_SUITE_CODE->text();
    unload();
}

void FCOMPART::clearEntries() {
    for (int i = 0; i < kRows && !CTX_ARG[i]->isHidden(); ++i)
        if (!isConstant(i)) CTX_ARG[i]->clear();
    // If row 0 is a constant, the FocusIn handling passes the focus on to the next control.
    if (!CTX_ARG[0]->isHidden()) CTX_ARG[0]->setFocus();
}

// Handles Esc when the form itself receives the key. For the controls that carry the filter,
// eventFilter has already consumed it.
void FCOMPART::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        unload();
        return;
    }
    ui::Form::keyPressEvent(event);
}

bool FCOMPART::eventFilter(QObject* watched, QEvent* event) {
    const int row = rowOf(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The window sees the keys before its controls: Esc leaves it from anywhere.
        if (key->key() == Qt::Key_Escape) {
            unload();
            return true;
        }
        if (row >= 0 && isEnter(key)) {
            confirmEntry(row);
            return true;
        }
        break;
    }
    // The focus moving between the window's controls, not the window
    // losing or regaining the keyboard to another window or a message.
    case QEvent::FocusIn:
        // The constants are passed over.
        if (row >= 0 && movedInside(event) && isConstant(row)) shell::Envoi_Touches(QStringLiteral("{TAB}"));
        break;
    case QEvent::FocusOut:
        // The flag is not cleared here, so a row changed once rebuilds the suffix each time it is
        // left. A row never changed leaves the suffix box as it is.
        if (row >= 0 && movedInside(event) && changed_[row]) Composer_Code();
        break;
    default:
        break;
    }
    return ui::Form::eventFilter(watched, event);
}

}  // namespace services
