#pragma once
// The layout of a maintenance list: the grid on the left, "增加&A", "修改&U",
// "删除&D" and "返回&Esc" down the right.

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

template <class Window>
void layOutMaintenanceList(Window* window, QTableWidget* table, void (Window::*add)(),
                           void (Window::*modify)(), void (Window::*remove)()) {
    auto* buttons = new QVBoxLayout;
    QObject::connect(addButton(window, buttons, "增加&A"), &QPushButton::clicked, window, add);
    QObject::connect(addButton(window, buttons, "修改&U"), &QPushButton::clicked, window, modify);
    QObject::connect(addButton(window, buttons, "删除&D"), &QPushButton::clicked, window, remove);
    buttons->addStretch();
    QObject::connect(addButton(window, buttons, "返回&Esc"), &QPushButton::clicked, window,
                     &QDialog::reject);
    auto* layout = new QHBoxLayout(window);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
}

}  // namespace chenglan::ui
