// A second copy of the program started in the same workstation folder: it
// runs the opening of the databases and prints the boxes it showed and the
// result, one per line.
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "shell/Databases.h"
#include "shell/Globals.h"
#include "shell/INIPATH.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    shell::Num_Appli = 1;
    shell::Liste_Applis = {1, 2, 3, 5, 0};
    bool ok = false;
    QStringList texts;
    {
        ui::Script script;
        script.onFailure([](const QString&) {});
        for (int i = 0; i < 5; ++i) script.answer(ui::vbOK);
        shell::Init_Path();
        ok = shell::Ouverture_Bases();
        texts = script.texts();
    }
    for (const QString& t : texts) std::cout << t.toStdString() << '\n';
    std::cout << (ok ? "true" : "false") << std::endl;
    return 0;
}
