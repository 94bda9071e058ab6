#pragma once
// The preview of a report: one page at a time, with buttons to go from page
// to page, a zoom, and a print button that asks for the printer.
// Controls: cmdFirstPage, cmdPreviousPage, cmdNextPage, cmdLastPage,
// lblPage ("Page 1 / 12"), cboZoom, cmdPrint, and the page itself, pagePicture.

#include "Document.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

class PreviewWidget : public QWidget {
    Q_OBJECT

public:
    explicit PreviewWidget(QWidget* parent = nullptr);

    void setDocument(std::shared_ptr<const Document> doc);
    const Document* document() const { return doc_.get(); }

    int currentPage() const { return page_; }  // from 0
    void showPage(int page);
    // Zoom 1 is the page at 96 dots per inch; 0 fits the page's width to the window.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

signals:
    // The user pressed the print button: the owner prints the document.
    void printRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    double effectiveZoom() const;

    std::shared_ptr<const Document> doc_;
    int page_ = 0;
    double zoom_ = 0;
    QToolButton *first_, *previous_, *next_, *last_, *print_;
    QLabel* pageLabel_;
    QComboBox* zoomBox_;
    QScrollArea* scroll_;
    QLabel* picture_;
};

}  // namespace report
