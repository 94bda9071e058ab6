#pragma once
// A tab strip: a row of tabs above a stack of pages, one page shown at a
// time. Each page is a container for the controls of that tab.
//
// What it adds to Qt's tabs, as the windows use them:
//  - tabChanged(previousTab) runs after every change of the current tab,
//    made by the user or by setTab(), and tells which tab was left;
//  - a disabled tab cannot be chosen by the user, but the program can still
//    show it with setTab(); disabling the tab being shown keeps it shown
//    (Qt would move to another tab);
//  - gotFocus() / lostFocus() when the row of tabs itself takes or loses the
//    keyboard focus (not the controls of a page).
// Tabs are numbered from 0.

#include <QString>
#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace ui {

class TabStrip : public QWidget {
    Q_OBJECT

public:
    // name: the control's name (see Controls.h).
    explicit TabStrip(const QString& name, QWidget* parent = nullptr);
    ~TabStrip() override;

    // Adds a tab at the end and returns its number; its page is page(number).
    int addTab(const QString& caption);
    int tabCount() const;
    QWidget* page(int tab) const;

    // The tab shown; setTab on the tab already shown changes nothing.
    int tab() const { return current_; }
    void setTab(int tab);

    QString tabCaption(int tab) const;
    void setTabCaption(int tab, const QString& caption);
    bool isTabEnabled(int tab) const;
    void setTabEnabled(int tab, bool enabled);

    // Height of the row of tabs, in twips.
    int tabHeightTwips() const;
    void setTabHeightTwips(int twips);

    QTabBar* tabBar() const { return bar_; }

signals:
    void tabChanged(int previousTab);
    void gotFocus();
    void lostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkTab(int tab, const char* operation) const;
    void barChanged(int index);

    QTabBar* bar_;
    QStackedWidget* pages_;
    int current_ = -1;
    bool quiet_ = false;  // the bar's index is being put back: not a change
};

}  // namespace ui
