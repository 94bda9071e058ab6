#pragma once
// A fresh folder under the system's temporary folder, removed with its content
// when the test ends (kept when NOLU_KEEP_TEMP is set, to look at it).

#include <QString>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const QString& path() const { return path_; }
    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }

private:
    QString path_;
};

}  // namespace testsupport
