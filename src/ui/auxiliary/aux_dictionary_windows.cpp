/*
 * Binds four main-menu commands to modal dictionary editors: three open the shared tree editor for
 * one dimension each, and the project command opens its own window. Each handler reads the open
 * account set's database when it runs.
 */
#include "ui/auxiliary/aux_dictionary_windows.h"

#include "ui/auxiliary/aux_tree_window.h"
#include "ui/auxiliary/project_window.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {

void installAuxDictionaryWindows(MainWindow& window) {
    // Takes the dimension by value so each returned handler keeps its own copy.
    const auto tree = [](Dimension d) {
        return [d](MainWindow& w) { AuxTreeWindow(w.ui(), w.openSet()->db, d, &w).exec(); };
    };
    window.setHandler(QStringLiteral("部门编码维护"), tree(Dimension::Department));
    window.setHandler(QStringLiteral("往来单位编码"), tree(Dimension::Partner));
    window.setHandler(QStringLiteral("统计编码维护"), tree(Dimension::Statistics));
    window.setHandler(QStringLiteral("项目编码维护"),
                      [](MainWindow& w) { ProjectWindow(w.ui(), w.openSet()->db, &w).exec(); });
}

}  // namespace chenglan::ui
