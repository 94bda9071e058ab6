#pragma once
// "Composition du code article": builds an article code from a family code
// and the family's segments (TFAM_DETAIL). One entry box per segment, each
// checked when Enter is pressed in it; the trimmed entries, joined, make the
// suffix. The window that opens it puts the family code into Code_Compose
// first; OK hands back the family code followed by the suffix, Esc and the
// close button leave Code_Compose as it was.

#include "platform/ui/Form.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace services {

// The code handed over between a window that takes article codes and the
// composer: the family code on the way in, the composed code on the way out;
// empty when nothing is being handed over.
extern QString Code_Compose;

class FCOMPART : public ui::Form {
    Q_OBJECT

public:
    static constexpr int kRows = 10;

    FCOMPART();

protected:
    void onLoad() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearRows();
    void loadSegments();
    void Composer_Code();
    void confirmEntry(int row);
    void accept();
    void clearEntries();
    bool isConstant(int row) const;
    int rowOf(const QObject* box) const;

    QLabel* CTL_CODFAM;
    QLineEdit* CTX_CODFAM;
    std::array<QLabel*, kRows> CTL_ARG{};
    std::array<QLineEdit*, kRows> CTX_ARG{};
    std::array<QLineEdit*, kRows> CTX_TYPE{};
    std::array<QLineEdit*, kRows> CTX_LONG{};
    std::array<QLineEdit*, kRows> CTX_NBRDEC{};
    std::array<bool, kRows> changed_{};
    QLineEdit* CTX_SUITE_CODE;
    QPushButton *Cmd_OK, *Cmd_Annuler, *Cmd_Fermer;
};

}  // namespace services
