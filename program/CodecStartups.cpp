#include "program/CodecStartups.h"

#include "codecs/common/ZcCodecBmp.h"
#include "codecs/common/ZcCodecGif.h"
#include "codecs/common/ZcCodecHtml.h"
#include "codecs/common/ZcCodecIco.h"
#include "codecs/common/ZcCodecJpeg.h"
#include "codecs/common/ZcCodecPng.h"
#include "codecs/common/ZcCodecPsd.h"
#include "codecs/common/ZcCodecTga.h"
#include "codecs/common/ZcCodecTiff.h"
#include "codecs/more/ZcCodecCineon.h"
#include "codecs/more/ZcCodecCsv.h"
#include "codecs/more/ZcCodecFlm.h"
#include "codecs/more/ZcCodecIff.h"
#include "codecs/more/ZcCodecIraw.h"
#include "codecs/more/ZcCodecIsh.h"
#include "codecs/more/ZcCodecPCD.h"
#include "codecs/more/ZcCodecPPM.h"
#include "codecs/more/ZcCodecPcx.h"
#include "codecs/more/ZcCodecPict.h"
#include "codecs/more/ZcCodecQt.h"
#include "codecs/more/ZcCodecRGB.h"
#include "codecs/more/ZcCodecRaw.h"
#include "codecs/more/ZcCodecText.h"
#include "codecs/more/ZcCodecUnicodeText.h"
#include "codecs/more/ZcCodecWave.h"
#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcCodecZst.h"

namespace {

constexpr CodecStartup kCodecStartups[] = {
    {"ZcCodecZst", &ZcCodecZstUnitStartup},
    {"ZcCodecBmp", &ZcCodecBmpUnitStartup},
    {"ZcCodecGif", &ZcCodecGifUnitStartup},
    {"ZcCodecJpeg", &ZcCodecJpegUnitStartup},
    {"ZcCodecPng", &ZcCodecPngUnitStartup},
    {"ZcCodecPsd", &ZcCodecPsdUnitStartup},
    {"ZcCodecTga", &ZcCodecTgaUnitStartup},
    {"ZcCodecTiff", &ZcCodecTiffUnitStartup},
    {"ZcCodecIco", &ZcCodecIcoUnitStartup},
    {"ZcCodecHtml", &ZcCodecHtmlUnitStartup},
    {"ZcCodecWave", &ZcCodecWaveUnitStartup},
    {"ZcCodecCineon", &ZcCodecCineonUnitStartup},
    {"ZcCodecFlm", &ZcCodecFlmUnitStartup},
    {"ZcCodecFlc", &ZcCodecFlcUnitStartup},
    {"ZcCodecIff", &ZcCodecIffUnitStartup},
    {"ZcCodecIraw", &ZcCodecIrawUnitStartup},
    {"ZcCodecIsh", &ZcCodecIshUnitStartup},
    {"ZcCodecPCD", &ZcCodecPCDUnitStartup},
    {"ZcCodecPcx", &ZcCodecPcxUnitStartup},
    {"ZcCodecPict", &ZcCodecPictUnitStartup},
    {"ZcCodecPPM", &ZcCodecPPMUnitStartup},
    {"ZcCodecRaw", &ZcCodecRawUnitStartup},
    {"ZcCodecRGB", &ZcCodecRGBUnitStartup},
    {"ZcCodecQt", &ZcCodecQtUnitStartup},
    {"ZcCodecText", &ZcCodecTextUnitStartup},
    {"ZcCodecUnicodeText", &ZcCodecUnicodeTextUnitStartup},
    {"ZcCodecCsv", &ZcCodecCsvUnitStartup},
};

}  // namespace

CodecStartupTable CodecStartups() { return {kCodecStartups, sizeof kCodecStartups / sizeof kCodecStartups[0]}; }

void RunCodecStartups() {
  for (const CodecStartup& entry : kCodecStartups) entry.startup();
}
