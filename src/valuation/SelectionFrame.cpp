/*
 * Builds the group box in which article criteria are typed, and turns its boxes into a query. The
 * constructor creates only the boxes the variant has and leaves the other pointers null, which the
 * code reading them allows for. captionFreeFields stores the free-field captions in labels_, and
 * selection passes them with the typed texts to Selection_Articles, so captions must be set before
 * a selection whose wording matters. One event filter on the boxes handles Enter, focus gained and
 * focus lost; on focus lost, checkOnLeave corrects a value or has refuse empty the box and take
 * the focus back.
 */
#include "valuation/SelectionFrame.h"

#include "platform/ui/Beep.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/InputHelpers.h"
#include "shell/M_WINDOWS.h"
#include "shell/Translation.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace valuation {

namespace {

constexpr int kRow = 400, kTop = 300, kLabelLeft = 150, kBoxLeft = 1900;

QLineEdit* textBox(QWidget* parent, const char* name, const QRect& twips, int maxLength) {
    auto* box = ui::placed(new QLineEdit(parent), name, twips);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

// In twips: each row is 400 below the last, and a label sits 20 lower than its box. Row 2 puts the
// box at 300 + 2 * 400 = 1100 and its label at 1120.
QRect labelAt(int row, int left = kLabelLeft, int width = 1700) { return QRect(left, kTop + row * kRow + 20, width, 285); }
QRect boxAt(int row, int width, int left = kBoxLeft) { return QRect(left, kTop + row * kRow, width, 315); }

bool checksOnLeave(SelectionVariant v) { return v == SelectionVariant::FMAJPDV || v == SelectionVariant::FGestLots; }

}  // namespace

SelectionFrame::SelectionFrame(QWidget* parent, SelectionVariant variant, const QRect& twips)
    : QGroupBox(QStringLiteral("Sélection"), parent), variant_(variant) {
    ui::setTwipsGeometry(this, twips);
    // The variants that check on leaving are also the ones with type and supplier boxes, so one
    // flag decides both. hasTypeAndSupplier must name the same variants, or values typed in these
    // boxes would be left out of the query.
    const bool all = checksOnLeave(variant);
    int row = 0;
    ui::placedLabel(this, QStringLiteral("Code"), labelAt(row));
    CTX_ArtiDeb = textBox(this, "CTX_ArtiDeb", boxAt(row, 2400), 20);
    ui::placedLabel(this, QStringLiteral("à"), labelAt(row, kBoxLeft + 2500, 300));
    CTX_ArtiFin = textBox(this, "CTX_ArtiFin", boxAt(row, 2400, kBoxLeft + 2850), 20);
    ++row;
    ui::placedLabel(this, QStringLiteral("Unité"), labelAt(row));
    CTX_Unite = textBox(this, "CTX_Unite", boxAt(row, 800), 4);
    if (all) {
        ui::placedLabel(this, QStringLiteral("Type"), labelAt(row, kBoxLeft + 1100, 700));
        CTX_Type = textBox(this, "CTX_Type", boxAt(row, 400, kBoxLeft + 1850), 1);
        ui::placedLabel(this, QStringLiteral("(A ou F)"), labelAt(row, kBoxLeft + 2350, 1200));
    }
    ++row;
    ui::placedLabel(this, variant == SelectionVariant::FMAJPDR ? QStringLiteral("Sous type :") : QStringLiteral("Sous type"),
                    labelAt(row));
    CTX_SOUS_TYPE = textBox(this, "CTX_SOUS_TYPE", boxAt(row, 800), 3);
    ui::placedLabel(this, QStringLiteral("(FIN, SEM, STT ou KIT)"), labelAt(row, kBoxLeft + 900, 2600));
    ++row;
    if (all) {
        ui::placedLabel(this, QStringLiteral("Code fournisseur"), labelAt(row));
        CTX_Fourn = textBox(this, "CTX_Fourn", boxAt(row, 2400), 0);
        ++row;
    }
    CTL_User1 = ui::placed(ui::placedLabel(this, QString(), QRect()), "CTL_User1", labelAt(row));
    CTX_USER1 = textBox(this, "CTX_USER1", boxAt(row, 2400), 15);
    ++row;
    CTL_USER2 = ui::placed(ui::placedLabel(this, QString(), QRect()), "CTL_USER2", labelAt(row));
    CTX_USER2 = textBox(this, "CTX_USER2", boxAt(row, 2400), 15);
    ++row;
    CTL_USER3 = ui::placed(ui::placedLabel(this, QString(), QRect()), "CTL_USER3", labelAt(row));
    CTX_USER3 = textBox(this, "CTX_USER3", boxAt(row, 2400), 15);
    // The third free field shows only once it has a caption.
    CTL_USER3->hide();
    CTX_USER3->hide();

    // Type and supplier boxes are null in two variants, so null entries are skipped.
    for (QLineEdit* box : {CTX_ArtiDeb, CTX_ArtiFin, CTX_Unite, CTX_Type, CTX_SOUS_TYPE, CTX_Fourn, CTX_USER1,
                           CTX_USER2, CTX_USER3})
        if (box) box->installEventFilter(this);
}

void SelectionFrame::captionFreeFields(const QString& lab1, const QString& lab2, const QString& lab3) {
    const QString caps[3] = {lab1, lab2, lab3};
    QLabel* captions[3] = {CTL_User1, CTL_USER2, CTL_USER3};
    QLineEdit* boxes[3] = {CTX_USER1, CTX_USER2, CTX_USER3};
    for (int i = 0; i < 3; ++i) {
        // Kept without the colon, which is for the screen only: the report wording adds its own.
        labels_[i] = caps[i];
        captions[i]->setText(caps[i] + QLatin1Char(':'));
        captions[i]->setVisible(!caps[i].isEmpty());
        boxes[i]->setVisible(!caps[i].isEmpty());
    }
}

SelectionCriteria SelectionFrame::criteria() const {
    // A box this variant lacks reads as empty, and Selection_Articles adds no condition for empty
    // text.
    auto text = [](const QLineEdit* box) { return box ? box->text() : QString(); };
    SelectionCriteria c;
    c.artiDeb = text(CTX_ArtiDeb);
    c.artiFin = text(CTX_ArtiFin);
    c.unite = text(CTX_Unite);
    c.type = text(CTX_Type);
    c.sousType = text(CTX_SOUS_TYPE);
    c.fourn = text(CTX_Fourn);
    c.user1 = text(CTX_USER1);
    c.user2 = text(CTX_USER2);
    c.user3 = text(CTX_USER3);
    return c;
}

ArticleSelection SelectionFrame::selection() const { return Selection_Articles(variant_, criteria(), labels_); }

bool SelectionFrame::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return QGroupBox::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            // Enter ends here; otherwise it would also reach the line edit after the Tab was
            // requested.
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (variant_ != SelectionVariant::FCALDEPREC) services::Selection_Texte();
    } else if (event->type() == QEvent::FocusOut && checksOnLeave(variant_) && !checking_) {
        // Leaving the window for a message or another window is no leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) checkOnLeave(box);
    }
    return QGroupBox::eventFilter(watched, event);
}

