// What each box of the article card does on its own: entering it (while a
// stock movement is open the focus goes on to the movement's date), the keys
// it takes, the default that replaces an empty box when it is left, the type
// and sub-type with the manufacturing page, the unit captions, the
// negative-stock rule and the lead-time boxes.
//
// No rule writes a box that the card may not write: in a read-only card, or in
// a box the field rights locked, the card never holds an edit it may not save.

#include "article/FARTI0.h"

#include "services/InputHelpers.h"
#include "services/Numbers.h"
#include "shell/M_WINDOWS.h"
#include "shell/Translation.h"

#include "platform/ui/BoundControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace article {

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

const QString kBlankSubType = QStringLiteral("   ");

// The sub-types of a made article that are bought or flat-rate: no manufacturing for them.
bool notMade(const QString& subType) {
    return subType == QLatin1String("FOR") || subType == QLatin1String("STT") || subType == QLatin1String("KIT");
}

}  // namespace

bool FARTI0::mayWrite(const QWidget* box) const {
    if (!box || readOnly() || Lecture_Seule) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(box); line && line->isReadOnly()) return false;
    return box->isEnabled();
}

bool FARTI0::writeBox(QLineEdit* box, const QString& text) {
    if (!mayWrite(box)) return false;
    if (box->text() == text) return true;
    box->setText(text);
    if (auto* bound = dynamic_cast<ui::BoundTextBox*>(box)) bound->setDataChanged(true);
    return true;
}

void FARTI0::defaultOnLeave(QLineEdit* box, const QString& value) {
    if (box->text().isEmpty()) writeBox(box, value);
}

