#pragma once
// Opening the suite's databases at start: the product database and the
// siblings that have a folder, kept open for the whole run, and the local
// work database BDLOC.MDB, made anew in the current directory with a copy of
// the product database's TMP_ work tables.

namespace shell {

// True when everything is open; on false the start-up ends the program
// (the message has been shown). May end the program itself.
bool Ouverture_Bases();

// The lock that keeps a second copy of the program out of the current
// directory; held from the opening of the databases to the end of the run.
void releaseInstanceLock();

}  // namespace shell