void SelectionFrame::refuse(QLineEdit* box, const QString& message, bool beep) {
    // Held until the focus is back, since the message and setFocus can raise focus-out events of
    // their own. If the user went from the type box to the supplier box, taking the focus back
    // makes the supplier box lose it, which must not start a second check.
    checking_ = true;
    if (beep) ui::Beep();
    ui::MsgBox(shell::TRAD(message), ui::vbOKOnly);
    // Emptied first, since checkOnLeave accepts an empty box and the user can then leave without
    // typing another value.
    box->clear();
    box->setFocus();
    checking_ = false;
}

void SelectionFrame::checkOnLeave(QLineEdit* box) {
    if (box->text().isEmpty()) return;
    if (box == CTX_Type) {
        box->setText(box->text().toUpper());
        if (box->text() == QLatin1String("A")) {
            // Type A takes no sub-type, so one typed earlier goes; one typed afterwards is refused
            // in the branch below.
            CTX_SOUS_TYPE->clear();
        } else if (box->text() != QLatin1String("F")) {
            refuse(box, QStringLiteral("Valeurs A où F autorisées"), true);
        }
    } else if (box == CTX_SOUS_TYPE) {
        if (CTX_Type && CTX_Type->text() == QLatin1String("A")) {
            refuse(box, QStringLiteral("Le type A n'autorise pas de sous type"), false);
            return;
        }
        box->setText(box->text().toUpper());
        static const QStringList allowed = {QStringLiteral("FIN"), QStringLiteral("SEM"), QStringLiteral("STT"),
                                            QStringLiteral("KIT")};
        // Tested after the upper-casing: fin passes as FIN, while FI is refused and the box
        // emptied.
        if (!allowed.contains(box->text())) refuse(box, QStringLiteral("Valeurs FIN, SEM, STT ou KIT autorisées"), true);
    } else if (box == CTX_Unite) {
        box->setText(box->text().toUpper());
    }
}

}  // namespace valuation
