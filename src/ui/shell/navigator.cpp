/*
 * Builds the navigator from navigatorPages: a row of page buttons over a stacked widget with one
 * grid of picture buttons per page. Each picture carries its command in the "command" property and
 * emits commandRequested with it when clicked. MainWindow reaches the pictures through itemButton
 * to enable or grey them. items_ keeps the tool buttons of each page in catalog order, and page_
 * tracks the shown page for the function keys.
 */
#include "ui/shell/navigator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/shell/command_catalog.h"

namespace chenglan::ui {
namespace {

// A plain picture per item: a coloured tile with the item's first character.
QIcon tileIcon(const QString& label, int page) {
    // One colour per page index modulo 7, so every picture on a page shares its page's colour.
    static const QColor colours[] = {QColor(0x2e, 0x86, 0xc1), QColor(0x28, 0xb4, 0x63),
                                     QColor(0xca, 0x6f, 0x1e), QColor(0x88, 0x4e, 0xa0),
                                     QColor(0xc0, 0x39, 0x2b), QColor(0x17, 0xa5, 0x89),
                                     QColor(0x7f, 0x8c, 0x8d)};
    QPixmap pm(56, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours[page % 7]);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 52, 52, 10, 10);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    // Only the first character of the label is drawn, centred in the 56 by 56 tile.
    p.drawText(pm.rect(), Qt::AlignCenter, label.left(1));
    return QIcon(pm);
}

}  // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* buttonRow = new QHBoxLayout;
    stack_ = new QStackedWidget(this);
    const auto& pages = navigatorPages();
    for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
        auto* button = new QPushButton(
            QString::fromUtf8(pages[p].button.data(), static_cast<int>(pages[p].button.size())),
            this);
        button->setMinimumHeight(32);
        // The caption keeps its underlined letter, but Alt+letter belongs to
        // the menu of the same name: with two owners of the key the first
        // press would only move the focus to the button.
        button->setShortcut(QKeySequence());
        connect(button, &QPushButton::clicked, this, [this, p] { showPage(p); });
        buttonRow->addWidget(button);
        pageButtons_.push_back(button);

        auto* pageWidget = new QWidget(stack_);
        auto* grid = new QGridLayout(pageWidget);
        std::vector<QToolButton*> items;
        int index = 0;
        for (const auto& item : pages[p].items) {
            const QString label =
                QString::fromUtf8(item.label.data(), static_cast<int>(item.label.size()));
            const QString command =
                QString::fromUtf8(item.command.data(), static_cast<int>(item.command.size()));
            auto* tool = new QToolButton(pageWidget);
            tool->setText(label);
            tool->setIcon(tileIcon(label, p));
            tool->setIconSize(QSize(56, 56));
            tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            tool->setAutoRaise(true);
            tool->setMinimumSize(130, 96);
            tool->setProperty("command", command);
            connect(tool, &QToolButton::clicked, this,
                    [this, command] { emit commandRequested(command); });
            // Five pictures per row: item 7 goes to row 1, column 2.
            grid->addWidget(tool, index / 5, index % 5);
            items.push_back(tool);
            ++index;
        }
        // An empty stretched row below the last used row pushes the pictures to the top of the
        // page.
        grid->setRowStretch(grid->rowCount(), 1);
        stack_->addWidget(pageWidget);
        items_.push_back(items);
    }
    layout->addLayout(buttonRow);
    layout->addWidget(stack_, 1);
    // Page 0 is shown and highlighted at start, matching the default of page_.
    showPage(0);
}

void Navigator::showPage(int page) {
    page_ = page;
    stack_->setCurrentIndex(page);
    // The shown page's button is highlighted, and the others get an empty style sheet that clears
    // an earlier highlight.
    for (int i = 0; i < static_cast<int>(pageButtons_.size()); ++i)
        pageButtons_[i]->setStyleSheet(
            i == page ? QStringLiteral("background-color: #2ecc40; color: white; font-weight: bold")
                      : QString());
}

bool Navigator::runFunctionKey(int key) {
    // When no item of the shown page carries F<key>, itemForKey gives null and nothing is emitted,
    // so the pressed key has no effect.
    const NavigatorItem* item = itemForKey(navigatorPages().at(page_), key);
    if (!item) return false;
    emit commandRequested(
        QString::fromUtf8(item->command.data(), static_cast<int>(item->command.size())));
    return true;
}

QToolButton* Navigator::itemButton(int page, const QString& command) const {
    // A linear search by the command property; if two pictures on a page carry the same command,
    // the first is returned.
    for (QToolButton* b : items_.at(page))
        if (b->property("command").toString() == command) return b;
    return nullptr;
}

}  // namespace chenglan::ui
