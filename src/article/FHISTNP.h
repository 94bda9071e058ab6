#pragma once
// "Historique d'évolution des n° de plans": the print of the plan-number
// changes of the articles. Each print button copies the THISTNP rows of the
// chosen codes and period into the local work table TMP_HISTNP, then hands
// the report HISTNP (the work table first, the product database second, the
// criteria line as its first formula) to the viewer. It writes only its own
// work table, so it prints under any profile.

#include "platform/ui/Form.h"

#include <QDate>

class QLineEdit;
class QPushButton;

namespace db { class Database; }

namespace article {

// The rows to copy: codes without their outer blanks ("" for no bound), the
// end code taking every code that begins with it; dates invalid for no bound.
struct PlanHistoryRange {
    QString codeDeb, codeFin;
    QDate dateDeb, dateFin;
};

// Empties TMP_HISTNP of the local work database and fills it, in one
// transaction, with the THISTNP rows of the product database file that fall
// in the range; the file is attached by a bound name. Returns the rows copied.
long long copyPlanHistory(db::Database& local, const QString& productPath, const PlanHistoryRange& range);

class FHISTNP : public ui::Form {
    Q_OBJECT

public:
    FHISTNP();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void imprimer(int mode);

    QLineEdit *CTX_ArtiDeb, *CTX_ArtiFin, *CTX_DateDeb, *CTX_DateFin;
    QPushButton *Cmd_Cal_DateDeb, *Cmd_Cal_DateFin, *Cmd_Quitter;
};

}  // namespace article
