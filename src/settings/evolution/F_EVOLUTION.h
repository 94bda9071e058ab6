#pragma once
// The release notes of one program of the suite, newest revision first, as
// one text. The same window serves the main program (its own product number,
// from the menu) and the viewer program CHANGESETV95 (every program, with a
// chooser). A command line "/" + number shows that product's notes.

#include "platform/ui/Form.h"

#include <QString>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ui {
class BoundComboBox;
class DataControl;
}  // namespace ui

namespace settings {

// What the program hands the window before it loads: its command line (the
// arguments joined by blanks; empty when there are none) and its product
// number when there is no argument.
void setEvolutionCommandLine(const QString& commandLine);
void setEvolutionProduct(std::function<int()> product);

class F_EVOLUTION : public ui::Form {
    Q_OBJECT

public:
    F_EVOLUTION();

    // The notes as built, lines ended by CR LF.
    const QString& notesText() const { return text_; }
    // The product whose notes are shown: a number, or the argument's text.
    const QString& product() const { return product_; }
    bool chooserShown() const { return chooser_; }

    QFrame* FRM_Choix;
    QLabel* CTL_Choix;
    ui::BoundComboBox* DBC_Choix;
    QLineEdit* CTX_Choix;
    ui::DataControl* DBD_Modules;
    ui::DataControl* DBD_evolution;
    QPlainTextEdit* CTX_EVOLUTION;

protected:
    void onLoad() override;
    void onActivate() override;
    void onResize() override;

private:
    void openNotes();
    void setCaptionFromModules();
    void appendNotes();
    void choose();
    void showText();

    QString product_;
    bool chooser_ = false;
    QString text_;
};

}  // namespace settings
