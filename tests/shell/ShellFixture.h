#pragma once
// A suite folder whose workstation folder is the current directory, with the
// program-wide state of the start-up put back as it was after each test.

#include "OpenedSuiteTest.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/MsgBox.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

class ShellTest : public testsupport::OpenedSuiteTest {
protected:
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
};
