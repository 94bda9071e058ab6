#pragma once
// The kinds of control that the rights tell apart, read from the Qt widgets
// the windows are built of:
//   text box           QLineEdit, QTextEdit, QPlainTextEdit, spin and date boxes
//   combo              QComboBox and its subclasses (standard, data-bound, list combos)
//   check box          QCheckBox
//   option button      QRadioButton
//   command button     QPushButton (the standard command button)
//   bar button         QToolButton (the flat buttons of button bars and tool bars)
//   other button       any other push button class
//   grid               ui::Grid (the spreadsheet grid), or a bare QTableView
//   tool bar           QToolBar
//   label              QLabel without a picture
//   line               QFrame drawn as a horizontal or vertical line
//   picture box        QLabel showing a picture, a bare QFrame or QWidget holding controls
//   menu item          QAction, or a QMenu (a group of the menu bar)
//   anything else      other

class QObject;

namespace accessctl {

enum class ControlKind {
    TextBox,
    Combo,
    CheckBox,
    OptionButton,
    CommandButton,
    BarButton,
    OtherButton,
    Grid,
    ToolBar,
    Label,
    Line,
    PictureBox,
    MenuItem,
    Other,
};

ControlKind controlKind(const QObject* control);

}  // namespace accessctl
