#pragma once
// The report viewer. The caller fills RPT_Params and shows it modally; when
// it becomes active it asks for confirmation, opens the template from the
// program folder, translates the template's own texts, applies the request
// (table locations, formula texts, selection, sort fields) and previews the
// report in CRViewer91 (mode 0), prints it on the default printer (1) or on
// the printer chosen in the printer dialog (2). Whenever it closes it clears
// the request block, the mode excepted.
//
// A report that cannot be produced (template missing or wrong, a formula or
// a field the template does not have, a database that cannot be read, a
// printer that refuses) is told in one message naming the template and the
// place; the viewer then closes.

#include "platform/report/Document.h"
#include "platform/ui/Form.h"

#include <memory>

namespace report {
class PreviewWidget;
class Report;
}  // namespace report

namespace services {

class F_RPT : public ui::Form {
    Q_OBJECT

public:
    F_RPT();
    ~F_RPT() override;

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;

private:
    // Steps 4 to 12 of a request; false when the window is to close.
    bool produce();
    void applyRequest(report::Report& r);
    void printFromPreview();
    void restorePointer();

    report::PreviewWidget* CRViewer91;
    std::shared_ptr<const report::Document> document_;
    bool requestTaken_ = false;
    bool pointerSet_ = false;
};

}  // namespace services
