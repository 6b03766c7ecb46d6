// Loading a page of a PDF document: the password, the page and resolution, then the render,
// all through the render helper (poppler never runs in this process).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gfx/bitmap.h"
#include "loader/pdf_questions.h"
#include "loader/picture_loader.h"

namespace loader {

// Whether a file starting with `head` is a PDF document: "%PDF-" within its first 1024 bytes.
bool IsPdf(std::span<const std::uint8_t> head);
inline constexpr std::size_t kPdfSignatureWindow = 1024;

// Nothing when the user cancelled the password, the page or the render. Throws the user's
// message (pdfrender::PdfError, or the loader's own "Bitmap image is not valid" and
// "Out of memory" for a picture past the limits).
std::optional<gfx::Bitmap> LoadPdf(const std::string& path, PdfQuestions& questions,
                                   const LoadLimits& limits);

// Why a width x height picture cannot be loaded under limits; empty when it can.
std::string PictureRefusal(gfx::Size pixels, const LoadLimits& limits);

}  // namespace loader
