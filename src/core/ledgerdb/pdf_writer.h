#pragma once
// Writes a composed report as a PDF file, one PDF page per report page at its
// own size. Qt-free (cairo + pango), so the command line and tests can print.

#include <filesystem>

#include "core/ledgerdb/report_page.h"

namespace chenglan {

// Writes to a temporary file beside `file` and renames it into place, so a
// failure never leaves a half-written PDF under the target name. Fonts are
// embedded. Throws std::runtime_error when the report has no pages, a page has
// no size, the folder is missing or the file cannot be written.
void writePdf(const RenderedReport& report, const std::filesystem::path& file);

}  // namespace chenglan
