#pragma once
// The document link: the suite's document-link program (Korlanex) manages the
// documents linked to records. This program describes a project to it in the
// project table TPROJ of KORLANX.MDB, beside the product database, and
// starts it for one record.

#include <QString>

namespace services {

// The project whose records are the articles.
inline constexpr const char* kArticleProject = "NOLU-ARTICLES";

// Writes the project's row and starts the document-link program on the
// record `key`, with one argument: the product database's folder, the
// project and the key, separated by commas. Says what is missing; a key
// holding a comma is refused, since the program would read it as two values.
void Lien_Documentaire(const QString& project, const QString& key);

// Adds the project's row to TPROJ of folder + "KORLANX.MDB", or points the
// first existing one (lowest NUM) at `folder`. False when the database
// cannot be opened or written (the error has been shown).
bool Maj_Projet_Documentaire(const QString& folder, const QString& project);

}  // namespace services
