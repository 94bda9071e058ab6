/*
 * Builds the dialog that asks for a printer and a number of copies. The constructor creates the
 * controls, onLoad fills the printer list, and OK, Cancel or Escape record the answer and hide the
 * form. Hiding leaves the controls alive, so the caller can read the choices afterwards.
 */
#include "PrinterChoice.h"

#include "Printing.h"

#include "platform/ui/Controls.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace report {

PrinterChoice::PrinterChoice(QWidget* parent) : ui::Form(QStringLiteral("PrinterChoice")) {
    // The dialog flag keeps it a window of its own above the parent; a plain child would be drawn
    // inside it.
    if (parent) setParent(parent, Qt::Dialog);
    setCaption(QStringLiteral("Imprimer"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    printers_ = new QComboBox(this);
    ui::setControlName(printers_, QStringLiteral("cboPrinter"));
    printers_->setMinimumWidth(320);
    copies_ = new QSpinBox(this);
    ui::setControlName(copies_, QStringLiteral("spnCopies"));
    // Keeps copies() from 1 to 99.
    copies_->setRange(1, 99);
    fields->addRow(QStringLiteral("Imprimante :"), printers_);
    fields->addRow(QStringLiteral("Nombre de copies :"), copies_);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ui::setControlName(ok, QStringLiteral("cmdOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    ui::setControlName(cancel, QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Recorded before hiding, so the answer is settled when the caller looks at it.
        accepted_ = true;
        hide();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        accepted_ = false;
        hide();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape goes through the button, so both ways of cancelling run the same code.
    connect(escape, &QShortcut::activated, cancel, &QPushButton::click);
}

void PrinterChoice::onLoad() {
    printers_->clear();
    // The combo box selects the first name it receives, which is the default printer when there is
    // one in the list.
    printers_->addItems(printerNames());
    // Closing the form by any way other than OK thus counts as cancelling.
    accepted_ = false;
}

// Empty when the list is empty, which printOn reports as having no printer.
QString PrinterChoice::printer() const { return printers_->currentText(); }
int PrinterChoice::copies() const { return copies_->value(); }

}  // namespace report
