/*
 * Asks for a profile and its four-letter password, checks them against the database and, when they
 * match, marks the menu rights of that profile before the login counts as accepted. Keys reach the
 * fields through the event filter: Enter in the profile field looks the name up and unlocks the
 * password field, and Enter released there starts the check. The number of the current try is kept
 * between checks. Success, a third wrong password, a failure to mark the rights and the abandon
 * button all end in unload(), so the outcome is read from Login_OK and Profil_Courant, not from
 * the closing itself.
 */
#include "access/F_MDP.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/PasswordStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "shell/Translation.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace accessctl {

namespace {

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// The Qt parent owns the new widget, so nothing here deletes it.
template <class W>
W* named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    ui::setControlName(w, QString::fromLatin1(name));
    return w;
}

}  // namespace

F_MDP::F_MDP(db::Database base) : ui::Form(QStringLiteral("F_MDP")), base_(std::move(base)) {
    Label1 = named<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral("Profil utilisateur"));
    CTX_MDP_PROFIL = named<QLineEdit>(this, "CTX_MDP_PROFIL");
    CTX_MDP_PROFIL->setMaxLength(8);
    Label2 = named<QLabel>(this, "Label2");
    Label2->setText(QStringLiteral("Mot de passe"));
    CTX_MDP_PSWD = named<QLineEdit>(this, "CTX_MDP_PSWD");
    CTX_MDP_PSWD->setMaxLength(4);
    CTX_MDP_PSWD->setEchoMode(QLineEdit::Password);
    CTX_MDP_PSWD->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // '*'
    // No password can be typed until a known profile has been entered.
    CTX_MDP_PSWD->setReadOnly(true);
    // Read-only and enabled are switched together here and in profileKey(). Disabled, the field
    // cannot take the focus by Tab or click.
    CTX_MDP_PSWD->setEnabled(false);
    Label3 = named<QLabel>(this, "Label3");
    CTL_MSG = named<QLabel>(this, "CTL_MSG");
    Cmd_Abandon = named<QToolButton>(this, "Cmd_Abandon");
    Cmd_Abandon->setText(QStringLiteral("&Abandon"));
    Cmd_Abandon->setToolTip(QStringLiteral("Fermer la fenêtre"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(CTX_MDP_PROFIL, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(CTX_MDP_PSWD, 1, 1);
    grid->addWidget(Label3, 2, 0, 1, 2);
    grid->addWidget(CTL_MSG, 3, 0, 1, 2);
    grid->addWidget(Cmd_Abandon, 4, 1, Qt::AlignRight);

    CTX_MDP_PROFIL->installEventFilter(this);
    CTX_MDP_PSWD->installEventFilter(this);
    connect(Cmd_Abandon, &QToolButton::clicked, this, [this] { abandon(); });
}

void F_MDP::onLoad() {
    // Number of the try in progress, not of the failures so far.
    Nb_Essais = 1;
    shell::Traduire_Feuille(*this);
    setCaption(QStringLiteral("Module ") + QStringLiteral("NOLURANK"));
    CTX_MDP_PROFIL->setFocus();
}

bool F_MDP::eventFilter(QObject* watched, QEvent* event) {
    // The handlers go on after a failure, as the dialog always has: nothing
    // escapes into the event loop.
    try {
        return handle(watched, event);
    } catch (const std::exception&) {
        // The event counts as handled, so the field does not process a key whose handler failed.
        return true;
    }
}

bool F_MDP::handle(QObject* watched, QEvent* event) {
    if (watched == CTX_MDP_PROFIL && event->type() == QEvent::KeyPress)
        return profileKey(static_cast<QKeyEvent*>(event));
    if (watched == CTX_MDP_PSWD) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (CTX_MDP_PROFIL->text().isEmpty()) CTX_MDP_PROFIL->setFocus();
            break;
        case QEvent::KeyPress:
            // Enter acts when it is released; pressed, it does nothing else.
            if (isEnter(static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // A held key sends repeated releases; only the real one starts a check, otherwise
            // holding Enter could use up several tries.
            if (isEnter(key) && !key->isAutoRepeat()) {
                passwordEntered();
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// Returns false to let the field process the key, true to consume it. Any key but Enter also wipes
// the message left by an unknown profile.
bool F_MDP::profileKey(QKeyEvent* key) {
    if (!isEnter(key) || CTX_MDP_PROFIL->text().isEmpty()) {
        CTL_MSG->clear();
        return false;
    }
    CTX_MDP_PROFIL->setText(CTX_MDP_PROFIL->text().toUpper());
    bool known = false;
    try {
        known = Profil_Existe(CTX_MDP_PROFIL->text());
    } catch (const std::exception&) {
        known = false;  // a profile that cannot be looked up is not let through
    }
    if (known) {
        CTX_MDP_PSWD->setReadOnly(false);
        CTX_MDP_PSWD->setEnabled(true);
        // The focus moves while Enter is still down, so its release arrives in the password field
        // and calls passwordEntered(), where the test for an empty password ends it without using
        // a try.
        CTX_MDP_PSWD->setFocus();
    } else {
        CTL_MSG->setText(QStringLiteral("Profil inconnu !!"));
        CTX_MDP_PROFIL->setFocus();
        CTX_MDP_PSWD->setReadOnly(true);
        CTX_MDP_PSWD->setEnabled(false);
    }
    return true;
}

bool F_MDP::Profil_Existe(const QString& profile) {
    // A profile has one TZPR row per password, so the count may exceed 1.
    const db::Value count = base_.scalar(
        QStringLiteral("SELECT COUNT(*) FROM TZPR WHERE UPPER(TZPR_PROFIL) = UPPER(?)"), {profile});
    return count.num() > 0;
}

void F_MDP::passwordEntered() {
    if (CTX_MDP_PROFIL->text().trimmed().isEmpty()) {
        CTX_MDP_PROFIL->setFocus();
        return;
    }
    if (CTX_MDP_PSWD->text().trimmed().isEmpty()) {
        CTX_MDP_PSWD->setFocus();
        return;
    }
    CTX_MDP_PSWD->setText(CTX_MDP_PSWD->text().toUpper());
    // A malformed password is turned down before the lookup and does not use a try.
    if (Code_MDP(CTX_MDP_PSWD->text()) == -1) {
        ui::MsgBox(shell::TRAD(QStringLiteral("4 lettres majuscules pour le mot de passe !")), ui::vbOKOnly);
        CTX_MDP_PSWD->clear();
        CTX_MDP_PROFIL->setFocus();
        return;
    }

    bool right = false;
    {
        // The block ends the wait object before a message box can open.
        ui::Hourglass wait;
        try {
            right = profileHoldsPassword(base_, CTX_MDP_PROFIL->text(), CTX_MDP_PSWD->text());
        } catch (const std::exception&) {
            right = false;  // a verification that fails counts as a wrong password
        }
    }
    // Emptied before the result is acted on, so no outcome leaves the password in the field.
    CTX_MDP_PSWD->clear();
    if (right) {
        grant();
        return;
    }
    // Wrong passwords at tries 1 and 2 raise the count to 2, then 3; the third finds 3 > 2 and
    // closes the dialog.
    if (Nb_Essais > 2) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Accès refusé")), ui::vbOKOnly);
        unload();
        return;
    }
    ui::MsgBox(shell::TRAD(QStringLiteral("Identification incorrecte")), ui::vbOKOnly);
    ++Nb_Essais;
    Label3->setText(QString::number(Nb_Essais) + QStringLiteral("ème essai"));
    CTX_MDP_PROFIL->setFocus();
}

void F_MDP::grant() {
    Profil_Courant = CTX_MDP_PROFIL->text().toUpper();
    try {
        applyMenuRights(base_, Profil_Courant);
    } catch (const std::exception&) {
        // Rights that could not be marked would leave every window open to
        // this profile: the login is refused instead.
        Profil_Courant.clear();
        ui::MsgBox(shell::TRAD(QStringLiteral("Accès refusé")), ui::vbOKOnly);
        unload();
        return;
    }
    // Set only once the rights are marked, and before the window unloads.
    Login_OK = true;
    unload();
}

void F_MDP::abandon() {
    CTX_MDP_PROFIL->clear();
    unload();
}

}  // namespace accessctl
