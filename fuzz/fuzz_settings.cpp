// The suite's settings file nolumurn.ini, one folder above the program's,
// read as the program reads it at its start. The target works in a folder of
// its own: the corpus and artifact paths it is given must be absolute.

#include "FuzzInput.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/SettingsFile.h"

#include <QApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A setting it cannot read is told in a message box, which needs an
    // application (offscreen, answered by the script below).
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    static const QtMessageHandler quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)offscreen;
    (void)quiet;
    static const fuzz::Scratch scratch;
    static const bool inProgramFolder = QDir().mkpath(scratch.path(QStringLiteral("prog"))) &&
                                        QDir::setCurrent(scratch.path(QStringLiteral("prog")));
    if (!inProgramFolder) std::abort();
    scratch.write(QStringLiteral("nolumurn.ini"), fuzz::bytes(data, size));
    ui::Script user;
    user.answer(ui::vbOK);
    shell::Init_Params_Locaux();
    return 0;
}
