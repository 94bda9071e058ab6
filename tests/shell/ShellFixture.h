#pragma once
// A suite folder whose workstation folder is the current directory, with the
// program-wide state of the start-up put back as it was after each test.

#include "SuiteFixture.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Databases.h"
#include "shell/Globals.h"
#include "shell/INIPATH.h"
#include "shell/ParamG.h"
#include "shell/SettingsFile.h"
#include "shell/Translation.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class ShellTest : public ::testing::Test {
protected:
    std::unique_ptr<testsupport::TempSuite> suite;

    void makeSuite(const suite::SuiteOptions& options = {}) {
        suite = std::make_unique<testsupport::TempSuite>(options);
        suite->enterWorkstation();
        shell::Num_Appli = 1;
        shell::Liste_Applis = {1, 2, 3, 5, 0};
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

    // Runs a step; true when it ended the program.
    static bool ends(const std::function<void()>& step) {
        try {
            step();
        } catch (const os::ProgramEnd&) {
            return true;
        }
        return false;
    }

    // Writes the settings file of the suite.
    void writeSettings(const QString& text) const {
        QFile f(suite->folder().settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // Opens the databases as the start-up does, every box answered OK.
    void openDatabases() {
        ui::Script script;
        shell::Init_Path();
        ASSERT_TRUE(shell::Ouverture_Bases());
        ASSERT_TRUE(script.shown().empty()) << script.texts().join(QLatin1Char('|')).toStdString();
    }
};
