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

#include "Controls.h"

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
    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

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

    Life life_ = Life::NotLoaded;
    QEventLoop* modalLoop_ = nullptr;
    // Outer size asked for before the window system had told us its frame.
    std::optional<QSize> outerSizeOnShow_;
};

}  // namespace ui
