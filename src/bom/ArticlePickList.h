#pragma once
// The article pick list of the explosion, where-used and replacement
// windows: a frame over the window with a grid bound to a read-only data
// control on the article file, the four list buttons (selection, search,
// sort, restore) and, when asked, a close button. A letter or a digit typed
// in the grid moves to the first code beginning with it or a later one;
// Enter or a double click on a row picks the row; Esc closes the list.

#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>

class QGroupBox;
class QPushButton;
class QWidget;

namespace db { class Recordset; }
namespace ui { class DataControl; class Grid; }

namespace bom {

struct PickColumn {
    const char* field;
    const char* title;
    double width;
};

struct ArticlePickListLayout {
    QRect frame;                // twips, in the window
    const char* dataName;       // name of the data control
    const char* opsName;        // name of the four list buttons
    bool closeButton = true;    // a "Fermer" button, named Cmd_FermerArti
};

struct ArticlePickList {
    QGroupBox* frame = nullptr;
    ui::Grid* grid = nullptr;
    ui::DataControl* data = nullptr;
    std::array<QPushButton*, 4> ops{};
    QPushButton* close = nullptr;

    // Brings the frame to the front, shows it and gives its grid the focus.
    void open() const;
    // The active row when it holds an article, else 0.
    int pickedRow() const;
    // Puts the list on the first code at or after `code` (the last article
    // when none); its current record when that is `code` itself, else null.
    db::Recordset* findCode(const QString& code) const;
};

// Builds the list in `window`; `pick` runs on Enter or a double click on a
// row, `escape` on Esc or the close button.
ArticlePickList makeArticlePickList(QWidget* window, const ArticlePickListLayout& layout,
                                    std::initializer_list<PickColumn> columns, std::function<void()> pick,
                                    std::function<void()> escape);

}  // namespace bom
