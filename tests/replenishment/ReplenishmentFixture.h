#pragma once
// The program started on a suite folder with its real main window and the
// three replenishment windows registered on their menu items, numbers shown
// with a comma and blanks between groups. Articles and movements are written
// straight into the product database. A box that a test did not script for
// fails it.

#include "MainWindowFixture.h"
#include "platform/os/NumberSettings.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeySender.h"
#include "replenishment/FCALPER.h"
#include "replenishment/FPASSATION.h"
#include "replenishment/FPENALIS.h"
#include "services/F_CALENDAR.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace repltest {

struct ArticleRow {
    QString code;
    QString type = QStringLiteral("A");
    int dl = 10;             // lead time, days
    QString nru = QStringLiteral("95");
    double qte = 0, pmp = 0;
    double coutLanc = 0;
    QString user1, user2;
    QDate datCrea;
};

class ReplenishmentTest : public MainWindowTest {
public:
    std::unique_ptr<ui::Script> script;

    void SetUp() override {
        MainWindowTest::SetUp();
        os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")});
        shell::registerWindowOpener(QStringLiteral("FPASSATION"),
                                    []() -> ui::Form& { return ui::form<replenishment::FPASSATION>(); });
        shell::registerWindowOpener(QStringLiteral("FPENALIS"),
                                    []() -> ui::Form& { return ui::form<replenishment::FPENALIS>(); });
        shell::registerWindowOpener(QStringLiteral("FCALPER"),
                                    []() -> ui::Form& { return ui::form<replenishment::FCALPER>(); });
        services::Calendrier_Actif = false;
    }

    void TearDown() override {
        script.reset();
        services::Calendrier_Actif = false;
        MainWindowTest::TearDown();
        os::overrideNumberSettings(std::nullopt);
    }

    void start(const suite::SuiteOptions& options = {}) {
        startProgram(options);
        newScript();
    }

    virtual void newScript() {
        script.reset();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }

    // A window shown as its menu item shows it, but without waiting: the
    // modal worksheets are driven by the test.
    template <class F>
    F& show() {
        F& f = ui::form<F>();
        f.show();
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        settle();
        return f;
    }

    template <class T = QLineEdit>
    static T* ctl(ui::Form& f, const char* name, int index = -1) {
        T* found = f.control<T>(QString::fromLatin1(name), index);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString text(ui::Form& f, const char* name) { return ctl(f, name)->text(); }

    // The window comes to the front with the focus in that control.
    static void focusOn(ui::Form& f, QWidget* control) {
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        control->setFocus();
        settle();
    }

    // The user types into a box and leaves it with Tab.
    static void type(ui::Form& f, const char* name, const QString& text) {
        QLineEdit* box = ctl(f, name);
        focusOn(f, box);
        settle();
        box->setText(text);
        ui::sendKeys(QStringLiteral("{TAB}"));
        settle();
    }

    static void article(const ArticleRow& a) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_TYPE, TARTI_DL, TARTI_NRU, TARTI_QTEDISP, TARTI_PMP, "
                           "TARTI_COUT_LANC, TARTI_USER1, TARTI_USER2, TARTI_DATCREA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {a.code, a.type, a.dl, a.nru, a.qte, a.pmp, a.coutLanc, a.user1, a.user2,
             a.datCrea.isValid() ? db::Value(a.datCrea) : db::Null},
            db::Exec::FailOnError);
    }

    static void movement(const QString& code, const char* kind, const QDateTime& when, double qte, double pu = 0) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, "
                                               "TMVTS_PU) VALUES (?, ?, ?, ?, ?)"),
                                {code, QString::fromLatin1(kind), db::Value(when), qte, pu}, db::Exec::FailOnError);
    }
    static void movement(const QString& code, const char* kind, const QDate& day, double qte, double pu = 0) {
        movement(code, kind, QDateTime(day, QTime(9, 0)), qte, pu);
    }

    static void setWorksheets(double a, double i) {
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TPASS"));
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TTPEN"));
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TPASS (TPASS_A) VALUES (?)"), {a});
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TTPEN (TTPEN_I) VALUES (?)"), {i});
    }

    static db::Value field(const QString& code, const char* name) {
        return shell::DB_Stock.scalar(QStringLiteral("SELECT %1 FROM TARTI WHERE TARTI_CODART = ?").arg(QLatin1String(name)),
                                      {code});
    }

    // Every article row as text, to show that nothing changed.
    static QStringList articles() {
        QStringList out;
        for (const auto& row : shell::DB_Stock.rows(QStringLiteral(
                 "SELECT TARTI_CODART, TARTI_ABC, TARTI_S, TARTI_U, TARTI_VALU, TARTI_T, TARTI_STKMIN, TARTI_QTEECO, "
                 "TARTI_Calcul_Datdeb, TARTI_Calcul_Datfin FROM TARTI ORDER BY TARTI_CODART"))) {
            QStringList cells;
            for (const db::Value& v : row) cells << v.str();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

}  // namespace repltest
