#pragma once
// Draws a composed report with QPainter: into a print preview, onto a printer
// or into any paint device. It draws what the pages say, nothing more.

#include <QRectF>
#include <QString>

#include "core/ledgerdb/report_page.h"

class QPainter;
class QPrinter;
class QWidget;

namespace chenglan::ui {

// Draws the page scaled uniformly into `target` (the painter's coordinates),
// anchored at its top-left corner.
void paintPage(QPainter& painter, const RenderedPage& page, const QRectF& target);

// Paper of the first page's size and orientation, without margins, so that by
// default every page prints at its true size. A printer that needs margins
// keeps its minimum ones.
void setUpPrinter(QPrinter& printer, const RenderedReport& report);

// One printed page per report page, within the printer's page range when one
// is chosen: at true size from the top-left of the printer's page rect, shrunk
// to fit it where the page is larger. False when the printer cannot start.
bool paintToPrinter(QPrinter& printer, const RenderedReport& report);

// A modal print preview (zoom, page navigation, page setup, print) with an
// action to save the report as a PDF file. Does nothing without pages.
void previewReport(const RenderedReport& report, const QString& title, QWidget* parent);

// The print dialog, then printing. False when cancelled, without pages, or
// when the printer cannot start.
bool printReport(const RenderedReport& report, QWidget* parent);

}  // namespace chenglan::ui