void FARTI0::buildFieldRules() {
    using E = Entering;
    using K = Keys;
    auto rule = [this](QWidget* box, E entering, K keys, bool enterTab, std::function<void()> onLeave = {},
                       std::function<bool(const QKeyEvent&)> onKey = {}) {
        fieldRules_[box] = FieldRule{entering, keys, enterTab, std::move(onKey), std::move(onLeave)};
    };
    auto zeroOnLeave = [this](QLineEdit* box) { return [this, box] { defaultOnLeave(box, QStringLiteral("0")); }; };

    // The code box.
    rule(CTX_TARTI_CODART, E::HandOverOrSelect, K::Free, false, [this] { Code_LostFocus(); },
         [this](const QKeyEvent& key) { return Code_KeyPress(key); });
    fieldRules_[CTX_TARTI_CODART].onEnter = [this] { Code_GotFocus(); };

    // Free boxes: hand-over or select, Enter moves on.
    for (QWidget* box : std::initializer_list<QWidget*>{
             CTX_TARTI_LIBART, CTX_TARTI_REMPL, CTX_ClotOFAuto, CTX_TARTI_INITOPER, CTX_TARTI_FOURN2,
             CTX_TARTI_UNACH_LIB, CTX_TARTI_LIBART2, CTX_TARTI_CLRem, CTX_TARTI_ALLEE, CTX_TARTI_POSTE,
             CTX_TARTI_COUT_LANC, CTX_NUMPLAN, CTX_TARTI_FIC_IMAGE})
        rule(box, E::HandOverOrSelect, K::Free, true);
    for (ui::BoundTextBox* box : CTX_TARTI_USER) rule(box, E::HandOverOrSelect, K::Free, true);
    rule(CTX_TARTI_UNST_LIB, E::HandOverOrSelect, K::Free, true, [this] { Unite_Stock_LostFocus(); });
    rule(CTX_TARTI_TYPE, E::HandOverOrSelect, K::Free, false, [this] { Type_LostFocus(); },
         [this](const QKeyEvent& key) {
             if (!isEnter(key.key())) return false;
             Type_EnterKey();
             shell::Envoi_Touches(QStringLiteral("{TAB}"));
             return true;
         });
    rule(CTX_TARTI_SOUS_TYPE, E::HandOverOrSelect, K::Free, true, [this] { Sous_Type_LostFocus(); });
    rule(CTX_TARTI_POIDS, E::HandOverOrSelect, K::Decimal, true);
    rule(CTX_TARTI_CONDI, E::HandOverOrSelect, K::Decimal, true);

    // The usual supplier, the purchase account, the quality indicators.
    rule(CTX_TARTI_FOURN, E::HandOverOrSelect, K::Free, true, [this] { Fournisseur_LostFocus(); },
         [this](const QKeyEvent& key) { return key.key() == Qt::Key_F4 && Fournisseur_F4(); });
    rule(CTX_TARTI_IMPUT, E::None, K::Free, false, [this] { Compte_Achats_LostFocus(); });
    rule(CTX_TARTI_CODINDQ, E::HandOverOrSelect, K::NoRule, true, {},
         [this](const QKeyEvent& key) { return Indicateur_Key(key); });

    // Figures with a default when left empty.
    rule(CTX_TARTI_DL, E::HandOverOrSelect, K::Whole, true, zeroOnLeave(CTX_TARTI_DL));
    rule(CTX_TARTI_DURUP, E::HandOverOrSelect, K::Whole, true, zeroOnLeave(CTX_TARTI_DURUP));
    rule(CTX_TARTI_STKMAXI, E::HandOverOrSelect, K::Decimal, true, zeroOnLeave(CTX_TARTI_STKMAXI));
    rule(CTX_PCPERTE, E::HandOverOrSelect, K::Decimal, true, zeroOnLeave(CTX_PCPERTE));
    rule(CTX_TARTI_NRU, E::HandOverOrSelect, K::Whole, true, zeroOnLeave(CTX_TARTI_NRU));
    rule(CTX_TARTI_UNACH_COEF, E::HandOverOrSelect, K::Decimal, true,
         [this] { defaultOnLeave(CTX_TARTI_UNACH_COEF, QStringLiteral("1")); });
    // Both lead-time boxes take numbers only, so that no lead time that is
    // not a number reaches the record.
    rule(CTX_DL_APPRO, E::None, K::Decimal, true);
    rule(CTX_DL_FAB, E::None, K::Decimal, true);

    // Check boxes.
    rule(CTX_TARTI_STKNEG, E::HandOverOnly, K::NoRule, true, [this] { Stock_Negatif_Check(); });
    rule(Chk_Tarti_DestockManu, E::HandOverOrSelect, K::NoRule, false);
    for (QWidget* box : std::initializer_list<QWidget*>{Chk_PasdOF, Chk_ClotOFAuto, Chk_EditOF, Chk_TARTI_GestLots})
        rule(box, E::HandOverOnly, K::NoRule, true);

    // Manufacturing, description and buffer stock.
    rule(CTX_TARTI_QTE_LANC, E::SelectOnly, K::Whole, true);
    rule(CTX_TARTI_DESCR, E::HandOverOnly, K::NoRule, false);
    rule(CTX_TARTI_STKTAMP, E::HandOverOrSelect, K::NoRule, false);

    // Prices, margins and VAT (FARTI0_Prices.cpp).
    rule(CTX_TARTI_COEFFRG, E::HandOverOrSelect, K::Decimal, true, [this] { Frais_Generaux_LostFocus(); });
    rule(CTX_TARTI_COEFU1, E::HandOverOrSelect, K::Decimal, true,
         [this] { Marge_LostFocus(CTX_TARTI_COEFU1, CTX_TARTI_PVU1); });
    rule(CTX_TARTI_COEFU2, E::HandOverOrSelect, K::Decimal, true,
         [this] { Marge_LostFocus(CTX_TARTI_COEFU2, CTX_TARTI_PVU2); });
    rule(CTX_TARTI_PVU1, E::SelectOnly, K::Decimal, true, [this] { Prix_LostFocus(CTX_TARTI_PVU1, CTX_TARTI_COEFU1); });
    rule(CTX_TARTI_PVU2, E::SelectOnly, K::Decimal, true, [this] { Prix_LostFocus(CTX_TARTI_PVU2, CTX_TARTI_COEFU2); },
         [this](const QKeyEvent& key) { return key.key() == Qt::Key_F5 && Prix2_F5(); });
    rule(CTX_TARTI_PVUMIN, E::SelectOnly, K::Decimal, true);
    rule(CTX_TauxTvaDef, E::None, K::Free, false, [this] { Taux_Tva_LostFocus(); });
    for (QLineEdit* box : {CTX_TARTI_PVU2_TVA, CTX_TARTI_PVU2_TTC})
        rule(box, E::None, K::NoRule, false, {}, [this](const QKeyEvent& key) {
            if (key.key() != Qt::Key_Escape) return false;
            closePanel(Frm_TVATTC);
            return true;
        });
}

