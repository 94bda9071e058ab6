#pragma once
// The controls the archive and restore windows share: the archive's name and
// folder boxes, the browse panel with its drive and folder lists, and the run
// and quit buttons; Enter in a box moves on, entering a box selects its text,
// leaving the folder or name box completes it. The warning every user must
// quit, shown when either window opens, and the product database reopened
// shared when either is quitted, live here too.

#include <QObject>
#include <functional>
#include <QString>

class QFrame;
class QLineEdit;
class QPushButton;

namespace ui {
class DriveList;
class Form;
class FolderList;
}  // namespace ui

namespace settings {

class ArchiveBoxes : public QObject {
    Q_OBJECT

public:
    // Builds the controls on `form`, the name box at `top` (twips), the
    // folder box under it with `folderLabel`.
    ArchiveBoxes(ui::Form& form, int top, const QString& folderLabel);

    // Cmd_OK, a write command, runs `run`; Cmd_Quitter reopens the product
    // database shared and unloads the window.
    void wire(std::function<void()> run);
    // The opening: the window centred, translated, its caption followed by
    // the data folder, then the warning. Throws what fails.
    void open();

    // Enter moves on from the box, entering it selects its text.
    void watch(QLineEdit* box);
    // The archive's path from the two boxes as they are.
    QString path() const;
    // The warning shown when a window opens.
    static QString warning();
    // Quitting: a new shared handle on the product database in DB_Stock.
    static void reopenProduct();

    QLineEdit *CTX_NomArchive, *CTX_PathArchive;
    QPushButton *Cmd_Explore, *Cmd_OK, *Cmd_Quitter;
    QFrame* Frm_Explore;
    ui::DriveList* Drive1;
    ui::FolderList* Dir1;
    QPushButton* Cmd_Fermer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void driveChosen(const QString& root);
    void showPanel(bool shown);

    ui::Form& form_;
    int compactHeight_, fullHeight_;  // twips: the window without and with the panel
};

}  // namespace settings
