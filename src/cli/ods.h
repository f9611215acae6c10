// An OpenDocument spreadsheet (.ods, as LibreOffice writes it): every sheet
// is a table of content.xml, read as it is inflated. Rows and cells that
// repeat (table:number-rows-repeated, table:number-columns-repeated) are
// unfolded as the office shows them, the empty ones at the end of a sheet
// left out, and those with values up to unfoldedCellsBound cells a sheet.
#pragma once

#include <memory>

#include "workbook.h"
#include "zip_archive.h"

namespace cli {

inline constexpr std::uint64_t unfoldedCellsBound = 16 * 1024 * 1024;

std::unique_ptr<Workbook> openOds(std::unique_ptr<ZipArchive> zip);

}  // namespace cli
