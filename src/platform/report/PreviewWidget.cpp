/*
 * Shows one page of a document as a picture in a scroll area, under a bar of buttons and a zoom
 * list. The buttons and the list change page_ or zoom_ through showPage and setZoom, and those end
 * in render, which sets the label and buttons and paints the page anew. The widget shares
 * ownership of the document; printing is left to the owner through a signal.
 */
#include "PreviewWidget.h"

#include "Paint.h"

#include "platform/ui/Controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    // Each call adds its button to the bar at once, so the order of the calls is the order on
    // screen.
    auto button = [this, bar](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        ui::setControlName(b, name);
        b->setText(text);
        b->setToolTip(tip);
        bar->addWidget(b);
        return b;
    };
    first_ = button(QStringLiteral("cmdFirstPage"), QStringLiteral("|◀"), QStringLiteral("Première page"));
    previous_ = button(QStringLiteral("cmdPreviousPage"), QStringLiteral("◀"), QStringLiteral("Page précédente"));
    pageLabel_ = new QLabel(this);
    ui::setControlName(pageLabel_, QStringLiteral("lblPage"));
    bar->addWidget(pageLabel_);
    next_ = button(QStringLiteral("cmdNextPage"), QStringLiteral("▶"), QStringLiteral("Page suivante"));
    last_ = button(QStringLiteral("cmdLastPage"), QStringLiteral("▶|"), QStringLiteral("Dernière page"));
    zoomBox_ = new QComboBox(this);
    ui::setControlName(zoomBox_, QStringLiteral("cboZoom"));
    // The item's data is the zoom itself: 0 fits the width, and 150 % carries 1.5.
    zoomBox_->addItem(QStringLiteral("Largeur de page"), 0.0);
    for (int percent : {50, 75, 100, 150, 200}) zoomBox_->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    bar->addWidget(zoomBox_);
    print_ = button(QStringLiteral("cmdPrint"), QStringLiteral("Imprimer…"), QStringLiteral("Imprimer le document"));
    bar->addStretch();
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    picture_ = new QLabel;
    ui::setControlName(picture_, QStringLiteral("pagePicture"));
    scroll_->setWidget(picture_);
    layout->addWidget(scroll_, 1);

    connect(first_, &QToolButton::clicked, this, [this] { showPage(0); });
    // No test of the bounds is needed here, as showPage brings the number back within the
    // document.
    connect(previous_, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { showPage(doc_ ? doc_->pageCount() - 1 : 0); });
    connect(print_, &QToolButton::clicked, this, &PreviewWidget::printRequested);
    // Connected after the list is filled: the first item added changes the current index, and
    // would otherwise call render during construction.
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
    // With no document yet, this disables the page and print buttons.
    render();
}

void PreviewWidget::setDocument(std::shared_ptr<const Document> doc) {
    doc_ = std::move(doc);
    // Back to the first page, since the old number may not exist in the new document.
    page_ = 0;
    render();
}

void PreviewWidget::showPage(int page) {
    if (!doc_) return;
    // The inner max keeps the upper bound at 0 for a document without pages; clamp needs bounds in
    // order.
    page_ = std::clamp(page, 0, std::max(0, doc_->pageCount() - 1));
    render();
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWidget::setZoom(double zoom) {
    zoom_ = zoom;
    render();
}

double PreviewWidget::effectiveZoom() const {
    // A chosen zoom is used as it is; without a document, fitting the width falls back to 1.
    if (zoom_ > 0 || !doc_) return zoom_ > 0 ? zoom_ : 1.0;
    const double pageWidthPx = doc_->page.pageSizeMm().width() * 96.0 / 25.4;
    const int available = scroll_->viewport()->width() - 16;
    // A 210 mm page is about 794 pixels wide at zoom 1. A viewport of 413 pixels leaves 397 for
    // it, hence a zoom of about 0.5; the result stays between a quarter and four times.
    return std::clamp(available / pageWidthPx, 0.25, 4.0);
}

void PreviewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the fit to the width depends on the window's size; a fixed zoom needs no new picture.
    if (zoom_ == 0) render();
}

void PreviewWidget::render() {
    // No document and a document without pages are treated alike: empty label, disabled buttons,
    // no picture.
    const int count = doc_ ? doc_->pageCount() : 0;
    pageLabel_->setText(count ? QStringLiteral("Page %1 / %2").arg(page_ + 1).arg(count) : QString());
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < count);
    last_->setEnabled(page_ + 1 < count);
    print_->setEnabled(count > 0);
    if (!count) {
        picture_->clear();
        return;
    }
    // Painted afresh at the wanted zoom rather than stretched, so texts stay sharp.
    const QImage image = pageImage(*doc_, page_, effectiveZoom());
    picture_->setPixmap(QPixmap::fromImage(image));
    // The scroll area leaves its widget's size alone, so the label must follow the picture for the
    // scroll bars to be right.
    picture_->resize(image.size());
}

}  // namespace report
