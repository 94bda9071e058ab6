#pragma once
// The card's small panel "Stock tampon": a quantity added to the buffer
// stock of the article shown (the share of its physical stock put out at free
// disposal), journalled as a movement "T".
#include <QObject>

class QFrame;
class QLineEdit;
class QPushButton;

namespace article { class FARTI0; }

namespace stockops {

class BufferRefillPanel : public QObject {
    Q_OBJECT

public:
    explicit BufferRefillPanel(article::FARTI0& card);

    void Cmd_Tampon_Click();
    void CMD_OKTamp_Click();
    void Cmd_AnnuleTamp_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    article::FARTI0& card_;
    QFrame* FRM_Tampon;
    QLineEdit *CTX_TampQte, *CTX_TampDate;
    QPushButton *Cmd_Tampon, *CMD_OKTamp, *Cmd_AnnuleTamp;
};

}  // namespace stockops
