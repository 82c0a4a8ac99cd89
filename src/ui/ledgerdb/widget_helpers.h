#pragma once
// Small pieces every window builds the same way.

#include <QBoxLayout>
#include <QDate>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <chrono>

#include "ui/ledgerdb/column_fit.h"

namespace chenglan::ui {

// A button with the given caption at the end of a row or column of buttons.
// Windows whose Enter belongs to a list pass autoDefault = false.
inline QPushButton* addButton(QWidget* parent, QBoxLayout* layout, const char* text,
                              bool autoDefault = true) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    if (!autoDefault) b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

// A read-only list of whole rows, one selected at a time, its columns as
// wide as their captions and contents.
inline QTableWidget* makeListTable(QWidget* parent, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    keepColumnsFitted(table);
    return table;
}

// The row of a dialog's confirm and cancel buttons, right-aligned.
inline QHBoxLayout* okCancelRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

inline QDate toQDate(std::chrono::year_month_day d) {
    return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                 static_cast<int>(static_cast<unsigned>(d.day())));
}

inline std::chrono::year_month_day fromQDate(const QDate& d) {
    return std::chrono::year{d.year()} / std::chrono::month{static_cast<unsigned>(d.month())} /
           std::chrono::day{static_cast<unsigned>(d.day())};
}

}  // namespace chenglan::ui
