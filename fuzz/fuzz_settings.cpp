// The suite's settings file nolumurn.ini, one folder above the program's,
// read as the program reads it at its start.

#include "FuzzInput.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Scratch scratch;
    static const bool inProgramFolder = QDir().mkpath(scratch.path(QStringLiteral("prog"))) &&
                                        QDir::setCurrent(scratch.path(QStringLiteral("prog")));
    if (!inProgramFolder) std::abort();
    scratch.write(QStringLiteral("nolumurn.ini"), fuzz::bytes(data, size));
    ui::Script user;  // a setting it cannot read is told in a box
    user.answer(ui::vbOK);
    shell::Init_Params_Locaux();
    return 0;
}
