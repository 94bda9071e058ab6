#pragma once
// Messages of the stock engine raised while one of its operations holds the
// database: they wait until the operation's transaction is over (committed
// or rolled back), so that no other workstation waits on a lock while a box
// is up.
#include <QString>
#include <QStringList>

namespace stock {

// From its creation on, say() holds the engine's messages; show() shows
// them in order once the transaction is over. discard() drops the messages
// held since this hold began (those of a try given up to be made again).
// Within an operation that already holds its messages, a second hold keeps
// them for the first: its show() leaves them to the first one's.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();  // drops what was not shown (an error left the operation)
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    void show();
    void discard();

private:
    HeldMessages* owner_ = nullptr;
    qsizetype mark_ = 0;  // the owner's messages held before this hold began
    QStringList texts_;
    friend void say(const QString& text);
};

// The engine's message box with an OK button: shown now, or held while a
// HeldMessages is active.
void say(const QString& text);

}  // namespace stock
