/*
 * Translates the program's French texts into the language whose number stands in the settings
 * file. Ouvre_Trad copies that language's column into the local table TMP_TRAD, indexes it and
 * keeps one recordset open on it; TRAD looks texts up through that shared cursor, and
 * Traduire_Feuille passes a window's caption and controls through TRAD. While Trad_Active is 0 or
 * the recordset is absent, TRAD returns its argument, so the windows stay in French. Ouvre_Trad
 * therefore has to run before the first window is translated, with DB_Local, Path_Trad and
 * Nom_Base_Trad already set.
 */
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/MsgBox.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "platform/os/SettingsFile.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <cmath>

namespace shell {

short Trad_Active = 0;
short Trad_Charset = 0;
QString Trad_Police;
std::unique_ptr<db::Recordset> RS_TMP_TRAD;

namespace {

// Rounds down before the conversion to a short, so "2.7" selects language 2 and not 3.
short integerPart(const QString& text) {
    return db::Value(std::floor(db::Value(text).toDouble())).toInt();
}

}  // namespace

void resetTranslation() {
    Trad_Active = 0;
    Trad_Charset = 0;
    Trad_Police.clear();
    RS_TMP_TRAD.reset();
}

void Ouvre_Trad() {
    // Starts from the untranslated state, so an early return for a missing file or language leaves
    // TRAD handing texts back.
    Trad_Active = 0;
    Trad_Charset = 0;
    Trad_Police.clear();
    RS_TMP_TRAD.reset();
    try {
        const auto lines = os::readSettingsLines();
        if (!lines) return;
        std::optional<QString> langue, charset, font;
        for (const QString& line : *lines) {
            if (auto v = os::settingValue(line, QStringLiteral("LANGUE"))) langue = v;
            if (auto v = os::settingValue(line, QStringLiteral("CHARSET"))) charset = v;
            if (auto v = os::settingValue(line, QStringLiteral("FONT"))) font = v;
        }
        Trad_Active = langue ? integerPart(*langue) : 0;
        if (Trad_Active == 0) return;
        Trad_Charset = charset ? integerPart(*charset) : 0;
        Trad_Police = font.value_or(QString());

        const QString base = Path_Trad + Nom_Base_Trad;
        if (!QFileInfo::exists(base)) {
            ui::MsgBox(QStringLiteral("Base de traduction non trouvée (Translation database not found)"));
            os::endProgram();
        }
        // The chosen language's column, read in place; rows the local table
        // refuses are passed over.
        const QString column = QStringLiteral("T_TRAD%1").arg(Trad_Active);
        DB_Local.attach(base, QStringLiteral("trad"));
        try {
            // The language number becomes part of a column name, which SQL cannot take as a bound
            // value; the single arg call fills all three %1, so language 3 reads and filters
            // T_TRAD3. A number without a column makes the statement fail, and the outer handler
            // then returns to French.
            DB_Local.execute(QStringLiteral("INSERT INTO TMP_TRAD (T_ABREGE, T_VALEUR, T_TRAD) "
                                            "SELECT substr(T_VALEUR, 1, 20), T_VALEUR, %1 FROM trad.TTRAD "
                                            "WHERE %1 IS NOT NULL AND %1 <> '' ORDER BY T_VALEUR")
                                 .arg(column));
        } catch (...) {
            // The translation base must be detached on failure too, before the error goes on to
            // the outer handler.
            DB_Local.detach(QStringLiteral("trad"));
            throw;
        }
        DB_Local.detach(QStringLiteral("trad"));

        if (DB_Local.scalar(QStringLiteral("SELECT count(*) FROM TMP_TRAD")).toInt64() == 0) {
            // Nothing is translated for this language: switching off spares TRAD a useless search
            // for each text.
            Trad_Active = 0;
            return;
        }
        DB_Local.createIndex(QStringLiteral("TMP_TRAD"), db::IndexDef::index(QStringLiteral("NTX_ABREGE"), {{"T_ABREGE"}}));
        RS_TMP_TRAD = DB_Local.openRecordset(QStringLiteral("TMP_TRAD"), db::RecordsetType::Table);
        RS_TMP_TRAD->setIndex(QStringLiteral("NTX_ABREGE"));
        db::idleFreeLocks();
    } catch (const os::ProgramEnd&) {
        // The end of the program travels as an exception and has to pass here untouched; the
        // general handler below must not turn it into a message and let the start-up go on.
        throw;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Procedure Ouvre_Trad : ") + errorDescription(e));
        Trad_Active = 0;
        RS_TMP_TRAD.reset();
    }
}

QString TRAD(const QString& text) { return TRAD(text, false); }

QString TRAD(const QString& text, bool /*noConversion*/) {
    // Texts are Unicode from end to end here: the character-set conversion of
    // other platforms has nothing to do, with or without noConversion.
    if (Trad_Active == 0 || !RS_TMP_TRAD) return text;
    try {
        // Outer blanks are counted so that the bare text can be searched and the blanks put back:
        // "  Nom " gives left 2 and right 1. The second loop stops at what the first left over, so
        // a text of three blanks gives 3 and 0, not 3 and 3.
        int left = 0, right = 0;
        while (left < text.size() && text.at(left) == QLatin1Char(' ')) ++left;
        while (right < text.size() - left && text.at(text.size() - 1 - right) == QLatin1Char(' ')) ++right;
        const QString trimmed = text.mid(left, text.size() - left - right);
        const QString key = trimmed.left(20);
        db::Recordset& rs = *RS_TMP_TRAD;
        // The key is only the first 20 characters, so "Quantité minimale de stock" and "Quantité
        // minimale de commande" share one. The seek lands on the first row at or after the key,
        // and the loop walks the rows of that key until the whole text matches, ignoring case.
        rs.seek(QStringLiteral(">="), {key});
        db::idleFreeLocks();
        if (rs.noMatch()) return text;
        for (bool first = true; !rs.eof(); rs.moveNext(), first = false) {
            // The first row may already lie beyond the key; the full comparison below rejects it,
            // and the next row ends the loop.
            if (!first && !db::equalNoCase(rs.value(0).str(), key)) break;
            if (rs.value(1).str().compare(trimmed, Qt::CaseInsensitive) == 0)
                return QString(left, QLatin1Char(' ')) + rs.value(2).str() + QString(right, QLatin1Char(' '));
        }
        return text;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Proc. TRAD : ") + errorDescription(e));
        return text;
    }
}

namespace {

void translateProperty(QObject* o, const char* property) {
    // A property the object lacks reads as an empty string and is skipped, so none is added to it.
    const QString v = o->property(property).toString();
    if (!v.isEmpty()) o->setProperty(property, TRAD(v));
}

void translateTag(QObject* o) {
    const QString tag = ui::tagOf(o);
    if (!tag.isEmpty()) ui::setTag(o, TRAD(tag));
}

void applyFont(QWidget* w) {
    if (Trad_Police.isEmpty()) return;  // no font named: the designed one stays
    QFont f = w->font();
    f.setFamily(Trad_Police);
    w->setFont(f);
}

void translateControl(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (qobject_cast<QTreeView*>(o)) return;  // a tree shows data, not captions
    // Menu entries are QActions, not widgets, so they are handled before the widget test below
    // would drop them.
    if (auto* a = qobject_cast<QAction*>(o)) {
        if (!a->isSeparator() && a->text() != QLatin1String("-")) a->setText(TRAD(a->text()));
        return;
    }
    if (!w) return;
    applyFont(w);
    if (qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o)) {
        translateProperty(o, "toolTip");
        translateTag(o);
    } else if (qobject_cast<QCheckBox*>(o)) {
        translateProperty(o, "text");
        translateTag(o);
    } else if (qobject_cast<QAbstractButton*>(o) || qobject_cast<QLabel*>(o)) {
        translateProperty(o, "text");
        translateProperty(o, "toolTip");
        translateTag(o);
    } else if (qobject_cast<QComboBox*>(o)) {
        translateProperty(o, "toolTip");
        translateTag(o);
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        if (!g->title().isEmpty()) g->setTitle(TRAD(g->title(), false));
    } else if (auto* grid = qobject_cast<ui::Grid*>(o)) {
        // Every column's header, empty or not.
        const int row = grid->row(), col = grid->col();
        // The grid reads and writes text through its current cell, so the caller's cell is saved
        // above and restored after the loop. Row 0 holds the headers; column 0, the row headers,
        // is left out.
        grid->setRow(0);
        for (int c = 1; c <= grid->maxCols(); ++c) {
            grid->setCol(c);
            grid->setText(TRAD(grid->text()));
        }
        grid->setRow(row);
        grid->setCol(col);
        translateProperty(o, "toolTip");
    } else if (auto* strip = qobject_cast<ui::TabStrip*>(o)) {
        for (int i = 0; i < strip->tabCount(); ++i) strip->setTabCaption(i, TRAD(strip->tabCaption(i)));
        translateProperty(o, "toolTip");
    } else if (auto* t = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < t->count(); ++i) t->setTabText(i, TRAD(t->tabText(i)));
        translateProperty(o, "toolTip");
    } else if (auto* b = qobject_cast<QTabBar*>(o)) {
        for (int i = 0; i < b->count(); ++i) b->setTabText(i, TRAD(b->tabText(i)));
        translateProperty(o, "toolTip");
    } else if (auto* v = qobject_cast<QTableView*>(o)) {
        // Header texts belong to the model, so another view on the same model shows the translated
        // ones too.
        if (QAbstractItemModel* m = v->model())
            for (int c = 0; c < m->columnCount(); ++c)
                m->setHeaderData(c, Qt::Horizontal, TRAD(m->headerData(c, Qt::Horizontal).toString()));
        translateProperty(o, "toolTip");
    }
}

}  // namespace

