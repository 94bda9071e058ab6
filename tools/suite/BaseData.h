#pragma once
// The rows every suite folder gets: the paths of the products, the general
// parameters and sites of the options, the rows delivered with the product
// database, a few translations.

#include "SuiteFolder.h"

#include "platform/db/Database.h"

namespace suite {

// TPATH: one row per product present, with its folder and file.
void writePaths(db::Database& paths, const SuiteFolder& folder);

// TPARA's one row, the protection factors of TGAUSS and the TSITE rows
// asked for by the options.
void writeProductBase(db::Database& product, const SuiteOptions& options);

// TTRAD: a few French texts with their English translation (language 1).
void writeTranslations(db::Database& translation);

// The text of nolumurn.ini.
QString settingsText(const SuiteOptions& options);

}  // namespace suite
