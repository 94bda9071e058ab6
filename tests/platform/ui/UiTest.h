#pragma once
// Fixture of the user-interface tests: each test starts with an empty event
// log and leaves no window, queued key or pretended screen size behind.

#include "SampleForms.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/Screen.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { uitest::eventLog().clear(); }

    void TearDown() override {
        settle();
        ui::forms().discardAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Screen::reset();
    }

    // Lets the queued keys, and whatever they set off, run.
    static void settle() {
        for (int round = 0; round < 1000 && ui::keysPending(); ++round) ui::DoEvents();
        ui::DoEvents();
        ui::DoEvents();
    }

    static QStringList takeLog() {
        QStringList log = uitest::eventLog();
        uitest::eventLog().clear();
        return log;
    }
};
