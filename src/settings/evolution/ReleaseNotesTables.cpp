#include "settings/evolution/ReleaseNotesTables.h"

#include "platform/os/SettingsFile.h"

#include <QDir>

namespace settings {

namespace {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

// TEVOLUTION: one row per release note. Numbers as Long, the note as a memo
// (our choice).
TableDef tEvolution() {
    return {"TEVOLUTION",
            {
                FieldDef::longInt("NUMAPPLI"),  // product number
                FieldDef::longInt("REVISION"),
                FieldDef::dateTime("DATE"),
                FieldDef::memo("DETAIL"),
            },
            {// The notes of one product, newest revision first (index our choice).
             IndexDef::index("NTX_NUMAPPLI", {{"NUMAPPLI"}, {"REVISION", true}})}};
}

// TNUMAPPLI: the programs of the suite (key and width our choice).
TableDef tNumAppli() {
    return {"TNUMAPPLI",
            {
                FieldDef::longInt("NUMAPPLI"),
                FieldDef::text("Module", 50),  // name of the program as shown to the user
            },
            {IndexDef::primaryKey({{"NUMAPPLI"}})}};
}

}  // namespace

std::vector<db::TableDef> releaseNotesTables() { return {tEvolution(), tNumAppli()}; }

QString releaseNotesPath() {
    const QString folder = os::settingsFolder();
    QString file = os::readSetting(QString::fromLatin1(kReleaseNotesKey)).value_or(QString());
    if (file.isEmpty()) file = QString::fromLatin1(kReleaseNotesFile);
    return QDir::cleanPath(QDir(folder).absoluteFilePath(file));
}

}  // namespace settings
