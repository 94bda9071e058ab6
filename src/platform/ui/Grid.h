#pragma once
// The spreadsheet grid of the windows: a sheet of MaxRows rows and MaxCols
// columns, row 0 holding the column headers and column 0 the row headers.
//
// Most properties are read and written through a property cursor (setRow,
// setCol), as the windows are written: row -1 addresses the whole column,
// column -1 the whole row, both -1 the whole sheet; the cells also have
// getters and setters by address. The cell the user works in is the active
// cell; moving it away raises leaveCell(), which a handler may cancel to keep
// the cell active: while it runs, the active cell (activeRow, activeCol) is
// still the cell being left, and the move is made once it is accepted. Key
// events come to the window first and can be consumed; a key on which a
// handler opened the cell's editor is typed in that editor.
//
// Bound to a data control, the grid shows the records of its record set,
// one row per record, the columns whose DataField names a field showing
// that field (every field of the record set, with its name as header, when
// no column names one). Rows are read as they are needed (shown or asked
// for), so a grid over a large table shows its first screen without reading
// every record; dataFill(row) is raised for each row read. A row the user
// changed is written back through the record set when the active cell leaves
// it (AutoSave, the default) or by saveChanges(); new rows typed at the end
// become new records. In a read-only window (Form.h) a bound grid takes no
// typing, clearing or ticking, unless it or its data control is marked as
// local work; a grid bound to nothing stays usable.
//
// With row dragging on, a block of whole rows can be taken by one of its row
// headers and dropped on another row: rowsDropped(first, last, drop) tells
// the block's rows and the row its first row was dropped on; the grid moves
// nothing itself. With it on, Shift and a click on a row header also stretch
// a block of whole rows to that row.
//
// In multiple selection of rows a click on a row header marks that row, or
// takes its mark away, and leaves the other rows' marks as they are; the
// marked rows show selected until the marks are cleared.
//
// A typed value that its cell refuses (not of the cell's type, outside its
// bounds) is dropped with a beep, and editError(EditErrorRefused) is raised
// once the editor has closed, so that a handler may change the edit mode.

#include "GridCells.h"

#include "platform/db/Recordset.h"

#include <QFrame>
#include <QPointer>
#include <memory>
#include <set>
#include <vector>

class QKeyEvent;
class QPagedPaintDevice;
class QPrinter;
class QTableView;

namespace ui {

class DataControl;
class GridBinding;
class GridDelegate;
class GridModel;
class GridView;

// The codes of Grid::editError.
enum GridEditError : int {
    EditErrorRefused = 1,  // a typed value its cell refuses
};

// Where Enter takes the active cell.
enum class EnterAction { None, Down, Next };

// How printSheet lays the grid out.
struct GridPrintOptions {
    bool border = true;
    bool colHeaders = true;
    bool rowHeaders = true;
    bool gridLines = true;
    bool color = true;    // the cells' colours; black on white otherwise
    bool shadows = true;  // header cells on a grey ground
    bool landscape = false;
};

class Grid : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool ChangeMade READ changeMade WRITE setChangeMade)

