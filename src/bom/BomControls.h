#pragma once
// What the windows of the bills of materials build alike: their code and
// label boxes, their macro button, and the test of a typed code being a family code.

#include <QRect>
#include <QString>

class QLineEdit;
class QToolButton;
class QWidget;

namespace bom {

// A text box placed in twips; a locked box shows only and takes no focus.
QLineEdit* textBox(QWidget* parent, const char* name, const QRect& twips, int maxLength = 0, bool locked = false);

// The keystroke-macro button, in a box that stays hidden; a click plays the
// active window's macro.
QToolButton* macroButton(QWidget* window, const QRect& twips);

// Whether the code is a family code (TFAM), which the code composer completes.
bool isFamilyCode(const QString& code);

// A family code opens the code composer, which hands the composed code back
// at the window's activation; false for any other code.
bool openComposerOnFamily(const QString& code);

}  // namespace bom
