// The PAM reader and writer of the codec tests: on the netpbm-written
// reference decodes of the corpus, and on hand-made headers.

#include "tests/codecs/common/support/PamImage.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks ReadPam and WritePam against reference files and against headers built in memory. The
// first test reads each listed corpus file, checks its shape and compares most of them with what
// WritePam gives back. The second feeds raw samples under several MAXVALs and checks the scaled
// values, and the last expects a refusal with an error text. Header supplies only the magic line
// and ENDHDR, so callers pass whole lines, each ending in a newline, and append the sample bytes
// themselves.
std::string Header(const std::string& lines) { return "P7\n" + lines + "ENDHDR\n"; }

TEST(PamImageTest, ReadsTheCorpusReferencesOfEveryTupleType) {
  struct Case {
    const char* file;
    const char* tuple;
    int32_t depth;
    int32_t bits;
  };
  const Case cases[] = {
      {"png-gray8.pam", "GRAYSCALE", 1, 8},         {"png-gray16.pam", "GRAYSCALE", 1, 16},
      {"png-graya8.pam", "GRAYSCALE_ALPHA", 2, 8},  {"png-graya16.pam", "GRAYSCALE_ALPHA", 2, 16},
      {"png-rgb8.pam", "RGB", 3, 8},                {"png-rgb16.pam", "RGB", 3, 16},
      {"png-rgba8-17x13.pam", "RGB_ALPHA", 4, 8},   {"png-rgba16.pam", "RGB_ALPHA", 4, 16},
      {"jpeg-cmyk.pam", "CMYK", 4, 8},              {"png-gray1.pam", "GRAYSCALE", 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ZcReadTestFile(CorpusFolder() + "/" + c.file);
    PamImage image;
    std::string error;
    // A failed read ends the whole test here, so the files after it in the table are not checked.
    ASSERT_TRUE(ReadPam(bytes, image, error)) << error;
    EXPECT_EQ(image.width, 17);
    EXPECT_EQ(image.height, 13);
    EXPECT_EQ(image.tupleType, c.tuple);
    EXPECT_EQ(image.depth, c.depth);
    EXPECT_EQ(image.bits, c.bits);
    // One entry per channel, not per pixel: 17 x 13 is 221 pixels, so depth 4 needs 884 samples.
    ASSERT_EQ(image.samples.size(), 17u * 13u * static_cast<size_t>(c.depth));
    // Written back at the same MAXVAL, the samples come out as they went in.
    if (std::string(c.file) != "png-gray1.pam") {
      // Both sides are cut at ENDHDR, so header lines may differ in order or comments and only the
      // sample bytes must agree.
      EXPECT_EQ(WritePam(image).substr(WritePam(image).find("ENDHDR\n")), bytes.substr(bytes.find("ENDHDR\n")));
    }
  }
}

TEST(PamImageTest, BlackAndWhiteAndOtherMaxvalsScaleToEightOrSixteenBits) {
  struct Case {
    int32_t maxval;
    std::string data;
    int32_t bits;
    std::vector<uint16_t> samples;
  };
  // Samples scale by 255 or 65535 over MAXVAL, rounded to nearest: 7 of 15 gives 119, and 01 F4,
  // which is 500 of 1000, gives 32767.5 and so 32768. The explicit string lengths keep the zero
  // bytes, where a plain literal would end.
  const Case cases[] = {
      {1, std::string("\0\1", 2), 8, {0, 255}},
      {15, std::string("\0\7\x0F", 3), 8, {0, 119, 255}},
      {255, std::string("\0\x80\xFF", 3), 8, {0, 128, 255}},
      {1000, std::string("\0\0\x01\xF4\x03\xE8", 6), 16, {0, 32768, 65535}},
      {65535, std::string("\x12\x34\xFF\xFF", 4), 16, {0x1234, 0xFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxval);
    // Height and depth are 1, so the width equals the number of expected samples, not of data
    // bytes: above MAXVAL 255 each sample takes two, high byte first.
    const int32_t width = static_cast<int32_t>(c.samples.size());
    const std::string tuple = c.maxval == 1 ? "BLACKANDWHITE" : "GRAYSCALE";
    const std::string bytes = Header("WIDTH " + std::to_string(width) + "\nHEIGHT 1\nDEPTH 1\nMAXVAL " +
                                     std::to_string(c.maxval) + "\n# a comment\nTUPLTYPE " + tuple + "\n") +
                              c.data;
    PamImage image;
    std::string error;
    ASSERT_TRUE(ReadPam(bytes, image, error)) << error;
    // BLACKANDWHITE input is also reported as GRAYSCALE.
    EXPECT_EQ(image.tupleType, "GRAYSCALE");
    EXPECT_EQ(image.bits, c.bits);
    EXPECT_EQ(image.samples, c.samples);
  }
}

TEST(PamImageTest, RefusesBrokenFilesWithAReason) {
  // Two pixels of three one-byte samples need 6 bytes, so the 5 appended below fall one short.
  const std::string good = "WIDTH 2\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\n";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"not PAM", "P6\n2 1\n255\n123456"},
      {"no end of header", "P7\nWIDTH 2\n"},
      {"samples cut short", Header(good) + "12345"},
      {"MAXVAL 0", Header("WIDTH 2\nHEIGHT 1\nDEPTH 3\nMAXVAL 0\nTUPLTYPE RGB\n") + "123456"},
      {"MAXVAL 65536", Header("WIDTH 2\nHEIGHT 1\nDEPTH 3\nMAXVAL 65536\nTUPLTYPE RGB\n") + std::string(12, 'a')},
      {"sample above MAXVAL", Header("WIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 9\nTUPLTYPE GRAYSCALE\n") + "\x0A"},
      {"unknown tuple type", Header("WIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 9\nTUPLTYPE FOO\n") + "\x01"},
      {"depth does not fit", Header("WIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 9\nTUPLTYPE RGB\n") + "1234"},
      {"no width", Header("HEIGHT 1\nDEPTH 1\nMAXVAL 9\nTUPLTYPE GRAYSCALE\n") + "1"},
      {"unknown header line", Header("WIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 9\nCOLOUR 3\nTUPLTYPE GRAYSCALE\n") + "1"},
  };
  for (const auto& c : cases) {
    PamImage image;
    std::string error;
    EXPECT_FALSE(ReadPam(c.bytes, image, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace
