#pragma once
// Fixture of the report services: a program folder in a temporary folder
// holding the report templates, a local work database with the print buffer
// TMP_NOM and the translation table, a product database with a few
// articles, a PDF file standing in for the printers, and a request block
// and translation left as at start-up after each test.

#include "PdfText.h"
#include "TempDir.h"
#include "article/ArticleTables.h"
#include "bom/BomTables.h"
#include "platform/db/Database.h"
#include "platform/report/Printing.h"
#include "platform/ui/FormRegistry.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "shell/ShellTables.h"
#include "shell/Translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace reporttest {

class ReportServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        services::resetRptParams();
        services::setProgramFolder(dir.path());
        report::setPrinterFile(printed());
    }

    void TearDown() override {
        shell::resetTranslation();
        if (local_.isOpen()) local_.close();
        services::resetRptParams();
        services::setProgramFolder(QString());
        report::setPrinterFile(QString());
        ui::forms().discardAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString printed() const { return dir.file(QStringLiteral("imprimante.pdf")); }

    // A template shipped with the program, copied into the program folder.
    void shipTemplate(const QString& name) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/") + name, dir.file(name)));
    }

    void writeFile(const QString& name, const QString& text) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    static db::TableDef tableOf(const std::vector<db::TableDef>& tables, const QString& name) {
        for (const db::TableDef& t : tables)
            if (t.name == name) return t;
        throw std::logic_error("no table " + name.toStdString());
    }

    // BDLOC.MDB with TMP_NOM and TMP_TRAD, kept open as the program keeps it.
    QString localDatabase() {
        const QString path = dir.file(QStringLiteral("BDLOC.MDB"));
        if (!local_.isOpen()) {
            local_ = db::Database::create(path);
            local_.createTable(tableOf(bom::productTables(), QStringLiteral("TMP_NOM")));
            local_.createTable(tableOf(shell::productTables(), QStringLiteral("TMP_TRAD")));
            local_.createIndex(QStringLiteral("TMP_TRAD"), db::IndexDef::index(QStringLiteral("NTX_ABREGE"), {{"T_ABREGE"}}));
        }
        return path;
    }

    db::Database& local() {
        localDatabase();
        return local_;
    }

    // NOLURANK.MDB with the articles A1 "Vis" and C3 "Rondelle".
    QString productDatabase() {
        const QString path = dir.file(QStringLiteral("NOLURANK.MDB"));
        if (QFile::exists(path)) return path;
        db::Database d = db::Database::create(path);
        d.createTable(tableOf(article::productTables(), QStringLiteral("TARTI")));
        d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART) VALUES ('A1', 'Vis'), ('C3', 'Rondelle')"));
        return path;
    }

    // Translation on, with these French texts and their translations.
    void translate(const std::vector<std::pair<QString, QString>>& texts, const QString& font) {
        for (const auto& [french, other] : texts)
            local().execute(QStringLiteral("INSERT INTO TMP_TRAD (T_ABREGE, T_VALEUR, T_TRAD) VALUES (?, ?, ?)"),
                            {french.left(20), french, other});
        shell::RS_TMP_TRAD = local().openRecordset(QStringLiteral("TMP_TRAD"), db::RecordsetType::Table);
        shell::RS_TMP_TRAD->setIndex(QStringLiteral("NTX_ABREGE"));
        shell::Trad_Active = 1;
        shell::Trad_Police = font;
    }

    // The text of a PDF file.
    static QString pdfText(const QString& path) { return testsupport::pdfText(path); }

    // Whether the request block is as the viewer leaves it: all cleared but the mode.
    static bool cleared(short mode) {
        services::RptParams expected;
        expected.RPT_Mode = mode;
        const services::RptParams& p = services::RPT_Params;
        return p.RPT_Fichier == expected.RPT_Fichier && p.RPT_Loc == expected.RPT_Loc && p.RPT_Table == expected.RPT_Table &&
               p.RPT_Selection.isEmpty() && p.RPT_Tri == expected.RPT_Tri && p.RPT_Formule_Val == expected.RPT_Formule_Val &&
               p.RPT_Formule_Nom == expected.RPT_Formule_Nom && p.RPT_Mode == mode;
    }

    testsupport::TempDir dir;

private:
    db::Database local_;
};

}  // namespace reporttest
