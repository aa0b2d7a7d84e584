#pragma once
// Units of the report engine.
//
// Templates speak millimetres. Prepared pages speak "dots": 1/1200 inch, the resolution of
// QPdfWriter. Text is measured on a reference device of that resolution, so the line breaks
// found while preparing are the ones printed on paper; the renderer scales dots to whatever
// device it paints on instead of measuring again at screen resolution.

namespace reportengine {

inline constexpr int kReferenceDpi = 1200;
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kDotsPerMm = kReferenceDpi / kMmPerInch;

constexpr double mmToDots(double mm) { return mm * kDotsPerMm; }
constexpr double dotsToMm(double dots) { return dots / kDotsPerMm; }

}  // namespace reportengine
