// Windows found and closed by title (our own windows and the programs we
// started, never another program's), the help file, and keys sent to the
// window that has the focus.

#include "platform/os/StartedProcesses.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/Script.h"
#include "shell/M_WINDOWS.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace shell;

namespace {

// A window that remembers it was unloaded, so a test can tell a closed window from one that is
// merely not visible.
class Window : public ui::Form {
public:
    Window(const QString& name, const QString& title) : ui::Form(name) { setCaption(title); }
    bool closed = false;

protected:
    void onUnload(bool&) override { closed = true; }
};

class WindowsByTitle : public ::testing::Test {
protected:
    // The programs are closed first, while the list still gives their ids; forgetting them earlier
    // would leave them running after the test.
    void TearDown() override {
        for (const os::StartedProcess& p : os::runningProcesses()) os::closeProcess(p.id);
        os::forgetProcesses();
        ui::forms().discardAll();
        resetWindowsModule();
    }
    static void settle() {
        // Lets the queued keys go out, for 1000 rounds at most, so that keys which never leave the
        // queue cannot hang the test. The extra DoEvents afterwards handles what the last key set
        // off.
        for (int round = 0; round < 1000 && ui::keysPending(); ++round) ui::DoEvents();
        ui::DoEvents();
    }
};

}  // namespace

// The two functions follow different rules. Chercher_Fenetre ignores letter case and sees visible
// windows only; Fermer_Fenetres compares the text as written and reaches hidden windows too.
TEST_F(WindowsByTitle, FindAndCloseOurOwnWindows) {
    Window first(QStringLiteral("FDOC1"), QStringLiteral("Documents NOLU-ARTICLES A1"));
    Window second(QStringLiteral("FDOC2"), QStringLiteral("Documents NOLU-ARTICLES B2"));
    Window lower(QStringLiteral("FDOC3"), QStringLiteral("documents nolu-articles c3"));
    Window hidden(QStringLiteral("FDOC4"), QStringLiteral("Caché NOLU-ARTICLES"));
    Window untitled(QStringLiteral("FDOC5"), QString());
    Window other(QStringLiteral("FAUTRE"), QStringLiteral("Fichier des articles"));
    for (Window* w : {&first, &second, &lower, &untitled, &other}) w->show();
    // Loaded but not shown, so the window exists for the program without being visible.
    hidden.load();

    // Found: visible, titled, whatever the case; the hidden one is not found.
    const WindowHandle found = Chercher_Fenetre(QStringLiteral("nolu-ARTICLES"));
    // Three windows fit, and the test does not depend on which comes first. For our own windows
    // the handle is the address of the form.
    EXPECT_TRUE(found == reinterpret_cast<WindowHandle>(&first) || found == reinterpret_cast<WindowHandle>(&second) ||
                found == reinterpret_cast<WindowHandle>(&lower));
    EXPECT_EQ(Chercher_Fenetre(QStringLiteral("Caché")), 0u);
    EXPECT_EQ(Chercher_Fenetre(QStringLiteral("introuvable")), 0u);
    // Every title contains the empty text, so it has to be treated as no match; in the same way,
    // closing by an empty text below closes nothing.
    EXPECT_EQ(Chercher_Fenetre(QString()), 0u);

    // Closed: every window holding the text as written, hidden or not.
    Fermer_Fenetres(QString());
    EXPECT_FALSE(first.closed);
    Fermer_Fenetres(QStringLiteral("NOLU-ARTICLES"));
    EXPECT_TRUE(first.closed);
    EXPECT_TRUE(second.closed);
    EXPECT_TRUE(hidden.closed);
    EXPECT_FALSE(lower.closed);
    EXPECT_FALSE(untitled.closed);
    EXPECT_FALSE(other.closed);
    EXPECT_FALSE(first.isVisible());
    // With the others closed, only the lower-case window is left to find, since the search ignores
    // case.
    EXPECT_EQ(Chercher_Fenetre(QStringLiteral("NOLU-ARTICLES")), reinterpret_cast<WindowHandle>(&lower));
}

