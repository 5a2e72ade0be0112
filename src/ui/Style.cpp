/*
 * Builds the editor's dark look from one set of colour constants. EditorStyleSheet fills a style
 * sheet template whose @NAME placeholders stand for those constants. ApplyEditorStyle sets the
 * Fusion style, then a matching palette, then that sheet on the application. The palette covers
 * what the sheet does not reach, so both draw on the same constants and look alike.
 */
#include "ui/Style.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace tablo {

namespace {
// The colours of the look.
constexpr const char* kGround = "#1c1c1e";    // window ground
constexpr const char* kPanel = "#26262a";     // lists, fields, bars
constexpr const char* kFrame = "#e6b800";     // the yellow frames
constexpr const char* kFrameDim = "#8a7000";  // frames of disabled controls
constexpr const char* kText = "#f2f2f2";
constexpr const char* kTextDim = "#7a7a7a";
constexpr const char* kSelection = "#e6b800";  // selected rows: yellow with dark text
constexpr const char* kSelectionText = "#101010";
}  // namespace

// The template uses placeholders instead of colours so each main colour is written once, in the
// constants above; a few extra shades are written as literals in the template itself.
QString EditorStyleSheet() {
    // A raw string literal, so the sheet's braces, quotes and colons need no escaping.
    QString s = QStringLiteral(R"(
QWidget { background-color: @GROUND; color: @TEXT; font-size: 10pt; }
QMainWindow::separator { background: @FRAME; width: 1px; height: 1px; }
QMenuBar { background-color: @GROUND; border-bottom: 1px solid @FRAME; }
QMenuBar::item { padding: 4px 10px; background: transparent; }
QMenuBar::item:selected { background: @SEL; color: @SELTEXT; }
QMenu { background-color: @PANEL; border: 1px solid @FRAME; padding: 2px; }
QMenu::item { padding: 4px 24px 4px 20px; }
QMenu::item:selected { background: @SEL; color: @SELTEXT; }
QMenu::item:disabled { color: @TEXTDIM; }
QMenu::separator { height: 1px; background: @FRAMEDIM; margin: 3px 6px; }
QToolBar { background-color: @GROUND; border: none; border-bottom: 1px solid @FRAME; padding: 3px; spacing: 3px; }
QToolBar::separator { background: @FRAMEDIM; width: 1px; margin: 2px 4px; }
QToolButton { background: @PANEL; border: 1px solid @FRAME; border-radius: 3px; padding: 3px; }
QToolButton:hover { background: #3a3a20; }
QToolButton:pressed { background: @SEL; color: @SELTEXT; }
QToolButton:disabled { border-color: @FRAMEDIM; background: @GROUND; }
QTreeView, QListView, QTableView, QTextEdit, QPlainTextEdit {
    background-color: @PANEL; alternate-background-color: #2c2c31;
    border: 2px solid @FRAME; border-radius: 4px; padding: 2px;
    selection-background-color: @SEL; selection-color: @SELTEXT;
}
QTreeView::item { padding: 2px 0px; }
QListView::item:disabled, QTreeView::item:disabled { color: @TEXTDIM; }
QTreeView::item:selected, QListView::item:selected { background: @SEL; color: @SELTEXT; }
QLineEdit, QSpinBox, QComboBox {
    background-color: @PANEL; border: 1px solid @FRAME; border-radius: 3px; padding: 2px 4px;
    selection-background-color: @SEL; selection-color: @SELTEXT;
}
QPushButton { background-color: @PANEL; border: 1px solid @FRAME; border-radius: 4px; padding: 4px 14px; min-width: 5em; }
QPushButton:hover { background-color: #3a3a20; }
QPushButton:pressed, QPushButton:default:pressed { background-color: @SEL; color: @SELTEXT; }
QPushButton:default { border-width: 2px; }
QPushButton:disabled { color: @TEXTDIM; border-color: @FRAMEDIM; }
QProgressBar {
    background-color: @PANEL; border: 2px solid @FRAME; border-radius: 4px;
    text-align: center; color: @TEXT; min-height: 1.5em;
}
QProgressBar::chunk { background-color: #7a6200; }
QStatusBar { border-top: 1px solid @FRAME; }
QScrollBar:vertical { background: @GROUND; width: 12px; margin: 0px; }
QScrollBar:horizontal { background: @GROUND; height: 12px; margin: 0px; }
QScrollBar::handle { background: @FRAMEDIM; border-radius: 4px; min-height: 20px; min-width: 20px; }
QScrollBar::handle:hover { background: @FRAME; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QHeaderView::section { background-color: @GROUND; color: @FRAME; border: none; border-bottom: 1px solid @FRAME; padding: 3px; }
QMessageBox, QDialog { background-color: @GROUND; }
QCheckBox::indicator, QListView::indicator { width: 13px; height: 13px; border: 1px solid @FRAME; background: @PANEL; }
QCheckBox::indicator:checked, QListView::indicator:checked { background: @SEL; }
QRadioButton::indicator { width: 12px; height: 12px; border: 1px solid @FRAME; border-radius: 7px; background: @PANEL; }
QRadioButton::indicator:checked { background: @SEL; }
QRadioButton::indicator:disabled { border-color: @FRAMEDIM; }
QRadioButton:disabled { color: @TEXTDIM; }
QToolTip { background-color: @PANEL; color: @TEXT; border: 1px solid @FRAME; }
)");
    // Each longer placeholder is replaced before the shorter one it starts with: replacing @FRAME
    // first would turn @FRAMEDIM into "#e6b800DIM". The same holds for @TEXT against @TEXTDIM and
    // @SEL against @SELTEXT.
    s.replace("@GROUND", kGround)
        .replace("@PANEL", kPanel)
        .replace("@FRAMEDIM", kFrameDim)
        .replace("@FRAME", kFrame)
        .replace("@TEXTDIM", kTextDim)
        .replace("@TEXT", kText)
        .replace("@SELTEXT", kSelectionText)
        .replace("@SEL", kSelection);
    return s;
}

void ApplyEditorStyle(QApplication& app) {
    // When Fusion cannot be created, the application keeps its current style. The style is set
    // before the palette because changing the style can reset the application palette.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) app.setStyle(fusion);
    QPalette p;
    p.setColor(QPalette::Window, QColor(kGround));
    p.setColor(QPalette::WindowText, QColor(kText));
    p.setColor(QPalette::Base, QColor(kPanel));
    // The same shade as the sheet's alternate-background-color for item views, kept as a literal
    // in both places.
    p.setColor(QPalette::AlternateBase, QColor("#2c2c31"));
    p.setColor(QPalette::Text, QColor(kText));
    p.setColor(QPalette::Button, QColor(kPanel));
    p.setColor(QPalette::ButtonText, QColor(kText));
    p.setColor(QPalette::Highlight, QColor(kSelection));
    p.setColor(QPalette::HighlightedText, QColor(kSelectionText));
    p.setColor(QPalette::ToolTipBase, QColor(kPanel));
    p.setColor(QPalette::ToolTipText, QColor(kText));
    // The Disabled group overrides only text roles, so disabled controls show dim text while their
    // grounds stay as in the other groups.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(kTextDim));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(kTextDim));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(kTextDim));
    app.setPalette(p);
    // The sheet goes last and, wherever it sets a property, wins over the palette.
    app.setStyleSheet(EditorStyleSheet());
}

}  // namespace tablo
