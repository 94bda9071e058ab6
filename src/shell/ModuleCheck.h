#pragma once
// The check of the data-access modules, made before any database is opened:
// a module of another major or minor version than expected ends the program,
// one of another build is written to DAOCHECK.LOG in the current directory.

namespace shell {

// Writes DAOCHECK.LOG; ends the program on a wrong version. Throws when the
// log cannot be written.
void checkDataAccessModules();

}  // namespace shell