TEST_F(WindowsByTitle, ProgramsWeStarted) {
    // The third argument is the title under which the process is later found; sleep has no window
    // of its own. Sixty seconds is ample time for the checks, and TearDown ends whatever is still
    // running.
    const auto linked = os::startProcess(QStringLiteral("sleep"), {QStringLiteral("60")}, QStringLiteral("Korlanex NOLU-ARTICLES,A1"));
    const auto other = os::startProcess(QStringLiteral("sleep"), {QStringLiteral("60")}, QStringLiteral("Korlanex NOLU-CLIENTS,C1"));
    ASSERT_TRUE(linked && other);
    // For a started program the handle is its process id, not an address.
    EXPECT_EQ(Chercher_Fenetre(QStringLiteral("nolu-articles")), static_cast<WindowHandle>(*linked));
    Fermer_Fenetres(QStringLiteral("nolu-articles"));  // letter case counts for closing
    EXPECT_EQ(os::runningProcesses().size(), 2);
    Fermer_Fenetres(QStringLiteral("NOLU-ARTICLES"));
    // Checked with ASSERT because first() needs an element. Only the program with the matching
    // title was closed.
    ASSERT_EQ(os::runningProcesses().size(), 1);
    EXPECT_EQ(os::runningProcesses().first().id, *other);
    EXPECT_EQ(Chercher_Fenetre(QStringLiteral("NOLU-ARTICLES")), 0u);
    // A program that is not one of ours is never closed.
    EXPECT_FALSE(os::closeProcess(1));
}

TEST_F(WindowsByTitle, HelpFile) {
    const QString version = Version_OS();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(version).hasMatch()) << version.toStdString();

    // There is no help file beside the program yet, so the name stays without a folder and
    // Aide_Contexte puts no context on the window.
    Init_Aide(QStringLiteral("NOLUAIDETEST"));
    EXPECT_EQ(helpFile(), QStringLiteral("NOLUAIDETEST.hlp"));
    EXPECT_FALSE(Aide_CHM);
    Window w(QStringLiteral("FMVTLISTE"), QStringLiteral("Mouvements"));
    Aide_Contexte(w);
    EXPECT_FALSE(w.property("HelpContextID").isValid());

    // The compiled help beside the program counts on a system whose version begins with 6.
    const QString folder = QCoreApplication::applicationDirPath();
    QFile chm(folder + QStringLiteral("/NOLUAIDETEST.chm"));
    // An empty file will do, as only its presence counts here.
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    Init_Aide(QStringLiteral("NOLUAIDETEST"));
    // Init_Aide has already made its choice, so the file can go at once and is not left behind for
    // another test.
    QFile::remove(chm.fileName());
    // The expected results follow the system the test runs on: a version "6.8" gives true, while
    // "5.15" and "10.0" give false.
    const bool six = version.startsWith(QLatin1Char('6'));
    EXPECT_EQ(Aide_CHM, six);
    // Once the compiled file is present the name carries the program's folder on either system;
    // only the extension depends on the version.
    EXPECT_EQ(helpFile(), folder + (six ? QStringLiteral("/NOLUAIDETEST.chm") : QStringLiteral("/NOLUAIDETEST.hlp")));
    Aide_Contexte(w);
    // The context is set only when the compiled help is in use.
    EXPECT_EQ(w.property("HelpContextID").isValid(), six);
}

TEST_F(WindowsByTitle, KeysGoToTheFocusedFieldAfterTheCurrentEvent) {
    Window w(QStringLiteral("FSAISIE"), QStringLiteral("Saisie"));
    auto* code = new QLineEdit(&w);
    ui::setControlName(code, QStringLiteral("CTX_Code"));
    auto* label = new QLineEdit(&w);
    ui::setControlName(label, QStringLiteral("CTX_Libelle"));
    w.show();
    code->setFocus();
    ASSERT_EQ(w.focusWidget(), code);

    // Records the keys that were really sent, for the comparison at the end.
    ui::Script script;
    Envoi_Touches(QStringLiteral("{TAB}"), true);
    EXPECT_EQ(w.focusWidget(), code);  // not yet: the key waits behind the current event
    settle();
    EXPECT_EQ(w.focusWidget(), label);
    // The plus sign holds Shift for the key after it, so "AB" is typed into the second field and
    // Shift+Tab then goes back to the first.
    Envoi_Touches(QStringLiteral("AB+{TAB}"));
    settle();
    EXPECT_EQ(label->text(), QStringLiteral("AB"));
    EXPECT_EQ(w.focusWidget(), code);
    // Keys that cannot be sent are dropped; the caller goes on.
    Envoi_Touches(QStringLiteral("{TAB"));
    Envoi_Touches(QStringLiteral("{NIMPORTE}"));
    settle();
    EXPECT_EQ(w.focusWidget(), code);
    EXPECT_EQ(script.keysSent(), (QStringList{QStringLiteral("{TAB}"), QStringLiteral("AB+{TAB}")}));
}