// The rules that follow a change of a box, whether typed or shown with a record.
void FARTI0::connectFieldChanges() {
    connect(CTX_TARTI_TYPE, &QLineEdit::textChanged, this, [this](const QString& type) {
        SST_DETAIL->setTabEnabled(2, type != QLatin1String("A"));
    });
    connect(CTX_TARTI_SOUS_TYPE, &QLineEdit::textChanged, this, [this] { pageFabrication(); });
    connect(CTX_TARTI_UNACH_LIB, &QLineEdit::textChanged, this, [this](const QString& unit) {
        CTL_COEFAV1->setText(QStringLiteral("1 ") + unit + QStringLiteral(" ="));
    });
    // The prices and the conditioning are per stock unit.
    connect(CTX_TARTI_UNST_LIB, &QLineEdit::textChanged, this, [this](const QString& stockUnit) {
        CTX_PVU1_COMMENT->setText(QStringLiteral("/ ") + stockUnit);
        CTX_PVU2_COMMENT->setText(QStringLiteral("/ ") + stockUnit);
        CTX_COND_COMMENT->setText(stockUnit);
    });
    // Both lead-time boxes show TARTI_DL; what the user types in either goes into its bound box.
    for (QLineEdit* leadTime : {CTX_DL_APPRO, CTX_DL_FAB})
        connect(leadTime, &QLineEdit::textEdited, this, [this](const QString& text) { writeBox(CTX_TARTI_DL, text); });
    // A new file name: the attached file shown is no longer its own.
    connect(CTX_TARTI_FIC_IMAGE, &QLineEdit::textChanged, this, [this] { OLE1->clear(); });
    // The negative-stock rule once a click changed the box.
    connect(CTX_TARTI_STKNEG, &QCheckBox::clicked, this, [this] { Stock_Negatif_Check(); });
    // At most one of the composition panel's two filters is ticked.
    connect(Chk_MatOnly, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CHK_MOOnly->setChecked(false);
    });
    connect(CHK_MOOnly, &QCheckBox::toggled, this, [this](bool on) {
        if (on) Chk_MatOnly->setChecked(false);
    });
}

// Entering, keys and leaving of the boxes that have a rule.
bool FARTI0::fieldRuleEvent(QObject* watched, QEvent* event) {
    const auto found = fieldRules_.find(watched);
    if (found == fieldRules_.end()) return false;
    const FieldRule& rule = found->second;
    auto* box = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn: {
        const bool handOver = rule.entering == Entering::HandOverOrSelect || rule.entering == Entering::HandOverOnly;
        if (handOver && Mvt_En_Cours) {
            entered_ = nullptr;
            Focus_Controle(CTX2_TMVTS_DATE);
            return false;
        }
        entered_ = watched;
        if (rule.onEnter) rule.onEnter();
        if (rule.entering != Entering::HandOverOrSelect && rule.entering != Entering::SelectOnly) return false;
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
            services::Selection_Texte();
        } else {
            // The click that gave the focus places the caret next: the text is selected after it.
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus()) services::Selection_Texte();
            });
        }
        return false;
    }
    case QEvent::FocusOut: {
        // Another window taking the focus (a message box) does not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        if (entered_ != watched) return false;  // a focus that only passed through
        entered_ = nullptr;
        if (rule.onLeave) rule.onLeave();
        return false;
    }
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (rule.onKey && rule.onKey(key)) return true;
        if (rule.enterTab && isEnter(key.key())) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
        if (rule.keys != Keys::Decimal && rule.keys != Keys::Whole) return false;
        // Tab and Delete move or edit without typing a character: no filter sees them.
        const QString typed = key.text();
        const bool noCharacter = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Delete;
        if (typed.isEmpty() || noCharacter || !qobject_cast<QLineEdit*>(box)) return false;
        const short code = static_cast<short>(typed.at(0).unicode());
        return services::Filtre_Numerique(code, rule.keys == Keys::Decimal ? 1 : 0) == 0;
    }
    default: return false;
    }
}

// ---- Type and sub-type ----------------------------------------------------------------------

// Page 2 "Fabrication" only for a made article that is not bought, subcontracted or flat-rate.
void FARTI0::pageFabrication() {
    SST_DETAIL->setTabEnabled(2, CTX_TARTI_TYPE->text() == QLatin1String("F") &&
                                     !notMade(CTX_TARTI_SOUS_TYPE->text()));
}

