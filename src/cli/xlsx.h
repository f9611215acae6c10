// An Office Open XML workbook (.xlsx, as Excel, LibreOffice and openpyxl
// write it): its sheets listed by xl/workbook.xml and its relationships, the
// shared strings held in memory (up to sharedTextBound bytes of text and
// sharedStringsBound strings), the number formats of its styles, and each
// sheet's XML read as it is inflated.
#pragma once

#include <memory>

#include "workbook.h"
#include "zip_archive.h"

namespace cli {

inline constexpr std::size_t sharedTextBound = 256 * 1024 * 1024;
inline constexpr std::size_t sharedStringsBound = 32 * 1024 * 1024;

// The workbook whose main part the zip's relationships name, `workbookPart`.
std::unique_ptr<Workbook> openXlsx(std::unique_ptr<ZipArchive> zip, const std::string& workbookPart);

}  // namespace cli
