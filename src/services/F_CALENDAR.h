#pragma once
// The date picker: a small modal window with a month calendar, opened by F4
// in a date field and placed beside that field. It starts on today's date; a
// click on a day, or Enter, writes the day into the field (the program's
// short date form) and closes it; Esc closes it and leaves the field alone.
//
// Calendrier_Actif is true while a picker is about to open or is open: a date
// field sets it before asking for the picker and skips its own check of its
// text when it loses the focus while the flag is set. The picker clears it
// when it unloads; Afficher_Calendrier clears it when it shows no picker.

#include "platform/ui/Form.h"

#include <QPointer>

namespace ui { class MonthCalendar; }

namespace services {

extern bool Calendrier_Actif;

// Shows the picker modally, unless the CALENDRIER setting switches it off.
// Never fails towards its caller.
void Afficher_Calendrier();

class F_CALENDAR : public ui::Form {
    Q_OBJECT

public:
    // Outer size of the window, in twips.
    static constexpr int kWidth = 4035;
    static constexpr int kHeight = 3555;

    F_CALENDAR();

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBesideTarget();
    void pick();

    ui::MonthCalendar* CAL;
    QPointer<QWidget> target_;  // the control that had the focus when the picker loaded
};

}  // namespace services
