#include "TabStrip.h"

#include "Controls.h"
#include "Twips.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace ui {

TabStrip::TabStrip(const QString& name, QWidget* parent)
    : QWidget(parent), bar_(new QTabBar(this)), pages_(new QStackedWidget(this)) {
    setControlName(this, name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(pages_, 1);
    bar_->setDrawBase(true);
    bar_->setExpanding(false);
    bar_->setFocusPolicy(Qt::StrongFocus);
    bar_->installEventFilter(this);
    connect(bar_, &QTabBar::currentChanged, this, &TabStrip::barChanged);
}

TabStrip::~TabStrip() {
    // Taking the bar and the pages down is no change of tab nor of focus.
    blockSignals(true);
    bar_->removeEventFilter(this);
    disconnect(bar_, nullptr, this, nullptr);
}

int TabStrip::addTab(const QString& caption) {
    auto* page = new QWidget(pages_);
    markControl(page);  // the container of the tab's controls is a control of the window
    pages_->addWidget(page);
    // The first tab added becomes the current one: that is no change of tab.
    const bool first = bar_->count() == 0;
    quiet_ = first;
    const int tab = bar_->addTab(caption);
    quiet_ = false;
    if (first) {
        current_ = 0;
        pages_->setCurrentIndex(0);
    }
    return tab;
}

int TabStrip::tabCount() const { return bar_->count(); }

QWidget* TabStrip::page(int tab) const {
    checkTab(tab, "page");
    return pages_->widget(tab);
}

void TabStrip::setTab(int tab) {
    checkTab(tab, "setTab");
    bar_->setCurrentIndex(tab);
}

QString TabStrip::tabCaption(int tab) const {
    checkTab(tab, "tabCaption");
    return bar_->tabText(tab);
}

void TabStrip::setTabCaption(int tab, const QString& caption) {
    checkTab(tab, "setTabCaption");
    bar_->setTabText(tab, caption);
}

bool TabStrip::isTabEnabled(int tab) const {
    checkTab(tab, "isTabEnabled");
    return bar_->isTabEnabled(tab);
}

void TabStrip::setTabEnabled(int tab, bool enabled) {
    checkTab(tab, "setTabEnabled");
    // Unchanged, nothing to do: the bar would still repaint itself.
    if (bar_->isTabEnabled(tab) == enabled) return;
    // Qt moves off a tab that it disables; the tab shown stays shown here.
    quiet_ = true;
    bar_->setTabEnabled(tab, enabled);
    bar_->setCurrentIndex(current_);
    quiet_ = false;
}

int TabStrip::tabHeightTwips() const {
    // The row keeps the height it asks for (or was given), shown or not yet.
    const bool fixed = bar_->minimumHeight() == bar_->maximumHeight();
    return toTwips(fixed ? bar_->maximumHeight() : bar_->sizeHint().height());
}

void TabStrip::setTabHeightTwips(int twips) { bar_->setFixedHeight(toPixels(twips)); }

bool TabStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bar_) {
        if (event->type() == QEvent::FocusIn) emit gotFocus();
        else if (event->type() == QEvent::FocusOut) emit lostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void TabStrip::checkTab(int tab, const char* operation) const {
    if (tab < 0 || tab >= bar_->count())
        throw std::out_of_range(std::string("TabStrip ") + objectName().toStdString() + "::" + operation +
                                ": no tab " + std::to_string(tab) + " (it has " + std::to_string(bar_->count()) +
                                ")");
}

void TabStrip::barChanged(int index) {
    if (quiet_ || index < 0 || index == current_) return;
    const int previous = current_;
    current_ = index;
    pages_->setCurrentIndex(index);
    emit tabChanged(previous);
}

}  // namespace ui
