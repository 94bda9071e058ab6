// CHANGESETV95: the release notes of the suite's programs, on their own.
// Started in a workstation folder of a suite folder (the settings file
// nolumurn.ini is one folder above it), with no argument it shows the notes
// of every program and a chooser; with "/" + a product number, that
// product's notes. The program ends when its window closes.

#include "M_EVOLUTION.h"

#include "platform/ui/FormRegistry.h"
#include "settings/evolution/F_EVOLUTION.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CHANGESETV95"));
    settings::setEvolutionCommandLine(application.arguments().mid(1).join(QLatin1Char(' ')));
    settings::setEvolutionProduct([] { return viewer::productNumber(); });

    settings::F_EVOLUTION& window = ui::form<settings::F_EVOLUTION>();
    QObject::connect(&window, &QObject::destroyed, &application, &QApplication::quit);
    window.show();
    // NOLU_QUIT_AFTER_START: close the window as soon as it is filled (used
    // to measure the start); with the value "print", its caption and text go
    // to the standard output first (used by the tests).
    if (qEnvironmentVariableIsSet("NOLU_QUIT_AFTER_START"))
        QTimer::singleShot(0, &window, [&window] {
            if (qEnvironmentVariable("NOLU_QUIT_AFTER_START") == QLatin1String("print")) {
                QTextStream out(stdout);
                out << window.caption() << "\n" << window.notesText();
            }
            window.unload();
        });
    const int result = application.exec();
    ui::forms().discardAll();
    return result;
}
