#pragma once
// Run-time translation of the French interface. The language chosen in the
// shared settings file is copied once per start from the translation
// database into the local work table TMP_TRAD; every business message passes
// through TRAD and every window through Traduire_Feuille when it loads.

#include "platform/db/Recordset.h"

#include <QString>
#include <memory>

namespace ui { class Form; class Grid; }

namespace shell {

extern short Trad_Active;    // language number; 0: translation off
extern short Trad_Charset;   // CHARSET of the settings file
extern QString Trad_Police;  // FONT of the settings file
extern std::unique_ptr<db::Recordset> RS_TMP_TRAD;

// Loads the language of the settings file into TMP_TRAD of the local work
// database. May end the program when the translation database is missing.
void Ouvre_Trad();

// The translation of a French text, its outer blanks kept; the text itself
// when translation is off or none is found. With noConversion the stored
// translation is returned as it is (no character-set conversion).
QString TRAD(const QString& text);
QString TRAD(const QString& text, bool noConversion);

// Translates a window's caption and its controls' texts, and gives them the
// chosen font; does nothing while translation is off.
void Traduire_Feuille(ui::Form& form);

// Shows a list grid's active column by its header in italics (the header
// italic before is set upright again).
void Marquer_Colonne(ui::Grid& grid);

// Back to the start-up state (translation off); used by test fixtures.
void resetTranslation();

}  // namespace shell
