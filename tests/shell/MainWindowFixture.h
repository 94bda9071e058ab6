#pragma once
// The program's start-up run on a suite folder: the main window loaded as the
// entry point loads it, with the real login of access control, and every
// program-wide state of the main window put back after each test.

#include "ShellFixture.h"
#include "access/MDP.h"
#include "platform/os/StartedProcesses.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/Screen.h"
#include "shell/FAcceuil.h"
#include "shell/M_WINDOWS.h"
#include "shell/MENUSTK.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramHooks.h"
#include "shell/ScreenFit.h"
#include "shell/WindowBar.h"
#include "shell/WindowOpeners.h"

#include <QCoreApplication>

class MainWindowTest : public ShellTest {
protected:
    shell::MENUSTK* menu = nullptr;

    void SetUp() override {
        ui::Screen::setSize(12000, 9000);  // the design screen, unless a test says otherwise
        shell::setLoginCheck([](db::Database& product) { return accessctl::Controle_MDP(product); });
    }

    void TearDown() override { cleanUp(); }

    // Between the cases of a table: everything put back, then set up again.
    void nextCase() {
        cleanUp();
        SetUp();
    }

    void cleanUp() {
        for (const os::StartedProcess& p : os::runningProcesses()) os::closeProcess(p.id);
        os::forgetProcesses();
        ui::forms().discardAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu = nullptr;
        shell::clearWindowOpeners();
        shell::clearProgramHooks();
        shell::resetScreenFit();
        shell::resetWindowsModule();
        shell::resetProgramExit();
        accessctl::resetAccess();
        ui::Screen::reset();
        ShellTest::TearDown();
    }

    // Loads the main window, which runs the start-up; true when it ended the program.
    bool start() {
        menu = &ui::form<shell::MENUSTK>();
        return ends([this] { menu->load(); });
    }

    // The start-up of a suite where nothing goes wrong, then the main window
    // shown as the entry point shows it.
    void startProgram(const suite::SuiteOptions& options = {}) {
        makeSuite(options);
        ui::Script script;
        ASSERT_FALSE(start());
        ASSERT_TRUE(script.shown().empty()) << script.texts().join(QLatin1Char('|')).toStdString();
        menu->show();
        settle();
    }

    shell::FAcceuil* welcome() const { return ui::forms().existing<shell::FAcceuil>(); }

    // Lets posted events and sent keys run.
    static void settle() {
        for (int round = 0; round < 1000 && ui::keysPending(); ++round) ui::DoEvents();
        ui::DoEvents();
    }
};
