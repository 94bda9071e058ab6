#pragma once
// The login dialog: a profile name, then one of its four-letter passwords,
// three tries. On success the profile becomes the current one and its menu
// rights are marked on the main window; the dialog always unloads itself.

#include "platform/db/Database.h"
#include "platform/ui/Form.h"

#include <cstdint>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

namespace accessctl {

class F_MDP : public ui::Form {
    Q_OBJECT

public:
    explicit F_MDP(db::Database base);

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle(QObject* watched, QEvent* event);
    bool profileKey(QKeyEvent* key);  // true when the key is swallowed
    void passwordEntered();
    bool Profil_Existe(const QString& profile);
    void grant();
    void abandon();

    db::Database base_;
    std::int16_t Nb_Essais = 1;

    QLabel* Label1;
    QLineEdit* CTX_MDP_PROFIL;
    QLabel* Label2;
    QLineEdit* CTX_MDP_PSWD;
    QLabel* Label3;
    QLabel* CTL_MSG;
    QToolButton* Cmd_Abandon;
};

}  // namespace accessctl
