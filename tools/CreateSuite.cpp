// nolu-suite create <folder> [--demo] [--overwrite]
// nolu-suite synth <folder> [--articles N] [--links N] [--levels N]
//                           [--movements N] [--seed N] [--overwrite]
// Makes a suite folder in which the program can run: DBPATH.MDB and
// nolumurn.ini in <folder>, the databases in its data folder, and one
// workstation folder to start the program from; "synth" fills it with a
// synthetic firm of the given size for the benchmarks.

#include "SuiteFolder.h"
#include "SyntheticFirm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

// Returns the exit code so that main can end with "return usage(err)". A bad command line thus
// exits with 2, while a failure during creation exits with 1. The defaults quoted in the text are
// plain words and have to be kept in step with SyntheticSize by hand.
int usage(QTextStream& err) {
    err << "Usage : nolu-suite create <dossier> [--demo] [--overwrite]\n"
           "        nolu-suite synth <dossier> [--articles N] [--links N] [--levels N] [--movements N] [--seed N]"
           " [--overwrite]\n"
           "  --demo       remplit les bases avec la société de démonstration\n"
           "  --overwrite  remplace les fichiers de la suite d'un dossier existant\n"
           "  synth        société synthétique pour les mesures (par défaut 50000 articles, 200000 liens sur\n"
           "               10 niveaux, 1000000 mouvements, graine 1)\n";
    return 2;
}

// Sizes are read from disk at the moment of printing, so the files must already be written when
// this is called. Paths are shown relative to the suite's root.
void printFolder(QTextStream& out, const suite::SuiteFolder& made) {
    out << "Dossier de la suite : " << made.root << "\n";
    for (const QString& f : made.files)
        out << "  " << QDir(made.root).relativeFilePath(f) << "  (" << QFileInfo(f).size() << " octets)\n";
    out << "Poste de travail (dossier courant du programme) : " << made.workstation << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return usage(err);
    const QString command = args.takeFirst();
    if (command != QLatin1String("create") && command != QLatin1String("synth")) return usage(err);
    const bool synth = command == QLatin1String("synth");

    QString folder;
    bool demo = false, overwrite = false;
    suite::SyntheticSize size;
    for (int i = 0; i < args.size(); ++i) {
        // The reference stays on the option's name even after number() has moved i to its value,
        // so the error message below names the option.
        const QString& a = args[i];
        bool ok = true;
        // Consumes the argument after the option and moves i past it: with "--articles 500" at i =
        // 1, args[2] is read and the loop goes on at 3. A missing or non-numeric value, such as a
        // following "--links", clears ok.
        auto number = [&]() -> long long {
            if (i + 1 >= args.size()) { ok = false; return 0; }
            return args[++i].toLongLong(&ok);
        };
        // An option that does not belong to the command falls through to the "--" test near the
        // end and is refused: "--demo" with synth, "--articles" with create. A second folder name
        // is refused by the same test.
        if (a == QLatin1String("--demo") && !synth) demo = true;
        else if (a == QLatin1String("--overwrite")) overwrite = true;
        else if (synth && a == QLatin1String("--articles")) size.articles = int(number());
        else if (synth && a == QLatin1String("--links")) size.links = int(number());
        else if (synth && a == QLatin1String("--levels")) size.levels = int(number());
        else if (synth && a == QLatin1String("--movements")) size.movements = number();
        else if (synth && a == QLatin1String("--seed")) size.seed = static_cast<unsigned long long>(number());
        else if (a.startsWith(QLatin1String("--")) || !folder.isEmpty()) ok = false;
        else folder = a;
        if (!ok) {
            err << "Argument incorrect : " << a << "\n";
            return usage(err);
        }
    }
    if (folder.isEmpty()) return usage(err);
    suite::SuiteOptions options = demo ? suite::SuiteOptions::demoFirm() : suite::SuiteOptions{};
    // Set after the line above, which replaces the whole structure and would lose the flag.
    options.overwrite = overwrite;

    // Used for the create message alone; the synthetic firm reports its own duration.
    QElapsedTimer timer;
    timer.start();
    try {
        if (synth) {
            const suite::SyntheticReport r = suite::createSyntheticFirm(folder, size, options);
            out << "Société synthétique (graine " << size.seed << ") : " << r.articles << " articles, " << r.links
                << " liens sur " << size.levels << " niveaux, " << r.movements << " mouvements écrits en "
                << r.milliseconds << " ms\n";
            out << "Dossier de la suite : " << QDir(folder).absolutePath() << "\n";
        } else {
            printFolder(out, suite::createSuiteFolder(folder, options));
            out << (options.demo ? "Société de démonstration" : "Bases vides") << ", créé en " << timer.elapsed()
                << " ms\n";
        }
    } catch (const suite::SuiteError& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