void Traduire_Feuille(ui::Form& form) {
    if (Trad_Active == 0) return;
    try {
        // A failure here gives up the whole window, whereas each control below has its own try, so
        // that one failing does not stop the others.
        form.setCaption(TRAD(form.ownCaption()));
    } catch (...) {
        return;  // the window stays in French
    }
    for (const ui::ControlInfo& c : form.controls()) {
        try {
            translateControl(c.object);
        } catch (...) {
            // a control that cannot be translated keeps its texts
        }
    }
}

// Moves the italic mark in the header row to the active column. One header at most is expected to
// be italic, which is why the search stops at the first: with column 2 marked and 5 active, 2 is
// cleared, then 5 is set. Without an active column nothing changes, an earlier mark included.
void Marquer_Colonne(ui::Grid& grid) {
    const int active = grid.activeCol();
    if (active <= 0) return;
    const int row = grid.row(), col = grid.col();
    grid.setRow(0);
    for (int c = 1; c <= grid.maxCols(); ++c) {
        grid.setCol(c);
        if (grid.fontItalic()) {
            grid.setFontItalic(false);  // only the first italic header
            break;
        }
    }
    grid.setCol(active);
    grid.setFontItalic(true);
    // The marking moved the current cell to the header row; the caller gets its own cell back.
    grid.setRow(row);
    grid.setCol(col);
}

}  // namespace shell
