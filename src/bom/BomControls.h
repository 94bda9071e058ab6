#pragma once
// What the windows of the bills of materials build alike: their code and
// label boxes, their macro button, and the test of a typed code being a family code.

#include <QRect>
#include <QString>

#include <functional>

class QEvent;
class QLineEdit;
class QObject;
class QToolButton;
class QWidget;

namespace ui {
class Form;
}

namespace bom {

class ArticlePickList;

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

// F12 pressed anywhere in the window maximizes it, or puts it back; true
// when the event was that key.
bool maximizeOnF12(ui::Form& window, QObject* watched, QEvent* event);

// The code composed meanwhile, if any, goes into the code box, which takes the focus.
void takeComposedCode(QLineEdit* box);

// What an article-code box does with the focus and the keys: a code composed
// meanwhile fills it when it takes the focus; F4 opens the article list and
// Enter looks the code up. True when the event was used up.
bool codeBoxEvent(QLineEdit* box, QEvent* event, const std::function<void()>& openList,
                  const std::function<void()>& lookUp);

// Looks up the code typed in `code`: a family code opens the code composer;
// an article found fills `label` and `unit` and the focus moves on; any other
// code beeps and `openList` opens the article list. A failure is told
// after `errorPrefix`, the window's own wording.
void lookUpArticleCode(ArticlePickList& articles, QLineEdit* code, QLineEdit* label, QLineEdit* unit,
                       const std::function<void()>& openList, const QString& errorPrefix);

}  // namespace bom
