#pragma once
// The release-notes window on a suite folder made by the suite creator (with
// its demo notes unless a test says otherwise), the program's command line
// and product number handed to it as a program would, and every box that no
// test scripted failing the test.

#include "EvolutionTexts.h"
#include "OpenedSuiteTest.h"
#include "ReleaseNotes.h"
#include "platform/os/SettingsFile.h"
#include "platform/ui/BoundControls.h"
#include "settings/evolution/F_EVOLUTION.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QFrame>

namespace evolutiontest {

// The program the window is opened in.
enum class Program { Main, Viewer };

class EvolutionTest : public testsupport::OpenedSuiteTest {
protected:
    std::unique_ptr<ui::Script> unexpected;

    void SetUp() override {
        suite::SuiteOptions options;
        options.demo = true;
        makeSuite(options);
        unexpected = std::make_unique<ui::Script>();
        unexpected->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }

    void TearDown() override {
        ui::forms().discardAll();
        unexpected.reset();
        settings::setEvolutionCommandLine(QString());
        settings::setEvolutionProduct(nullptr);
        OpenedSuiteTest::TearDown();
    }

    // The window as a program opens it: the main program (product 1) or the
    // viewer (99), with this command line.
    settings::F_EVOLUTION& open(Program program, const QString& commandLine = {}) {
        settings::setEvolutionCommandLine(commandLine);
        settings::setEvolutionProduct([program] { return program == Program::Main ? 1 : 99; });
        settings::F_EVOLUTION& w = ui::form<settings::F_EVOLUTION>();
        w.show();
        return w;
    }

    // Replaces the suite's settings file with these lines.
    void writeSettings(const QStringList& lines) {
        QFile f(os::settingsFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }

    static QString shownText(settings::F_EVOLUTION& w) { return w.CTX_EVOLUTION->toPlainText(); }
};

}  // namespace evolutiontest
