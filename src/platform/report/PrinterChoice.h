#pragma once
// The printer-choice dialog of the report engine: the printer and the number
// of copies. Modal; it hides itself when the user confirms or cancels.
// Controls: cboPrinter, spnCopies, cmdOk, cmdCancel.

#include "platform/ui/Form.h"

class QComboBox;
class QSpinBox;

namespace report {

class PrinterChoice : public ui::Form {
    Q_OBJECT

public:
    explicit PrinterChoice(QWidget* parent = nullptr);

    bool accepted() const { return accepted_; }
    QString printer() const;
    int copies() const;

protected:
    void onLoad() override;

private:
    QComboBox* printers_;
    QSpinBox* copies_;
    bool accepted_ = false;
};

}  // namespace report
