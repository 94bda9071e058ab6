#pragma once
// Message boxes with the button sets, icons and answer codes the business code
// is written with:  if (ui::MsgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes) ...

#include <QList>
#include <QString>

namespace ui {

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxAnswer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Shows the box and returns the answer of the button pressed. An empty title
// shows the program's name.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

QList<int> msgBoxButtons(int style);   // the answers a box of that style offers, in order
QString msgBoxAnswerName(int answer);  // "vbYes"
QString msgBoxStyleName(int style);    // "vbYesNo + vbQuestion + vbDefaultButton2"

}  // namespace ui
