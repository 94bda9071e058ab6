#pragma once
// A suite whose product database is DB_Stock, the security tables filled by
// each test, and a main window MENUSTK with a menu, as the start-up leaves
// it when the login runs. Everything program-wide is put back after each test.

#include "SuiteFixture.h"
#include "access/MDP.h"
#include "access/PasswordStore.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/KeySender.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace accesstest {

// The main window as far as the rights see it: a menu bar whose groups and
// items are named M_..., a separator, and a bar of window buttons CMD_M_...
class MainWindow : public ui::Form {
public:
    MainWindow() : ui::Form(QStringLiteral("MENUSTK")) {
        auto* bar = new QMenuBar(this);
        QMenu* fichiers = group(bar, "M_FICHIERS", "&Fichiers");
        item(fichiers, "M_ARTI", "&Articles");
        item(fichiers, "M_HISTO", "&Historique");
        item(fichiers, "M_SEP1", "-");
        item(fichiers, "M_FAM", "&Familles");
        item(fichiers, "M_GESTLOTS", "&Lots");
        QMenu* stock = group(bar, "M_STOCK", "&Stock");
        item(stock, "M_SAIINV", "&Saisie d'inventaire");
        item(stock, "M_INVLST", "&Liste d'inventaire");
        QMenu* securite = group(bar, "M_OUTILS", "&Outils");
        item(securite, "M_SECURITE", "&Sécurité");
        for (const char* name : {"CMD_M_ARTI", "CMD_M_HISTO"}) {
            auto* button = new QToolButton(this);
            button->setObjectName(QString::fromLatin1(name));
            button->setVisible(false);  // shown while its window is open
        }
    }

    QAction* action(const char* name) const { return control<QAction>(QString::fromLatin1(name)); }
    QMenu* menu(const char* name) const { return control<QMenu>(QString::fromLatin1(name)); }

private:
    static QMenu* group(QMenuBar* bar, const char* name, const char* caption) {
        QMenu* m = bar->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    }
    static void item(QMenu* menu, const char* name, const char* caption) {
        QAction* a = QString::fromLatin1(caption) == QLatin1String("-") ? menu->addSeparator()
                                                                       : menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
    }
};

class AccessTest : public ::testing::Test {
protected:
    std::unique_ptr<testsupport::TempSuite> suite;
    std::unique_ptr<MainWindow> main;

    void SetUp() override {
        suite = std::make_unique<testsupport::TempSuite>(suite::SuiteOptions::noSiblings());
        shell::DB_Stock = suite->open(suite::DatabaseKind::Product);
        main = std::make_unique<MainWindow>();
        main->load();
    }

    void TearDown() override {
        settle();
        main.reset();
        ui::forms().discardAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        accessctl::resetAccess();
        shell::resetTranslation();
        shell::resetGlobals();
        suite.reset();
    }

    static void settle() {
        for (int round = 0; round < 1000 && ui::keysPending(); ++round) ui::DoEvents();
        ui::DoEvents();
    }

    // A password row as older versions wrote it: the code of the word.
    static void addLegacyPassword(const QString& profile, const QString& word, const QString& note = QStringLiteral(" ")) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TZPR (TZPR_PROFIL, TZPR_MDP, TZPR_NOTE, TZPR_HASH) "
                                               "VALUES (?, ?, ?, '')"),
                                {profile, accessctl::Code_MDP(word), note}, db::Exec::FailOnError);
    }
    static void addHashedPassword(const QString& profile, const QString& word) {
        ASSERT_EQ(accessctl::writePassword(shell::DB_Stock, profile, word), accessctl::PasswordWrite::Written);
    }
    static void addMenuRight(const QString& profile, const QString& item, int access) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TZMN (TZMN_PROFIL, TZMN_NOM, TZMN_ACCES) VALUES (?, ?, ?)"),
                                {profile, item, access}, db::Exec::FailOnError);
    }
    static void addFieldRight(const QString& profile, const QString& window, const QString& control,
                              const db::Value& access) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TZCH (TZCH_PROFIL, TZCH_FRMNOM, TZCH_CHPNOM, TZCH_Acces, "
                                               "TZCH_CHPTAG) VALUES (?, ?, ?, ?, '')"),
                                {profile, window, control, access}, db::Exec::FailOnError);
    }
};

}  // namespace accesstest
