#include "codecs/more/CineonTables.h"

#include <array>
#include <cmath>

#include "codecs/common/ZcCodecReading.h"

namespace {

constexpr double kDensityPerCode = 0.002;
constexpr double kInverseOfPointSix = 1.6666666666666667;
constexpr float kMaxCode = 1023.0f;
constexpr int32_t kFullCode = 1023;
constexpr float kDefaultLowQuantity = 0.0f;
constexpr float kDefaultHighQuantity = 2.046f;

constexpr int32_t kWriteTableSize = 4096;

// The writer's table; every write rebuilds it with the same values, since
// the writer's header is fixed.
std::array<int32_t, kWriteTableSize>& WriteTable() {
  static std::array<int32_t, kWriteTableSize> table{};
  return table;
}

// The low 16 bits of a rounded table value: values outside 0..65535 come
// only from reference values beyond the usual range, and wrap.
uint16_t LowSixteenBits(double value) {
  const double rounded = std::nearbyint(value);
  if (!std::isfinite(rounded) || std::fabs(rounded) > 9.0e18) return 0;
  return static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(rounded)) & 0xFFFF);
}

// Whether a reference quantity gives the curve between the black and white
// points a positive power (quantity x 0.75 + 1), so that it rises.
bool QuantityRises(float quantity) { return std::isfinite(quantity) && quantity * 0.75 + 1.0 > 0.0; }

// Whether t^p(t), p running from a = low x 0.75 + 1 to a + b (b = (high -
// low) x 0.75), rises over 0 < t < 1: a power that grows with t can pull
// the curve down where its rise b is more than e^2 times its start a.
bool CurveRises(float low, float high) {
  const double start = low * 0.75 + 1.0;
  const double rise = (static_cast<double>(high) - low) * 0.75;
  return rise <= 0.0 || start * std::exp(2.0) >= rise;
}

// The pictures of bytes take the linear table's values rounded.
void FillByteTable(CineonHeader& header) {
  for (int32_t code = 0; code < CineonHeader::kCodes; ++code) {
    header.byteTable[code] = SixteenBitsToByte(header.linearTable[code]);
  }
}

// Both tables, or the float table alone for the writer.
void FillTables(CineonHeader& header, double blackMargin, double whiteMargin, bool withLinear) {
  const CineonElement& reference = header.elements[0];
  const double lo = static_cast<double>(reference.minData) + blackMargin;
  const double hi = static_cast<double>(reference.maxData) - whiteMargin;
  const double q0 = reference.minQuantity;
  const double q1 = reference.maxQuantity;
  const float scaleFactor = static_cast<float>(header.densityScale);
  const double black = CineonCodeToLinear(header.refBlackCode, header.refWhiteCode, scaleFactor);
  const double scale = 65535.0 / (1.0 - black);

  int32_t i = 0;
  if (lo >= 0.0) {
    for (; i < CineonHeader::kCodes && i <= lo; ++i) {
      if (withLinear) header.linearTable[i] = 0;
      header.floatTable[i] = static_cast<float>((i - lo) / (hi - lo));
    }
  }
  for (; i < CineonHeader::kCodes && i < hi; ++i) {
    if (withLinear) {
      const double linear = CineonCodeToLinear(i, header.refWhiteCode, scaleFactor);
      header.linearTable[i] = LowSixteenBits((linear - black) * scale);
    }
    const double t = (i - lo) / (hi - lo);
    const double quantity = q0 + t * (q1 - q0);
    header.floatTable[i] = static_cast<float>(std::pow(t, quantity * 0.75 + 1.0));
  }
  for (; i < CineonHeader::kCodes; ++i) {
    if (withLinear) header.linearTable[i] = 0xFFFF;
    header.floatTable[i] = static_cast<float>((i - lo) / (hi - lo));
  }
  if (withLinear) FillByteTable(header);
}

}  // namespace

double CineonCodeToLinear(int32_t code, int32_t refCode, float densityScale) {
  const double exponent =
      static_cast<double>(code - refCode) * static_cast<double>(densityScale) * kDensityPerCode * kInverseOfPointSix;
  return std::pow(10.0, exponent);
}

void MendCineonReference(CineonHeader& header, double blackMargin, double whiteMargin) {
  CineonElement& reference = header.elements[0];
  // Not a number fails every comparison, and so is mended.
  const bool codesInOrder = reference.minData >= 0.0f && reference.maxData <= kMaxCode &&
                            reference.maxData - whiteMargin > reference.minData + blackMargin;
  if (!codesInOrder) {
    reference.minData = 0.0f;
    reference.maxData = kMaxCode;
  }
  if (!QuantityRises(reference.minQuantity)) reference.minQuantity = kDefaultLowQuantity;
  if (!QuantityRises(reference.maxQuantity)) reference.maxQuantity = kDefaultHighQuantity;
  if (!CurveRises(reference.minQuantity, reference.maxQuantity)) {
    reference.minQuantity = kDefaultLowQuantity;
    reference.maxQuantity = kDefaultHighQuantity;
  }
}

void BuildCineonTables(CineonHeader& header, double blackMargin, double whiteMargin) {
  FillTables(header, blackMargin, whiteMargin, true);
}

void BuildProportionalCineonTables(CineonHeader& header) {
  for (int32_t code = 0; code < CineonHeader::kCodes; ++code) {
    header.floatTable[code] = static_cast<float>(code) / kMaxCode;
    // Rounded: no code lies halfway between two 16-bit values.
    header.linearTable[code] = static_cast<uint16_t>((code * 65535 + kFullCode / 2) / kFullCode);
  }
  FillByteTable(header);
}

void BuildCineonReaderTables(CineonHeader& header) {
  if (CineonCodeScaleOf(header) == CineonCodeScale::kProportional) {
    BuildProportionalCineonTables(header);
    return;
  }
  header.refBlackCode = kCineonRefBlackCode;
  header.refWhiteCode = kCineonRefWhiteCode;
  header.densityScale = kCineonDensityScale;
  MendCineonReference(header, kCineonBlackMargin, kCineonWhiteMargin);
  BuildCineonTables(header, kCineonBlackMargin, kCineonWhiteMargin);
}

void BuildCineonWriteTable(CineonHeader& header, double blackMargin, double whiteMargin) {
  FillTables(header, blackMargin, whiteMargin, false);
  std::array<int32_t, kWriteTableSize>& table = WriteTable();
  int32_t next = 0;
  for (int32_t code = 0; code < CineonHeader::kCodes; ++code) {
    const double scaled = 4096.0 * static_cast<double>(header.floatTable[code]);
    // Not a number reaches no entry.
    const double limited = scaled > 0.0 ? std::fmin(scaled, 4095.0) : 0.0;
    const auto reached = static_cast<int32_t>(limited);
    for (; next <= reached; ++next) table[next] = code;
  }
  for (; next < kWriteTableSize; ++next) table[next] = CineonHeader::kCodes - 1;
}

int32_t CineonFloatToCode(float value) {
  const double scaled = 4095.0 * static_cast<double>(value);
  int32_t index = 0;
  if (scaled >= 4095.0) {
    index = kWriteTableSize - 1;
  } else if (scaled > 0.0) {
    index = static_cast<int32_t>(scaled);
  }
  return WriteTable()[index];
}
