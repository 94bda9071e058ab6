#pragma once
// A suite folder whose workstation folder is the current directory, opened as
// the start-up opens it, with the program-wide state put back after each test.

#include "SuiteFixture.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Script.h"
#include "shell/Databases.h"
#include "shell/Globals.h"
#include "shell/INIPATH.h"
#include "shell/ParamG.h"
#include "shell/SettingsFile.h"
#include "shell/Translation.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class OpenedSuiteTest : public ::testing::Test {
protected:
    std::unique_ptr<TempSuite> suite;

    // Makes the suite folder and enters its workstation; nothing is opened.
    void makeSuite(const suite::SuiteOptions& options = {}) {
        suite = std::make_unique<TempSuite>(options);
        suite->enterWorkstation();
        shell::Num_Appli = 1;
        shell::Liste_Applis = {1, 2, 3, 5, 0};
    }

    // Opens the databases as the start-up does; any message box fails the test.
    void openDatabases() {
        ui::Script script;
        shell::Init_Path();
        ASSERT_TRUE(shell::Ouverture_Bases());
        ASSERT_TRUE(script.shown().empty()) << script.texts().join(QLatin1Char('|')).toStdString();
    }

    void openSuite(const suite::SuiteOptions& options) {
        makeSuite(options);
        openDatabases();
    }

    void TearDown() override {
        ui::forms().discardAll();
        shell::resetGlobals();
        shell::resetTranslation();
        shell::resetParameters();
        shell::resetSettings();
        shell::releaseInstanceLock();
        suite.reset();
    }
};

}  // namespace testsupport
