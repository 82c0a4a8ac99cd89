#pragma once
// The navigator: seven pages of pictures; a click or the F-key of an item
// asks the main window to run its command.

#include <QWidget>
#include <vector>

class QStackedWidget;
class QPushButton;
class QToolButton;

namespace chenglan::ui {

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    int currentPage() const { return page_; }
    void showPage(int page);
    // Runs the item of the shown page that carries F<key>; false when none.
    bool runFunctionKey(int key);
    // The picture button of a command on a page (for tests), or nullptr.
    QToolButton* itemButton(int page, const QString& command) const;
    QPushButton* pageButton(int page) const { return pageButtons_.at(page); }
    int pageCount() const { return static_cast<int>(pageButtons_.size()); }

signals:
    void commandRequested(const QString& command);

private:
    QStackedWidget* stack_;
    std::vector<QPushButton*> pageButtons_;
    std::vector<std::vector<QToolButton*>> items_;
    int page_ = 0;
};

}  // namespace chenglan::ui
