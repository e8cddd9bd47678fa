#include "platform/gdi/PaperSizes.h"

namespace {

constexpr bool kIn = false;
constexpr bool kMm = true;

// By paper code, from 1.
constexpr ZgPaper kPapers[DMPAPER_LAST] = {
    {8.5, 11, kIn},       // 1 Letter
    {8.5, 11, kIn},       // 2 Letter Small
    {11, 17, kIn},        // 3 Tabloid
    {17, 11, kIn},        // 4 Ledger
    {8.5, 14, kIn},       // 5 Legal
    {5.5, 8.5, kIn},      // 6 Statement
    {7.25, 10.5, kIn},    // 7 Executive
    {297, 420, kMm},      // 8 A3
    {210, 297, kMm},      // 9 A4
    {210, 297, kMm},      // 10 A4 Small
    {148, 210, kMm},      // 11 A5
    {250, 354, kMm},      // 12 B4
    {182, 257, kMm},      // 13 B5
    {8.5, 13, kIn},       // 14 Folio
    {215, 275, kMm},      // 15 Quarto
    {10, 14, kIn},        // 16 10 x 14
    {11, 17, kIn},        // 17 11 x 17
    {8.5, 11, kIn},       // 18 Note
    {3.875, 8.875, kIn},  // 19 Envelope #9
    {4.125, 9.5, kIn},    // 20 Envelope #10
    {4.5, 10.375, kIn},   // 21 Envelope #11
    {4.75, 11, kIn},      // 22 Envelope #12
    {5, 11.5, kIn},       // 23 Envelope #14
    {17, 22, kIn},        // 24 C sheet
    {22, 34, kIn},        // 25 D sheet
    {34, 44, kIn},        // 26 E sheet
    {110, 220, kMm},      // 27 Envelope DL
    {162, 229, kMm},      // 28 Envelope C5
    {324, 458, kMm},      // 29 Envelope C3
    {229, 324, kMm},      // 30 Envelope C4
    {114, 162, kMm},      // 31 Envelope C6
    {114, 229, kMm},      // 32 Envelope C65
    {250, 353, kMm},      // 33 Envelope B4
    {176, 250, kMm},      // 34 Envelope B5
    {176, 125, kMm},      // 35 Envelope B6
    {110, 230, kMm},      // 36 Envelope Italy
    {3.875, 7.5, kIn},    // 37 Envelope Monarch
    {3.625, 6.5, kIn},    // 38 6 3/4 Envelope
    {14.875, 11, kIn},    // 39 US Std Fanfold
    {8.5, 12, kIn},       // 40 German Std Fanfold
    {8.5, 13, kIn},       // 41 German Legal Fanfold
};

}  // namespace

bool ZgPaperSize(int code, ZgPaper& paper) {
  if (code < 1 || code > DMPAPER_LAST) return false;
  paper = kPapers[code - 1];
  return true;
}
