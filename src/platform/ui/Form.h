#pragma once
// The base of every window of the program.
//
// A window lives as the business code expects it to:
//  - it is loaded once before it is first shown (load() or show()): onLoad runs
//    and the window joins the list of loaded windows;
//  - onActivate runs each time it becomes the active window of the program and
//    onDeactivate when another of our windows takes over (not when it unloads);
//  - closing it asks onQueryUnload and then onUnload, either of which may
//    cancel; then it disappears and leaves the list. The program closes a
//    window with unload() (mode vbFormCode); the close box and QWidget::close()
//    are the user's doing (vbFormControlMenu);
//  - onResize runs when its size changes or it is minimised or restored.
// show() shows it modeless (or brings it to the front when it is already shown);
// showModal() returns once it is hidden or unloaded. One window of each name
// is loaded at a time: see FormRegistry and ui::form<F>().
//
// Read-only windows. A window opened from a menu item whose right is
// read-only is made read-only by the code that opens it (the shell's window
// openers call makeReadOnly() before showing it; the field rights of a
// window that carries them do the same), and stays so for the rest of its
// life (a window made by ui::form<F>() is deleted once unloaded). The
// window then writes nothing to shared data, without code of its own:
//  - its caption carries " (Lecture seule)" once, whatever caption it sets
//    later (setCaption, or setWindowTitle directly); ownCaption() is the
//    caption without the mark;
//  - bound text boxes are locked, bound combos and check boxes disabled
//    (BoundControls.h);
//  - its data controls write nothing: a move drops the bound controls'
//    edits, and addNew, updateRecord, writeRecord and the deletions throw
//    db::Error 3027 (DataControl.h);
//  - its grids bound to a data control accept no typing, no clearing and no
//    ticking (Grid.h);
//  - the write commands and write keys it declares are disabled and swallowed.
// What a window declares, in its constructor:
//  - declareWriteCommand(button or menu item) for each command that writes
//    ("Nouveau", "Enregistrer", "Supprimer", Cmd_ADD, Cmd_Update ...): it is
//    disabled, and enabling it again does nothing while the window is read-only;
//  - declareWriteKey(key) for a key that saves anywhere in the window (F10),
//    or declareWriteKey(key, control) for one that writes in one control only
//    (Delete in a list of records): the key never reaches the window, whether
//    typed, sent by Envoi_Touches or played by a macro;
//  - markLocalWork(control) for what works on local tables only and stays
//    usable: a data control over a table of the local work database (run
//    criteria, counts being typed), a grid (its data control goes with it),
//    or a frame holding such controls. A grid that is bound to no data
//    control is the window's own work and stays usable anyway.
// Writes that do not go through these (a procedure writing with its own
// record sets) are the window's to refuse: readOnly() tells it.

#include "Controls.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QEventLoop;

namespace ui {

enum UnloadMode { vbFormControlMenu = 0, vbFormCode = 1 };
enum FormState { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

class Form : public QWidget {
    Q_OBJECT

public:
    explicit Form(const QString& name);
    ~Form() override;

    QString name() const { return objectName(); }

    // Life of the window.
    bool load();  // false when the window unloaded itself while loading
    bool isLoaded() const { return life_ != Life::NotLoaded; }  // also while loading or unloading
    void showModal();
    bool unload(UnloadMode mode = vbFormCode);  // false when the window refused to close

    QString tag() const { return tagOf(this); }
    void setTag(const QString& tag) { ui::setTag(this, tag); }
    // The caption as shown, with the read-only mark when there is one.
    QString caption() const { return windowTitle(); }
    // The caption the window gave itself, without the read-only mark.
    QString ownCaption() const;
    void setCaption(const QString& caption);

    // The read-only state (see the top of this file); nothing makes a
    // read-only window writable again.
    bool readOnly() const { return readOnly_; }
    void makeReadOnly();
    void declareWriteCommand(QObject* buttonOrMenuItem);
    void declareWriteKey(int key, QWidget* within = nullptr);
    // Whether a key event for `receiver` is a declared write key of this window.
    bool isWriteKey(int key, const QWidget* receiver) const;

    // Place and size of the outer frame on the screen, and of the inside, in twips.
    int leftTwips() const;
    int topTwips() const;
    int widthTwips() const;
    int heightTwips() const;
    int clientWidthTwips() const;
    int clientHeightTwips() const;
    void moveTwips(int left, int top);
    void resizeTwips(int width, int height);
    void setGeometryTwips(int left, int top, int width, int height);

    FormState state() const;
    void setState(FormState state);

    // Controls, by name and index in a control array (see Controls.h).
    QObject* control(const QString& name, int index = -1) const;
    template <class T>
    T* control(const QString& name, int index = -1) const {
        return qobject_cast<T*>(control(name, index));
    }
    QList<ControlInfo> controls() const { return controlsOf(this); }

    // Clicks the button or chooses the menu item of that name, as the user would.
    void click(const QString& name, int index = -1);

    void setVisible(bool visible) override;

protected:
    virtual void onLoad() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onResize() {}
    virtual void onQueryUnload(bool& /*cancel*/, UnloadMode /*mode*/) {}
    virtual void onUnload(bool& /*cancel*/) {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class FormRegistry;
    enum class Life { NotLoaded, Loading, Loaded, Unloading };

    void bringToFront();
    void keepOuterSizeOnShow();
    void protectControls();
    void keepDisabled(QObject* control);

    struct WriteKey {
        int key;
        QPointer<QWidget> within;  // nullptr: the whole window
        bool everywhere;
    };

    Life life_ = Life::NotLoaded;
    QEventLoop* modalLoop_ = nullptr;
    // Outer size asked for before the window system had told us its frame.
    std::optional<QSize> outerSizeOnShow_;
    bool readOnly_ = false;
    bool titling_ = false;  // the read-only mark is being put on the caption
    QList<QPointer<QObject>> writeCommands_;
    QList<WriteKey> writeKeys_;
    QList<QPointer<QObject>> keptDisabled_;
};

// The window a control belongs to (the control itself when it is one), or nullptr.
Form* formOf(const QObject* control);

// Marks a control as working on local tables only (see the top of this file).
void markLocalWork(QObject* control);
// Whether the control, or a frame around it in its window, is marked so.
bool isLocalWork(const QObject* control);

// Whether a write through this control is refused: its window is read-only
// and neither it nor a frame around it is local work.
bool writesRefused(const QObject* control);

// The mark a read-only window's caption ends with.
inline const QString kReadOnlyCaption = QStringLiteral(" (Lecture seule)");

}  // namespace ui
