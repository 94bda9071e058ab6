#pragma once
// What the two worksheets (the ordering cost and the holding rate) share: one
// row of their table bound to their boxes through a data control, boxes that
// take only numbers (Enter moves to the next one, entering one selects its
// text), amounts shown with two decimals, the formatting switch that makes
// the amount boxes show the record's values as amounts while they are
// filled, and the save, cancel and quit of the row. Each worksheet adds its
// blocks and what leaving a box recomputes.
//
// A box is read as a number with Val_Num; a text that is no number (pasted)
// counts as 0, and is saved as 0.

#include "platform/ui/Form.h"

#include <QList>
#include <QSet>

#include <memory>

class QLineEdit;
class QPushButton;

namespace ui { class BoundTextBox; class DataControl; class Hourglass; }

namespace replenishment {

class Worksheet : public ui::Form {
    Q_OBJECT

protected:
    Worksheet(const QString& name, const QString& table, const char* dataControl);
    ~Worksheet() override;

    enum class Kind { Count, Amount };
    // An input or result box bound to a field of the row, in entry order.
    ui::BoundTextBox* bound(const char* name, const char* field, Kind kind, const QRect& twips, int maxLength = 0);
    // A total shown only, not stored.
    QLineEdit* shown(const char* name, const QRect& twips);
    // The three buttons under the results: Enregistrer, Annuler, Quitter.
    void buttons(int left, int top);
    // A block's frame with its caption, and a caption beside a box.
    void frame(const QString& caption, const QRect& twips);
    void captionAt(const QString& text, const QRect& twips);
    // Loads the window: database, rights, loading mode, caption, the row.
    void loadSheet(const QString& rightsKey);

    // The number a box holds (0 for an empty text or a text that is no number).
    static double num(const QLineEdit* box);
    // A value as an amount ("" beyond the amount range).
    static QString amount(double value);
    // Shows the box's text as an amount.
    static void reformat(QLineEdit* box);
    bool isAmount(const QLineEdit* box) const { return amounts_.contains(box); }

    // The formatting switch (the loading mode).
    bool formatting() const { return formatting_; }
    void setFormatting(bool on) { formatting_ = on; }

    // Begins a new row when the table has none; `prefix` names the failure.
    void newRowWhenEmpty(const QString& prefix);

    // Called when the user leaves an input box, and to recompute everything.
    virtual void boxLeft(QLineEdit* box) = 0;
    virtual void computeAll() = 0;
    // After a save, the program-wide value the worksheet gives.
    virtual void takeResult() = 0;
    // The procedure names of the save and cancel messages.
    virtual QString saveName() const = 0;
    virtual QString cancelName() const = 0;
    // Whether a cancel recomputes the blocks.
    virtual bool cancelRecomputes() const = 0;

    void onActivate() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    ui::DataControl* data() const { return data_; }
    QLineEdit* firstBox() const;

private:
    void save();
    void cancel();
    void quit();
    // Every box whose text is no number gets 0 (empty boxes stay empty).
    void zeroUnreadable();

    QString table_;
    ui::DataControl* data_;
    QList<ui::BoundTextBox*> order_;
    QSet<const QLineEdit*> amounts_;
    bool formatting_ = false;
    std::unique_ptr<ui::Hourglass> opening_;  // the hourglass from creation to the first working out of the sheet

protected:
    QPushButton *Cmd_Update = nullptr, *Cmd_Annul = nullptr, *Cmd_Quitter = nullptr;
};

}  // namespace replenishment
