// Modal windows: shown from a window, driven by the test script while their
// modal loop runs, and failing (never hanging) when nothing drives them.

#include "UiTest.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"

#include <QLineEdit>

using uitest::FQTE;
using uitest::LogForm;

using ModalTest = UiTest;

// showModal() loads the window, runs the driver registered under its name, and returns once the
// window has closed. The test checks that order from both sides, inside the driver and after the
// call.
TEST_F(ModalTest, a_test_drives_a_modal_window_and_the_caller_waits_for_it) {
    LogForm card(QStringLiteral("FARTI0"));
    card.show();
    // Empties the log, so that the events compared below begin with the call to showModal().
    takeLog();

    ui::Script script;
    bool callerWaited = false;
    bool returned = false;
    script.onModal(QStringLiteral("FQTE"), [&](ui::Form& f) {
        // The driver runs inside showModal(), so returned must still be false here. Had the call
        // come back first, callerWaited would end up false.
        callerWaited = !returned;
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.isModal());
        EXPECT_EQ(ui::forms().active(), &f);
        f.control<QLineEdit>(QStringLiteral("CTX_Qte"))->setText(QStringLiteral("12,5"));
        // The OK handler copies the field into chosen before it unloads the window, so the text
        // must be set before this click.
        f.click(QStringLiteral("Cmd_OK"));
    });

    FQTE dialog;
    dialog.showModal();
    returned = true;

    EXPECT_TRUE(callerWaited);
    EXPECT_EQ(dialog.chosen, QStringLiteral("12,5"));
    // Unloading closes the window but doesn't destroy the object, which lives on this stack;
    // chosen can still be read.
    EXPECT_FALSE(dialog.isLoaded());
    // The dialog loads before the caller loses activation, and the caller is activated again only
    // after the dialog has unloaded.
    EXPECT_EQ(takeLog(), QStringList({"FQTE.Load", "FARTI0.Deactivate", "FQTE.Activate", "FQTE.QueryUnload",
                                      "FQTE.Unload", "FARTI0.Activate"}));
    EXPECT_EQ(script.modalForms(), QStringList({"FQTE"}));
    EXPECT_EQ(script.shown(), ui::Shown{});
}

TEST_F(ModalTest, a_modal_window_that_hides_itself_returns_to_its_caller_still_loaded) {
    ui::Script script;
    // Hiding is enough to end the modal loop. The window keeps its loaded state, but is no longer
    // modal.
    script.onModal(QStringLiteral("FQTE"), [](ui::Form& f) { f.hide(); });
    FQTE dialog;
    dialog.showModal();
    EXPECT_TRUE(dialog.isLoaded());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
}

TEST_F(ModalTest, a_refused_close_keeps_the_modal_window_until_it_closes) {
    ui::Script script;
    // The answers are used in order, one per box: No for the first attempt to close, Yes for the
    // second.
    script.answer(ui::vbNo).answer(ui::vbYes);
    int attempts = 0;
    script.onModal(QStringLiteral("FQTE"), [&](ui::Form& f) {
        // Attempt 1 is answered No and the window stays visible; attempt 2 is answered Yes, it
        // unloads and the loop ends with attempts at 2. The limit of 5 stops the loop if the
        // window never closes.
        while (f.isVisible() && attempts < 5) {
            ++attempts;
            f.click(QStringLiteral("Cmd_Abandon"));
        }
    });
    // Closing asks first; the first answer keeps the window open.
    struct Asking : FQTE {
        // The name given by the FQTE constructor is unchanged, so the driver registered for "FQTE"
        // serves this subclass too.
        void onQueryUnload(bool& cancel, ui::UnloadMode) override {
            cancel = ui::MsgBox(QStringLiteral("Abandonner la saisie ?"), ui::vbYesNo) != ui::vbYes;
        }
    } asking;
    asking.showModal();
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(asking.isLoaded());
    EXPECT_EQ(script.texts(), QStringList({"Abandonner la saisie ?", "Abandonner la saisie ?"}));
}

TEST_F(ModalTest, a_modal_window_nobody_drives_fails_instead_of_hanging) {
    {
        SCOPED_TRACE("a script without a driver for this window");
        QStringList reported;  // outlives the script, which reports unused answers as it ends
        ui::Script script;
        script.onFailure([&](const QString& message) { reported.append(message); });
        FQTE dialog;
        // With no driver under this name, the call fails at once rather than entering a loop that
        // nothing would end.
        EXPECT_THROW(dialog.showModal(), ui::ScriptError);
        EXPECT_FALSE(dialog.isLoaded());  // refused before loading
        EXPECT_EQ(reported, QStringList({"no script drives the modal window FQTE"}));
        EXPECT_EQ(script.failures(), reported);
    }
    {
        SCOPED_TRACE("a driver that leaves the window open");
        ui::Script script;
        // This driver returns without closing anything, so showModal() itself has to take the
        // window off the screen and then throw.
        script.onModal(QStringLiteral("FQTE"), [](ui::Form&) {});
        FQTE dialog;
        EXPECT_THROW(dialog.showModal(), ui::ScriptError);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(script.failures(), QStringList({"the script left the modal window FQTE open"}));
    }
    {
        SCOPED_TRACE("a driver that meets an unexpected box");
        ui::Script script;
        // No answer was prepared, so the box raises an error inside the driver. It must travel out
        // through showModal() to the caller, and the text of the box is still recorded.
        script.onModal(QStringLiteral("FQTE"), [](ui::Form&) { ui::MsgBox(QStringLiteral("Imprévu")); });
        FQTE dialog;
        EXPECT_THROW(dialog.showModal(), ui::ScriptError);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(script.texts(), QStringList({"Imprévu"}));
    }
    {
        SCOPED_TRACE("no script at all, and no display");
        FQTE dialog;
        EXPECT_THROW(dialog.showModal(), ui::ScriptError);
        EXPECT_FALSE(dialog.isLoaded());
    }
}

TEST_F(ModalTest, a_modal_window_can_open_another_one) {
    ui::Script script;
    QString inner;
    script.onModal(QStringLiteral("FQTE"), [&](ui::Form& f) {
        LogForm second(QStringLiteral("FCHOIX"));
        // This second modal loop runs inside the driver of the first. It has to end before the
        // lines below can see FQTE active again and close it.
        second.showModal();
        inner = ui::forms().active()->name();
        f.click(QStringLiteral("Cmd_Abandon"));
    });
    // Registering this driver after the first is fine, as neither runs before dialog.showModal()
    // below.
    script.onModal(QStringLiteral("FCHOIX"), [](ui::Form& f) { f.unload(); });
    FQTE dialog;
    dialog.showModal();
    EXPECT_EQ(inner, QStringLiteral("FQTE"));  // the first dialog is active again
    // Windows are listed in the order they were opened, not the order they closed.
    EXPECT_EQ(script.modalForms(), QStringList({"FQTE", "FCHOIX"}));
    EXPECT_FALSE(dialog.isLoaded());
}
