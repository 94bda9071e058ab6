#pragma once
// Where the suite's databases lie: the paths database DBPATH.MDB, one folder
// above the current directory, gives per product number the folder and file
// name of its database.

#include <QString>

namespace shell {

// The beginning of a path up to and including its last separator ("/", "\" or
// ":"); "" when it holds none.
QString Repert_Pere(const QString& path);

// Reads the paths of every product of Liste_Applis; ends the program when
// this product's row or database file is missing.
void Init_Path();

// Reads one product's folder and file; false when the folder is given and the
// file is not there. Ends the program when the row cannot be read.
bool Control_Appli(short product, QString& folder, QString& file);

// A database file counts as present when it is a plain, visible file.
bool databaseFileExists(const QString& path);

}  // namespace shell
