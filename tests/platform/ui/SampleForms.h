#pragma once
// Small windows for the tests of the user-interface layer. Each one writes what
// happens to it into one shared event log, as "NAME.Event".

#include "platform/ui/Form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>

namespace uitest {

inline QStringList& eventLog() {
    static QStringList log;
    return log;
}

class LogForm : public ui::Form {
public:
    explicit LogForm(const QString& name) : ui::Form(name) {}

    bool refuseQueryUnload = false;
    bool refuseUnload = false;
    int unloadMode = -1;
    int resizes = 0;
    std::function<void(LogForm&)> whileLoading;
    std::function<void(LogForm&)> whileActivating;

protected:
    void onLoad() override {
        log("Load");
        if (whileLoading) whileLoading(*this);
    }
    void onActivate() override {
        log("Activate");
        if (whileActivating) whileActivating(*this);
    }
    void onDeactivate() override { log("Deactivate"); }
    void onResize() override { ++resizes; }
    void onQueryUnload(bool& cancel, ui::UnloadMode mode) override {
        log("QueryUnload");
        unloadMode = mode;
        cancel = refuseQueryUnload;
    }
    void onUnload(bool& cancel) override {
        log("Unload");
        cancel = refuseUnload;
    }

private:
    void log(const char* event) { eventLog().append(name() + QLatin1Char('.') + QLatin1String(event)); }
};

// Work windows, one class each, made through ui::form<>().
struct FARTI : LogForm {
    FARTI() : LogForm(QStringLiteral("FARTI")) {}
};
struct FLIEN : LogForm {
    FLIEN() : LogForm(QStringLiteral("FLIEN")) {}
};

// A dialog asking for a quantity: OK keeps what was typed and closes it,
// Abandon closes it keeping nothing.
class FQTE : public LogForm {
public:
    FQTE() : LogForm(QStringLiteral("FQTE")) {
        setCaption(QStringLiteral("Quantité"));
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("CTX_Qte"));
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("Cmd_OK"));
        auto* abandon = new QPushButton(QStringLiteral("Abandon"), this);
        abandon->setObjectName(QStringLiteral("Cmd_Abandon"));
        QObject::connect(ok, &QPushButton::clicked, this, [this] {
            chosen = field->text();
            unload();
        });
        QObject::connect(abandon, &QPushButton::clicked, this, [this] { unload(); });
    }

    QLineEdit* field;
    QString chosen;
};

}  // namespace uitest