public:
    explicit Grid(QWidget* parent = nullptr);
    // A grid of the given size from the start (500 columns and 500 rows
    // otherwise): a window that sets its own few columns at once spares the
    // view the measuring of hundreds of default header cells.
    Grid(QWidget* parent, int cols, int rows);
    ~Grid() override;

    // ---- Size ----
    int maxRows() const;
    // Rows taken away under the active cell go as deleteRows takes them:
    // what is typed there goes too, and their row is not left (no leaveCell).
    void setMaxRows(int rows);
    int maxCols() const;
    void setMaxCols(int cols);
    // Rows about to be filled again from the top, every cell of them
    // written. As setMaxRows(0) would, it drops what is being typed and
    // leaves no cell active; but when the rows hold nothing but cell
    // contents, the first min(MaxRows, rows) of them stay, their row
    // headers' own texts and changed marks cleared, for the caller to write
    // only the cells that change (a cell left as it was is not repainted)
    // before setting MaxRows to `rows`, which drops the others. Returns how
    // many stayed.
    int keepRowsForRefill(int rows);

    // ---- The property cursor and what it addresses ----
    int row() const { return row_; }
    void setRow(int row) { row_ = row; }
    int col() const { return col_; }
    void setCol(int col) { col_ = col; }

    QString text() const;
    void setText(const QString& text);
    QVariant value() const;
    void setValue(const QVariant& value);
    void clearText();

    CellType cellType() const;
    void setCellType(CellType type);
    int maxLength() const;
    void setMaxLength(int characters);
    int decimals() const;
    void setDecimals(int decimals);
    double minValue() const;
    void setMinValue(double min);
    double maxValue() const;
    void setMaxValue(double max);
    QChar decimalChar() const;
    void setDecimalChar(QChar c);
    QString dateFormat() const;
    void setDateFormat(const QString& qtFormat);
    bool lock() const;
    void setLock(bool lock);
    QColor backColor() const;
    void setBackColor(const QColor& color);
    QColor foreColor() const;
    void setForeColor(const QColor& color);
    QString fontName() const;
    void setFontName(const QString& name);
    double fontSize() const;
    void setFontSize(double points);
    bool fontBold() const;
    void setFontBold(bool bold);
    bool fontItalic() const;
    void setFontItalic(bool italic);
    bool fontUnderline() const;
    void setFontUnderline(bool underline);

    // ---- Cells by address ----
    QString text(int col, int row) const;
    void setText(int col, int row, const QString& text);
    // The cell holds exactly what setText(col, row, text) or setValue would put in it.
    bool holdsText(int col, int row, const QString& text) const;
    bool holdsValue(int col, int row, const QVariant& value) const;
    // Numbers as doubles, dates as QDate, check boxes as 0 or 1, text as
    // QString; an empty number or date cell gives an invalid QVariant.
    QVariant value(int col, int row) const;
    void setValue(int col, int row, const QVariant& value);
    CellType cellType(int col, int row) const;
    bool isLocked(int col, int row) const;
    void clearRange(int col, int row, int col2, int row2);

    // ---- Rows and columns ----
    double colWidth(int col) const;  // in characters of the grid's font
    void setColWidth(int col, double characters);
    double rowHeight(int row) const;  // in points
    void setRowHeight(int row, double points);
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);
    bool rowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    QString dataField(int col) const;
    void setDataField(int col, const QString& field);

    // Inserting puts blank rows before `row` and raises MaxRows; deleting
    // removes rows (their records too in a bound grid, at once with
    // AutoSave, else at saveChanges) and leaves MaxRows as it is, blank rows
    // coming in at the end. What is typed in a row that goes, edit open or
    // not, goes with it: the row is not written back when the active cell
    // leaves it for another row.
    void insertRows(int row, int count = 1);
    void deleteRows(int row, int count = 1);
    // Rows first..last, cells and formats with them, put before row `before`.
    void moveRows(int first, int last, int before);
    // Rows firstRow..lastRow (-1: MaxRows) ordered on one column.
    void sortRows(int keyCol, bool ascending = true, int firstRow = 1, int lastRow = -1);

    // ---- Active cell, edit mode, block selection ----
    int activeCol() const;
    int activeRow() const;
    // Moves the active cell without raising leaveCell (the program's own move).
    void setActiveCell(int col, int row);
    bool editMode() const;
    void setEditMode(bool on);  // on: the user types in the active cell (unless it is locked)
    bool editModePermanent() const { return editModePermanent_; }
    void setEditModePermanent(bool on);
    EnterAction enterAction() const { return enterAction_; }
    void setEnterAction(EnterAction action) { enterAction_ = action; }
    // The cell editor kept, hidden, when an edit ends and given to the next
    // edit instead of a new one (a window that opens an edit at each fill
    // spares making one each time). Off by default: a window that changes
    // the editors it is given as they are made must leave it off.
    bool editorKept() const { return editorKept_; }
    void setEditorKept(bool on) { editorKept_ = on; }

    bool isBlockSelected() const { return block_; }
    int selBlockCol() const { return block_ ? blockCol_ : 0; }
    int selBlockRow() const { return block_ ? blockRow_ : 0; }
    int selBlockCol2() const { return block_ ? blockCol2_ : 0; }
    int selBlockRow2() const { return block_ ? blockRow2_ : 0; }
    // -1 for col and col2 selects whole rows, for row and row2 whole columns.
    void selectBlock(int col, int row, int col2, int row2);
    void clearSelection();
    bool inBlock(int col, int row) const;
    // Multiple selection of rows. Switched on, the whole rows selected as a
    // block become the marked rows; switched off, every mark is cleared.
    bool multiSelect() const { return multiSelect_; }
    void setMultiSelect(bool on);
    bool rowMarked(int row) const { return markedRows_.contains(row); }
    const std::set<int>& markedRows() const { return markedRows_; }
    void clearRowMarks();
    // In the block or on a marked row: shown selected.
    bool cellSelected(int col, int row) const { return inBlock(col, row) || (row > 0 && rowMarked(row)); }

    // ---- The sheet ----
    bool changeMade() const { return changeMade_; }
    void setChangeMade(bool changed) { changeMade_ = changed; }
    bool redraw() const;
    void setRedraw(bool on);
    bool protect() const;
    void setProtect(bool on);  // off: locked cells can be typed in too
    bool colHeadersShown() const;
    void setColHeadersShown(bool shown);
    bool rowHeadersShown() const;
    void setRowHeadersShown(bool shown);
    void setGridLinesShown(bool shown);
    bool virtualMode() const { return virtualMode_; }
    void setVirtualMode(bool on) { virtualMode_ = on; }
    int virtualMaxRows() const { return virtualMaxRows_; }
    void setVirtualMaxRows(int rows) { virtualMaxRows_ = rows; }

    // ---- Bound mode ----
    void setDataSource(DataControl* source);
    DataControl* dataSource() const;
    // Bound, in a read-only window, and neither it nor its data control local work.
    bool writesRefused() const;
    bool autoSave() const { return autoSave_; }
    void setAutoSave(bool on) { autoSave_ = on; }
    // Writes every changed row and carries out pending deletions; false when
    // a record could not be written (reported through the data control).
    bool saveChanges();
    // Marks every cell of the row changed, so that its row is written.
    void markRowChanged(int row);
    void setCellChanged(int col, int row, bool changed = true);
    bool cellChanged(int col, int row) const;
    db::Bookmark rowBookmark(int row) const;
    // A handler completes the rows read from the data source (dataFill).
    bool fillsRows() const;
    int storedRows() const;  // rows held so far (in a bound grid: read from the source so far)

    // ---- Dragging blocks of whole rows ----
    bool rowDragEnabled() const { return rowDrag_; }
    void setRowDragEnabled(bool on) { rowDrag_ = on; }

    // ---- Print and export ----
    GridPrintOptions& printOptions() { return printOptions_; }
    // To the default printer, or to the printer the user chooses in the
    // printer dialog first; false when the dialog was cancelled or the
    // printer cannot be used.
    bool printSheet(bool showDialog);
    bool printToPdf(const QString& path);
    void print(QPagedPaintDevice& device);
    // A real .xlsx file: the column headers, then the rows, as the grid
    // shows them (hidden rows and columns left out). False when the file
    // could not be written (lastError() says why). No log is written.
    bool exportToExcel(const QString& path, const QString& sheetName, const QString& logFile = QString());
    QString lastError() const { return lastError_; }
    // What the export writes: row 0 the headers.
    std::vector<std::vector<QVariant>> sheetValues();

    QTableView* view() const;
    GridModel& model() const { return *model_; }