// Enter in the type box: a made article typed anew is launched one at a time.
void FARTI0::Type_EnterKey() {
    if (CTX_TARTI_TYPE->text() == QLatin1String("F") && !notMade(CTX_TARTI_SOUS_TYPE->text()) &&
        CTX_TARTI_TYPE->holdsEdit())
        writeBox(CTX_TARTI_QTE_LANC, QStringLiteral("1"));
}

void FARTI0::Type_LostFocus() {
    if (!mayWrite(CTX_TARTI_TYPE)) return;
    const QString type = CTX_TARTI_TYPE->text().toUpper();
    writeBox(CTX_TARTI_TYPE, type);
    if (type != QLatin1String("A") && type != QLatin1String("F")) {
        writeBox(CTX_TARTI_TYPE, QString());
        Focus_Controle(CTX_TARTI_TYPE);
        return;
    }
    const QString subType = CTX_TARTI_SOUS_TYPE->text();
    if (type == QLatin1String("A") && subType != QLatin1String("KIT") && subType != kBlankSubType)
        writeBox(CTX_TARTI_SOUS_TYPE, kBlankSubType);
}

void FARTI0::Sous_Type_LostFocus() {
    if (!mayWrite(CTX_TARTI_SOUS_TYPE)) return;
    const QString subType = CTX_TARTI_SOUS_TYPE->text().toUpper();
    writeBox(CTX_TARTI_SOUS_TYPE, subType);
    const QString type = CTX_TARTI_TYPE->text();
    if (type == QLatin1String("A")) {
        if (subType == QLatin1String("KIT")) return;
        const bool blank = subType.trimmed().isEmpty();
        writeBox(CTX_TARTI_SOUS_TYPE, kBlankSubType);
        if (blank) return;
        Focus_Controle(CTX_TARTI_SOUS_TYPE);
        ui::MsgBox(shell::TRAD(QStringLiteral("KIT pour modules achetés ou saisie vide")), ui::vbOKOnly);
    } else if (type == QLatin1String("F")) {
        static const QStringList kinds = {QStringLiteral("SEM"), QStringLiteral("FIN"), QStringLiteral("STT"),
                                          QStringLiteral("KIT"), QStringLiteral("FOR")};
        if (!kinds.contains(subType))
            ui::MsgBox(shell::TRAD(QStringLiteral("SEM pour semi-finis, FIN pour finis, STT pour sous-traités, KIT "
                                                  "pour modules achetés, FOR pour les forfaits")),
                       ui::vbOKOnly);
    }
}

// ---- Units ----------------------------------------------------------------------------------

// A stock unit typed for an article without a purchase unit is its purchase unit too.
void FARTI0::Unite_Stock_LostFocus() {
    const QString stockUnit = CTX_TARTI_UNST_LIB->text();
    if (CTX_TARTI_UNACH_LIB->text().trimmed().isEmpty() && CTX_TARTI_UNST_LIB->holdsEdit() &&
        mayWrite(CTX_TARTI_UNACH_LIB)) {
        writeBox(CTX_TARTI_UNACH_LIB, stockUnit);
        writeBox(CTX_TARTI_UNACH_COEF, QStringLiteral("1"));
    }
    CTL_COEFAV2->setText(stockUnit);
    CTL_UnitPoids->setText(QStringLiteral("Poids par ") + stockUnit);
}

// ---- Negative stock -------------------------------------------------------------------------

// Negative stock stays accepted for an article whose physical stock is already negative.
void FARTI0::Stock_Negatif_Check() {
    if (!mayWrite(CTX_TARTI_STKNEG) || CTX_TARTI_STKNEG->isChecked()) return;
    const QString available = CTX3_QTEDISP->text(), reserved = CTX3_QTERES->text();
    if (available.isEmpty() || reserved.isEmpty()) return;
    double physical = 0;
    try {
        physical = services::Val_Num(available) + services::Val_Num(reserved);
    } catch (const std::exception&) {
        return;  // quantities that cannot be read tell nothing of the stock
    }
    if (physical >= 0) return;
    ui::MsgBox(shell::TRAD(QStringLiteral("Le stock physique est déjà négatif !")), ui::vbOKOnly);
    CTX_TARTI_STKNEG->setChecked(true);
    CTX_TARTI_STKNEG->setDataChanged(true);
}

}  // namespace article
