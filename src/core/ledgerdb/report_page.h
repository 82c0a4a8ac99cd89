#pragma once
// A composed report as a display list: pages of positioned texts and lines,
// in millimetres from the page's top-left corner. The composition decides
// every position; a backend (PDF writer, Qt painter) only draws.

#include <string>
#include <vector>

namespace chenglan {

enum class TextAlign { Left, Center, Right };

struct PageFont {
    std::string family = "Noto Sans CJK SC";
    double pointSize = 10;
    bool bold = false;
    bool operator==(const PageFont&) const = default;
};

// A text drawn inside its box (clipped to it), vertically centred.
struct TextItem {
    double x = 0, y = 0, width = 0, height = 0;
    std::string text;  // UTF-8
    PageFont font;
    TextAlign align = TextAlign::Left;
};

struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.2;
};

struct RenderedPage {
    double width = 210, height = 297;
    std::vector<TextItem> texts;
    std::vector<LineItem> lines;
};

struct RenderedReport {
    std::vector<RenderedPage> pages;
};

}  // namespace chenglan
