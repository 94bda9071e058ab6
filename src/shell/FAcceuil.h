#pragma once
// The welcome window: the large window under the main window for the whole
// run, showing the picture chosen by the settings file. Its load fits it to
// the screen and sets Haut_Zone, the height of the free area under the main
// window, by which the work windows centre themselves.

#include "platform/ui/Form.h"

class QLabel;

namespace shell {

class FAcceuil : public ui::Form {
    Q_OBJECT

public:
    FAcceuil();

protected:
    void onLoad() override;

private:
    QLabel* Img_acceuil;
};

}  // namespace shell