signals:
    void leaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);  // key := 0 consumes it
    void keyUp(int& key, Qt::KeyboardModifiers modifiers);
    void keyPress(QChar& character);                          // QChar() drops it
    void change(int col, int row);                            // the user changed a cell
    void click(int col, int row);
    void dblClick(int col, int row);
    void rightClick(int col, int row, const QPoint& globalPos);
    void buttonClicked(int col, int row, bool checked);       // a check box cell ticked or cleared
    void dataFill(int row);                                   // a row read from the data source
    void editError(int code);                                 // see GridEditError
    void rowsDropped(int firstRow, int lastRow, int dropRow);  // a dragged block of whole rows let go
    void gotFocus();
    void lostFocus();

private:
    friend class GridView;
    friend class GridDelegate;
    friend class GridBinding;

    enum class Scope { Sheet, Column, Row, Cell };
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool rowHeaderMouse(QEvent* event);
    Scope scope() const;
    CellFormat* scopeFormat();
    EffectiveFormat cursorFormat() const;
    template <class T>
    void setAttribute(Setting<T> CellFormat::*member, const T& value);
    void scopeChanged();
    template <class F>
    void forScopeCells(F f);
    QVariant storedText(int col, int row, const QString& text) const;  // what setText puts in the cell

    // The user's doings, from the view.
    bool filterKey(QKeyEvent* event);    // true: consumed by a handler
    bool filterKeyUp(QKeyEvent* event);
    bool commitTyped(int col, int row, const QString& text);  // false: refused
    void toggleCheck(int col, int row);
    void clearByUser(int col, int row);
    void userChanged(int col, int row);
    void activeRowLeft(int row);
    bool moveActive(int col, int row, bool byUser);
    void moveByKey(int key);
    void loadRowsFor(int lastVisibleRow);

    int pixelsFor(double characters) const;
    void applyColumnWidth(int col);
    void applyRowHeight(int row);
    void syncView();

    GridModel* model_;
    GridView* view_;
    GridDelegate* delegate_;
    std::unique_ptr<GridBinding> binding_;
    int row_ = 1, col_ = 1;
    bool changeMade_ = false;
    bool editModePermanent_ = false;
    EnterAction enterAction_ = EnterAction::Next;
    bool editorKept_ = false;
    bool block_ = false;
    int blockCol_ = 0, blockRow_ = 0, blockCol2_ = 0, blockRow2_ = 0;
    bool multiSelect_ = false;
    std::set<int> markedRows_;
    bool virtualMode_ = false;
    int virtualMaxRows_ = -1;
    bool autoSave_ = true;
    bool rowHeadersShown_ = true;
    bool rowDrag_ = false;
    int dragFrom_ = 0;  // the row header a drag started on; 0: no drag
    GridPrintOptions printOptions_;
    QString lastError_;
};

}  // namespace ui
